/*
 * Takes the listed variables out of the process's own environment, so that whatever starts later,
 * child processes included, no longer finds them, and returns the names it removed in list order.
 */
#include "platform/web/webkit/WebKitSandboxSwitches.hpp"

#include "platform/foundation/SystemLog.hpp"

#include <cstdlib>

namespace webkit_sandbox {

std::vector<std::string> clearWeakeningSwitches()
{
    std::vector<std::string> names{"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS",
                                   "WEBKIT_FORCE_SANDBOX",
                                   "WEBKIT_ENABLE_DEBUG_PERMISSIONS_IN_SANDBOX",
                                   "WEBKIT_INSPECTOR_SERVER",
                                   "WEBKIT_INSPECTOR_HTTP_SERVER",
                                   "WEBKIT_INJECTED_BUNDLE_PATH"};
    // WebKit takes the three together for a Snap: one of them gone is enough.
    if (std::getenv("SNAP") && std::getenv("SNAP_NAME") && std::getenv("SNAP_REVISION")) {
        // SNAP_NAME and SNAP_REVISION stay set, and a SNAP without both of them is left alone.
        names.emplace_back("SNAP");
    }
    std::vector<std::string> cleared;
    for (const auto& name : names) {
        // A variable set to empty text is still cleared: getenv gives null only for a missing one.
        if (!std::getenv(name.c_str())) {
            continue;
        }
        ::unsetenv(name.c_str());
        NSLog("web pages: %@ is not followed: web pages run in WebKit's sandbox all the same", name);
        cleared.push_back(name);
    }
    return cleared;
}

} // namespace webkit_sandbox
