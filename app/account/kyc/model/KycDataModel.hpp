#pragma once
// What the user has entered on the identity form; the payload of the identity submission.
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct KycDataModel {
    std::string firstname;
    std::string lastname;
    std::string name;
    std::string phone;
    std::string phoneCode;
    std::string code;
    std::string birthday;
    std::string idType;
    std::string idTypeKey;
    std::string idNumber;
    std::string country;
    std::string photos;
    std::string region;

    // The dialling code, "-", the number (computed on every read).
    std::string mobile() const { return phoneCode + "-" + phone; }
    // Every field the form asks for holds text (blanks count; `name` takes no part).
    bool canSubmit() const;
};
VORLIX_MAPPABLE(KycDataModel, firstname, lastname, name, phone, phoneCode, code, birthday, idType, idTypeKey,
                idNumber, country, photos, region)
