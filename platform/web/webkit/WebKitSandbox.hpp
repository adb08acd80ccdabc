#pragma once
// Whether WebKit's web process sandbox can run here: bubblewrap is installed where WebKit looks
// for it, and it can make the namespaces WebKit asks of it (some machines refuse user
// namespaces to a normal user). A short trial run of bubblewrap tells, once; a trial whose end
// cannot be learnt is no success. A start of WebKit's that fails later all the same (a
// bubblewrap that refuses what WebKit asks of it and nothing else, the system's namespaces used
// up) would have WebKit end the process: the loop holds that end on WebKit's thread and refuses
// pages from then on (WebKitLoop.hpp).
#include <optional>
#include <string>

namespace webkit_sandbox {

// Where WebKitGTK runs bubblewrap from (its build's path on Debian).
inline constexpr const char* kBubblewrap = "/usr/bin/bwrap";

// Why the sandbox cannot run with the bubblewrap at `bubblewrap`, or nothing when it can.
std::optional<std::string> problem(const std::string& bubblewrap);

} // namespace webkit_sandbox
