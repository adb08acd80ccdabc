#pragma once
// The signed-in user's profile, as the server answers it. Web pages receive it as JSON text
// whose keys are the field names.
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct UserModel {
    std::string documentNo;
    std::string documentType;
    std::string email;
    std::int64_t id = 0;
    std::string mobile;
    std::string name;
    std::string nickname;
    std::string profilePhoto;
    std::string regionCode;
    std::string regionDesc;

    bool operator==(const UserModel&) const = default;
};
VORLIX_MAPPABLE(UserModel, documentNo, documentType, email, id, mobile, name, nickname, profilePhoto, regionCode,
                regionDesc)
