#pragma once
// One customer-service entry.
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct ServiceModel {
    std::string appLink;
    std::string contactType;
    std::string contactTypeDesc;
    std::string icon;
    std::string info;
    std::string webLink;
};
VORLIX_MAPPABLE(ServiceModel, appLink, contactType, contactTypeDesc, icon, info, webLink)
