/*
 * Pairs each message a page can post with the exact text the page uses for it. The enum gives the
 * app's code its cases, and the RawValues table gives the text through which a received name is
 * turned into a case. Both list the cases in the same order, so a change to one needs the same
 * change in the other.
 */
#pragma once
// The names under which a page posts messages to the app (window.webkit.messageHandlers.<name>),
// in the order they are registered and removed. fromRaw<CommonBridge>(name) is the exact,
// case-sensitive match of a received name; allCases<CommonBridge>() lists them all.
#include "platform/foundation/RawEnum.hpp"

#include <string_view>
#include <utility>

// A case's name is seen by C++ code only and may differ from its text: token is posted as
// "getToken", header as "generalHeader" and photo as "getPhoto".
enum class CommonBridge {
    close,
    token,
    getUserInfo,
    openPage,
    showLoading,
    showLoadingDialog,
    showDialog,
    showImages,
    header,
    deviceInfo,
    toast,
    theme,
    analyse,
    recharge,
    showShareDialog,
    userInfo,
    photo,
    showShareMenu,
    appName,
    showTrade,
    enablBackAndForward,
    encryptParams,
    encryptParamsWithJson,
    openTradeAccount,
    saveImage,
    pending,
    buy,
    sell,
    getThemeColor,
};

template <>
struct RawValues<CommonBridge> {
    using K = CommonBridge;
    // These texts are shared with the pages, so changing one cuts off the pages that still post
    // the old text. Similar texts are separate messages: "userInfo" and "getUserInfo", or
    // "getTheme" and "getThemeColor".
    static constexpr std::pair<K, std::string_view> table[] = {
        {K::close, "close"},
        {K::token, "getToken"},
        {K::getUserInfo, "getUserInfo"},
        {K::openPage, "openPage"},
        {K::showLoading, "showLoading"},
        {K::showLoadingDialog, "showLoadingDialog"},
        {K::showDialog, "showDialog"},
        {K::showImages, "showImages"},
        {K::header, "generalHeader"},
        {K::deviceInfo, "getGeneralUserAndDeviceInfo"},
        {K::toast, "toast"},
        {K::theme, "getTheme"},
        {K::analyse, "analyseEvent"},
        {K::recharge, "rechargeEvent"},
        {K::showShareDialog, "showShareDialog"},
        {K::userInfo, "userInfo"},
        {K::photo, "getPhoto"},
        {K::showShareMenu, "showShareMenu"},
        {K::appName, "getAppName"},
        {K::showTrade, "isShowTrade"},
        {K::enablBackAndForward, "enablBackAndForward"},
        {K::encryptParams, "encryptParams"},
        {K::encryptParamsWithJson, "encryptParamsWithJson"},
        {K::openTradeAccount, "openTradeAccount"},
        {K::saveImage, "saveImage"},
        {K::pending, "pending"},
        {K::buy, "buy"},
        {K::sell, "sell"},
        {K::getThemeColor, "getThemeColor"},
    };
};
