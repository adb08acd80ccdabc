#pragma once
// The server's answer to the version check: the newest version, the oldest one still allowed,
// the update text and the address the update opens.
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct VersionModel {
    std::string currentVersion; // an older app is offered an optional update
    std::string info;           // the text the update popup shows
    std::string minVersion;     // an older app must update
    std::string url;            // what the update button opens
};
VORLIX_MAPPABLE(VersionModel, currentVersion, info, minVersion, url)
