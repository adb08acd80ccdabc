#pragma once
// The in-app route links: baseRouterUrl followed by the path of a RouterType case, optionally
// with a query ("?cardId=<id>" on the card routes, "?tab=Me" on the main route, "?url=<address>"
// on the web route). The cases are listed in registration order (allCases<RouterType>()).
#include "platform/foundation/RawEnum.hpp"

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
