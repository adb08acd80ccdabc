#pragma once
// The four tabs of the root tab bar. The raw values are what the main route's "tab" key holds
// (compared case-sensitively: fromRaw<CommonTabType>("Me")); index() is the tab's position.
#include "platform/foundation/RawEnum.hpp"

#include <cstddef>
#include <string_view>

enum class CommonTabType { card, wallet, invite, profile };

template <>
struct RawValues<CommonTabType> {
    static constexpr std::pair<CommonTabType, std::string_view> table[] = {
        {CommonTabType::card, "Card"},
        {CommonTabType::wallet, "Wallet"},
        {CommonTabType::invite, "Invite"},
        {CommonTabType::profile, "Me"},
    };
};

constexpr std::size_t index(CommonTabType tab)
{
    return static_cast<std::size_t>(tab);
}
