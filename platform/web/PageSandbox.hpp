#pragma once
// How a page process (vorlix-page, PageProcess.hpp) is started: inside bubblewrap (/usr/bin/bwrap),
// as desktop browsers start their web processes, with namespaces of its own (user, mount, PID,
// network, IPC, UTS and cgroup), its own /proc, a root that holds only the system folders it
// reads (PageConfinement.hpp's readable folders, bound read-only), its program and the files
// it needs besides (its own libraries, wherever they lie: the program tells its maps at its
// trial), a session of its own, no capabilities, and its end when the thread that started it
// ends (--die-with-parent). Inside, it confines itself as everywhere
// (PageConfinement.hpp). It is the PID namespace's first process (--as-pid-1), whose id outside
// bubblewrap tells on the descriptor it is given (--info-fd).
//
// Where bubblewrap is missing or cannot start the program (user namespaces refused, a /proc or a
// bind it may not mount: it is tried once a program, on the real line, the program only telling
// its maps from inside), or fails later before the program is ready (PageProcess.hpp calls
// refused()), the program is started by itself and must have Landlock to read a page; standard
// error says so once.
//
//     const auto command = page_sandbox::command(program, {}, 3);  // posix_spawn(command.arguments)
//     if (command.namespaces) pid = page_sandbox::childOf(whatFd3Said);
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace page_sandbox {

// The bubblewrap the app uses.
inline constexpr const char* bubblewrap = "/usr/bin/bwrap";

// For tests: start the next programs as on a system without namespaces, without Landlock, where
// the start anew fails, with another bubblewrap, or start another program (and its first
// arguments) in place of the one asked for. Bubblewrap is tried anew.
struct Trial {
    bool withoutNamespaces = false;
    bool withoutLandlock = false;
    bool withoutStartAnew = false;
    std::string bubblewrap;           // empty: the app's
    std::vector<std::string> instead; // empty: the program asked for
};
void tryAs(const Trial& trial);

struct Command {
    std::vector<std::string> arguments; // arguments[0] is the file to execute
    bool namespaces = false;            // bubblewrap's; its info goes to `infoFd`
};
// The command that starts `program` with `arguments` (after the confinement's flags); `infoFd`
// is the descriptor bubblewrap tells the program's process id on (none: -1).
Command command(const std::filesystem::path& program, const std::vector<std::string>& arguments, int infoFd);

// The process id (outside) of the program bubblewrap started, from what it told; nothing when it
// told none (it could not make the namespaces).
std::optional<pid_t> childOf(std::string_view info);

// Bubblewrap told no process, or failed before the program was ready: the next commands start
// the program by itself.
void refused();

} // namespace page_sandbox
