#pragma once
// One customer-service contact, as GET "/front/common/support" lists them.
//
// jump() opens it: "EMAIL" the mail composer to `info` (or the toast that mail is not set up),
// "PHONE" a call to `info`; the links of those two are ignored. Any other type, compared exactly
// ("email" is a link contact), opens `appLink` when the system takes it, else `webLink` when it
// takes that; otherwise nothing happens.
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct ServiceModel {
    std::string appLink;
    std::string contactType;
    std::string contactTypeDesc;
    std::string icon;
    std::string info;
    std::string webLink;

    void jump() const;
};
VORLIX_MAPPABLE(ServiceModel, appLink, contactType, contactTypeDesc, icon, info, webLink)
