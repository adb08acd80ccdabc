#pragma once
// Whether WebKit's web process sandbox can run here: bubblewrap is installed where WebKit looks
// for it, and it can make the namespaces WebKit asks of it (some machines refuse user
// namespaces to a normal user). A short trial run of bubblewrap tells, once; then a trial of
// WebKit's own start of a sandboxed web process, in a program of its own (vorlix-webkit-trial):
// where that start fails (a bubblewrap that refuses what WebKit asks of it and nothing else,
// say), WebKit ends the process that asked (its launcher aborts when a new web process dies as
// it starts), which must not be the app. A trial whose end cannot be learnt is no success.
#include <optional>
#include <string>

namespace webkit_sandbox {

// Where WebKitGTK runs bubblewrap from (its build's path on Debian).
inline constexpr const char* kBubblewrap = "/usr/bin/bwrap";
// The trial program's name, beside the app's program.
inline constexpr const char* kTrialProgram = "vorlix-webkit-trial";

// Why the sandbox cannot run with the bubblewrap at `bubblewrap`, or nothing when it can.
std::optional<std::string> problem(const std::string& bubblewrap);
// Why WebKit cannot start a web process in its sandbox (tried by `trialProgram`), or nothing.
std::optional<std::string> webProcessProblem(const std::string& trialProgram);

} // namespace webkit_sandbox
