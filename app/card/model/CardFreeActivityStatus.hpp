#pragma once
// The status of one free-card participation, with what the screens show for it: the activity
// page's main button (title, enabled) and a record row's status word and dot. Texts are read in
// the app's current language at each call.
#include "platform/foundation/RawEnum.hpp"

#include <string>
#include <string_view>

class UIColor;

enum class CardFreeActivityStatus { notapply, ongoing, success, expired };

template <>
struct RawValues<CardFreeActivityStatus> {
    static constexpr std::pair<CardFreeActivityStatus, std::string_view> table[] = {
        {CardFreeActivityStatus::notapply, "NOT_APPLY"},
        {CardFreeActivityStatus::ongoing, "ONGOING"},
        {CardFreeActivityStatus::success, "SUCCESS"},
        {CardFreeActivityStatus::expired, "EXPIRED"},
    };
};

// "Get it for free now", "Continue recharging", "Success", "Expired".
std::string actionText(CardFreeActivityStatus status);
// True for notapply and ongoing only.
bool actionEnabled(CardFreeActivityStatus status);
// Empty for notapply, else "Ongoing", "Success", "Expired".
std::string statusText(CardFreeActivityStatus status);
// The palette's background (white: invisible on the card), system blue, green and red.
const UIColor& statusDotColor(CardFreeActivityStatus status);
