#pragma once
// A server the process starts for itself (PrivateDisplay, PrivateWaylandDisplay, PrivateSessionBus):
// found on the PATH, started with its output silenced and ended with the process that started it
// (even when that is killed), waited for until it takes clients, and stopped with a bounded wait.
#include <string>
#include <sys/types.h>
#include <vector>

namespace server_process {

// The program `name` on the PATH, or empty.
std::string find(const std::string& name);

// Whether a server takes connections on the Unix socket `path` (a name in the abstract namespace
// when `abstract`).
bool accepts(const std::string& path, bool abstract = false);

// Starts `argv` (its first the program's path) with `keep` left open in it and `environment`
// ("NAME=value") added to the process's own; -1 when it cannot be started.
pid_t start(const std::vector<std::string>& argv, int keep = -1, const std::vector<std::string>& environment = {});

// Waits, `seconds` of real time at most, until the server `pid` (called `name`) takes connections
// on the Unix socket `path`: empty when it does, else why not (it ended, or did not come up in
// time, and was then stopped).
std::string awaitSocket(pid_t pid, const std::string& path, int seconds, const std::string& name);

// start() then awaitSocket(): the server's process, or -1 with why not in `whyNot`.
pid_t startServing(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& socket, int seconds, const std::string& name, std::string& whyNot);

// Asks the server to end and waits for it, `seconds` of real time at most, then kills it.
void stop(pid_t pid, double seconds);

} // namespace server_process
