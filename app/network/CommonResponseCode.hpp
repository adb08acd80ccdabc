/*
 * Gives names to the server's result numbers and keeps the numbers in a separate RawValues table,
 * through which the request layer converts in both directions. Code elsewhere compares names or
 * raw values and needs no literal numbers.
 */
#pragma once
// The server's result codes. Creating one from a number outside the table gives nothing.
#include "platform/foundation/RawEnum.hpp"

#include <cstdint>

// The enumerators have no explicit values, so a cast gives the position, not the server's number:
// success casts to 0, while its row says 200. Use rawValue for the number.
enum class CommonResponseCode {
    success,
    paramError,
    // answerOutcome signs the user out on this one and skips the toast.
    invalidToken,
    duplicateData,
    error,
    mobileIllegal,
    accountRestricted,
    reviewCannotDestroy,
    canDestroy,
    accountExist,
    accountNoExist,
    incorrectAccountOrPwd,
    incorrectPwd,
    pwdTriesLimit,
    idCardExist,
    verifyCodeError,
    verifyCodeLimit,
    // Unlike the other refusals, codeSendAnswer still starts a countdown for this one.
    verifyCodeTooFrequently,
    highestLeverage,
    liveAccountReview,
    insufficient,
    withdrawalInfoNone,
    withdrawalInfoLack,
    withdrawalMaxLimit,
    withdrawalUnfund,
    deposited,
    noneActivity,
    maxWarning,
    noneQuestions,
};

template <>
struct RawValues<CommonResponseCode> {
    using C = CommonResponseCode;
    // Each enumerator has one row and no number appears twice, so a lookup is unambiguous either
    // way. A new enumerator needs its row here too.
    static constexpr std::pair<C, std::int64_t> table[] = {
        {C::success, 200},
        {C::paramError, 401},
        {C::invalidToken, 402},
        {C::duplicateData, 405},
        {C::error, 500},
        {C::mobileIllegal, 513},
        {C::accountRestricted, 540},
        {C::reviewCannotDestroy, 551},
        {C::canDestroy, 552},
        {C::accountExist, 601},
        {C::accountNoExist, 602},
        {C::incorrectAccountOrPwd, 603},
        {C::incorrectPwd, 604},
        {C::pwdTriesLimit, 605}, // too many wrong passwords lately: the message tells the wait
        {C::idCardExist, 612},
        {C::verifyCodeError, 630},
        {C::verifyCodeLimit, 631},
        {C::verifyCodeTooFrequently, 632},
        {C::highestLeverage, 634},
        {C::liveAccountReview, 713},
        {C::insufficient, 803},
        {C::withdrawalInfoNone, 1001},
        {C::withdrawalInfoLack, 1002},
        {C::withdrawalMaxLimit, 1003},
        {C::withdrawalUnfund, 1004},
        {C::deposited, 1201},
        {C::noneActivity, 1202},
        {C::maxWarning, 1501},
        {C::noneQuestions, 1502},
    };
};
