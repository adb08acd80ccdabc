#pragma once
// The environment's switches that would weaken WebKit's sandbox for this process, cleared
// before WebKit starts (WebKit reads them as it starts its processes, and its web processes
// inherit the environment): web pages run in the sandbox whatever the environment says.
//
// - WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: no sandbox at all;
// - WEBKIT_FORCE_SANDBOX: any value but 1 turned the sandbox off in WebKit before 2.44 (2.50
//   only warns): cleared all the same;
// - WEBKIT_ENABLE_DEBUG_PERMISSIONS_IN_SANDBOX: ptrace and kin allowed, /bin and /usr/bin bound,
//   no process namespace of its own;
// - WEBKIT_INSPECTOR_SERVER, WEBKIT_INSPECTOR_HTTP_SERVER: the remote inspector, an endpoint
//   other programs reach the pages through (and the web process keeps the network namespace);
// - WEBKIT_INJECTED_BUNDLE_PATH: another bundle in the web process (a developer build's), which
//   would not load the app's extension;
// - SNAP with SNAP_NAME and SNAP_REVISION: WebKit takes the process for a Snap's and does not
//   use bubblewrap (the app is never one).
#include <string>
#include <vector>

namespace webkit_sandbox {

// Unsets every such switch found in the environment, each named in a line of the system log;
// the names cleared.
std::vector<std::string> clearWeakeningSwitches();

} // namespace webkit_sandbox
