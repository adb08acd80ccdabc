#pragma once
// The message names a web page may post to the app through the script bridge, in the order the
// browser registers and removes them. A received name matches a case's raw value exactly
// (fromRaw<CommonBridge>(name)); any other name is not the bridge's.
#include "platform/foundation/RawEnum.hpp"

#include <string_view>
#include <utility>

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
    static constexpr std::pair<CommonBridge, std::string_view> table[] = {
        {CommonBridge::close, "close"},
        {CommonBridge::token, "getToken"},
        {CommonBridge::getUserInfo, "getUserInfo"},
        {CommonBridge::openPage, "openPage"},
        {CommonBridge::showLoading, "showLoading"},
        {CommonBridge::showLoadingDialog, "showLoadingDialog"},
        {CommonBridge::showDialog, "showDialog"},
        {CommonBridge::showImages, "showImages"},
        {CommonBridge::header, "generalHeader"},
        {CommonBridge::deviceInfo, "getGeneralUserAndDeviceInfo"},
        {CommonBridge::toast, "toast"},
        {CommonBridge::theme, "getTheme"},
        {CommonBridge::analyse, "analyseEvent"},
        {CommonBridge::recharge, "rechargeEvent"},
        {CommonBridge::showShareDialog, "showShareDialog"},
        {CommonBridge::userInfo, "userInfo"},
        {CommonBridge::photo, "getPhoto"},
        {CommonBridge::showShareMenu, "showShareMenu"},
        {CommonBridge::appName, "getAppName"},
        {CommonBridge::showTrade, "isShowTrade"},
        {CommonBridge::enablBackAndForward, "enablBackAndForward"},
        {CommonBridge::encryptParams, "encryptParams"},
        {CommonBridge::encryptParamsWithJson, "encryptParamsWithJson"},
        {CommonBridge::openTradeAccount, "openTradeAccount"},
        {CommonBridge::saveImage, "saveImage"},
        {CommonBridge::pending, "pending"},
        {CommonBridge::buy, "buy"},
        {CommonBridge::sell, "sell"},
        {CommonBridge::getThemeColor, "getThemeColor"},
    };
};
