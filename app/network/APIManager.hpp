#pragma once
// The request layer's shared facts: the page size of paged lists and the request headers.
#include "platform/net/HTTPTypes.hpp"

class APIManager {
public:
    static APIManager& manager();

    // "pageSize" of the paged list requests; a shorter page is the last one.
    static constexpr int pagesize = 20;

    // Built anew for every request: "GeneralParam" (the compact JSON text of the device facts)
    // and "Authorization" ("Bearer <token>", or "" when signed out: sent all the same).
    HTTPHeaders headers() const;

private:
    APIManager() = default;
};
