/*
 * Registers four endpoints whose answers do not depend on the request. The version answer reads
 * version_ when the request arrives, so a later setVersion shows in the next answer. That handler
 * holds this object's address, so the object must outlive its row in the table.
 */
#include "devserver/SandboxCommon.hpp"

#include "devserver/RegionList.hpp"
#include "devserver/SandboxSupport.hpp"

namespace devserver {

using namespace sandbox;

SandboxCommon::SandboxCommon(BehaviourTable& table)
{
    table.add("GET", "/front/common/update",
              {[this](const ReceivedRequest&, const std::string&) { return Answer::envelope(kSuccess, "", version_); },
               false});
    table.add("GET", "/user/info/identity/region/list", {[](const ReceivedRequest&, const std::string&) {
                  // Built at the first request and reused for the rest of the process.
                  static const std::string regions = regionListJson();
                  return Answer::envelope(kSuccess, "", regions);
              }});
    const BehaviourRow recorded{[](const ReceivedRequest&, const std::string&) { return Answer::envelope(kSuccess); },
                                false};
    table.add("PUT", "/front/common/start", recorded);
    table.add("PUT", "/front/common/fcmToken", recorded);
}

bool SandboxCommon::setVersion(const std::string& versionJson)
{
    // With exceptions off, broken text parses to a discarded value; that is no object, so version_
    // keeps its old text.
    auto version = nlohmann::json::parse(versionJson, nullptr, false);
    if (!version.is_object()) {
        return false;
    }
    version_ = dumped(version);
    return true;
}

} // namespace devserver
