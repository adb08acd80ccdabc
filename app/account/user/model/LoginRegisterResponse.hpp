#pragma once
// The data of a successful sign-in or sign-up answer: the sign-in token and the account's id.
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct LoginRegisterResponse {
    std::string token;
    std::int64_t userId = 0;

    bool operator==(const LoginRegisterResponse&) const = default;
};
VORLIX_MAPPABLE(LoginRegisterResponse, token, userId)
