#pragma once
// The in-app route links: baseRouterUrl followed by the path of a RouterType case, optionally
// with a query ("?cardId=<id>" on the card routes, "?tab=Me" on the main route, "?url=<address>"
// on the web route). The cases are listed in registration order (allCases<RouterType>()).
#include "platform/foundation/RawEnum.hpp"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view baseRouterUrl = "zimbrook://vip.route";

enum class RouterType {
    web,
    main,
    success,
    apply,
    confirm,
    fee,
    detail,
    deposit,
    withdraw,
    limit,
    limit_action,
    cvv,
    flow,
    lock,
    suspend,
    cancel,
    pin,
    phone,
    login,
    register_,
    service,
    sign,
    active,
    spending,
};

template <>
struct RawValues<RouterType> {
    static constexpr std::pair<RouterType, std::string_view> table[] = {
        {RouterType::web, "/zimbrook/web"},
        {RouterType::main, "/zimbrook/main"},
        {RouterType::success, "/zimbrook/common/success"},
        {RouterType::apply, "/zimbrook/card/apply"},
        {RouterType::confirm, "/zimbrook/card/apply/confirm"},
        {RouterType::fee, "/zimbrook/card/apply/free"},
        {RouterType::detail, "/zimbrook/card/detail"},
        {RouterType::deposit, "/zimbrook/card/deposit"},
        {RouterType::withdraw, "/zimbrook/card/withdraw"},
        {RouterType::limit, "/zimbrook/card/dailylimit"},
        {RouterType::limit_action, "/zimbrook/card/dailylimit/action"},
        {RouterType::cvv, "/zimbrook/card/cvv"},
        {RouterType::flow, "/zimbrook/card/flow"},
        {RouterType::lock, "/zimbrook/card/update/lock"},
        {RouterType::suspend, "/zimbrook/card/update/suspend"},
        {RouterType::cancel, "/zimbrook/card/cancel"},
        {RouterType::pin, "/zimbrook/card/update/pin"},
        {RouterType::phone, "/zimbrook/card/update/phone"},
        {RouterType::login, "/zimbrook/login/psw"},
        {RouterType::register_, "/zimbrook/login/sign"},
        {RouterType::service, "/zimbrook/service"},
        {RouterType::sign, "/zimbrook/card/sign"},
        {RouterType::active, "/zimbrook/card/active"},
        {RouterType::spending, "/zimbrook/card/spending"},
    };
};

// baseRouterUrl followed by the case's path, without a query: the pattern the route is
// registered under.
inline std::string routerLink(RouterType type)
{
    return std::string(baseRouterUrl) + std::string(rawValue(type));
}

// `link` with `param` added to its query: after "?", or after "&" when the link already has a
// query of its own.
inline std::string linkAddingQuery(std::string link, const std::string& param)
{
    link += link.find('?') == std::string::npos ? "?" : "&";
    return link + param;
}

// The link a card's operation opens: the route text with "cardId=" and the card's id in decimal
// ("zimbrook://vip.route/zimbrook/card/deposit?cardId=1024").
inline std::string cardRouteLink(const std::string& route, std::int64_t cardId)
{
    return linkAddingQuery(route, "cardId=" + std::to_string(cardId));
}
