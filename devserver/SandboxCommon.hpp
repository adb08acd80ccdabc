#pragma once
// The sandbox's common endpoints: the app-version record (seeded per run), the region list,
// the start call and the push token (recorded like every request, answered with success).
#include "devserver/BehaviourTable.hpp"

#include <string>

namespace devserver {

class SandboxCommon {
public:
    explicit SandboxCommon(BehaviourTable& table);

    // False when the text is not a JSON object.
    bool setVersion(const std::string& versionJson);

private:
    std::string version_ = R"({"currentVersion":"1.0.0","info":"","minVersion":"1.0.0","url":""})";
};

} // namespace devserver
