#pragma once
// The in-app route links: baseRouterUrl followed by the path of a RouterType case (card routes
// also carry the query "?cardId=<id>" that the screens append).
#include "platform/foundation/RawEnum.hpp"

#include <string>
#include <string_view>

inline constexpr std::string_view baseRouterUrl = "zimbrook://vip.route";

// The route paths. (So far the card actions of the operation buttons; the router step adds the
// other routes here, each with its path in the table below.)
enum class RouterType { active, lock, suspend, sign, cvv };

template <>
struct RawValues<RouterType> {
    static constexpr std::pair<RouterType, std::string_view> table[] = {
        {RouterType::active, "/zimbrook/card/active"},
        {RouterType::lock, "/zimbrook/card/update/lock"},
        {RouterType::suspend, "/zimbrook/card/update/suspend"},
        {RouterType::sign, "/zimbrook/card/sign"},
        {RouterType::cvv, "/zimbrook/card/cvv"},
    };
};

// baseRouterUrl followed by the case's path, without a query.
inline std::string routerLink(RouterType type)
{
    return std::string(baseRouterUrl) + std::string(rawValue(type));
}
