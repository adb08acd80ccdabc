#include "platform/web/PageSandbox.hpp"

#include "platform/web/PageConfinement.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace page_sandbox {

namespace {

std::mutex& guard()
{
    static auto* mutex = new std::mutex();
    return *mutex;
}

Trial trial;
bool probed = false;
bool bubblewrapRefused = false;
bool told = false; // standard error has said why the namespaces are missing

// Whether bubblewrap makes the namespaces here (user namespaces may be refused): it runs
// /bin/true in them, nothing of the app's handed on. What it says goes to standard error.
bool makesNamespaces()
{
    const char* line[] = {bubblewrap, "--unshare-user", "--unshare-pid", "--unshare-net", "--unshare-ipc",
                          "--unshare-uts", "--ro-bind", "/", "/", "--", "/bin/true", nullptr};
    char* environment[] = {nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, bubblewrap, &actions, nullptr, const_cast<char**>(line), environment);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    while (spawned == 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether bubblewrap can be used; says once on standard error why not.
bool usable()
{
    std::lock_guard lock(guard());
    if (trial.withoutNamespaces) {
        return false;
    }
    const bool there = ::access(bubblewrap, X_OK) == 0;
    if (there && !probed) {
        probed = true;
        bubblewrapRefused = !makesNamespaces();
    }
    if ((!there || bubblewrapRefused) && !told) {
        told = true;
        std::fprintf(stderr, "page process: %s: pages are laid out without namespaces of their own, where "
                             "Landlock confines them\n",
                     there ? "bubblewrap could not make its namespaces" : "no bubblewrap (/usr/bin/bwrap)");
    }
    return there && !bubblewrapRefused;
}

} // namespace

void tryAs(const Trial& chosen)
{
    std::lock_guard lock(guard());
    trial = chosen;
}

Command command(const std::filesystem::path& program, const std::vector<std::string>& arguments, int infoFd)
{
    Command command;
    page_confinement::Start start;
    start.inNamespaces = usable();
    {
        std::lock_guard lock(guard());
        start.withoutLandlock = trial.withoutLandlock;
    }
    command.namespaces = start.inNamespaces;
    auto& line = command.arguments;
    if (command.namespaces) {
        line = {bubblewrap,        "--unshare-user", "--unshare-pid",      "--unshare-net",  "--unshare-ipc",
                "--unshare-uts",   "--unshare-cgroup-try", "--die-with-parent", "--new-session", "--cap-drop",
                "ALL",             "--as-pid-1",     "--proc",             "/proc",          "--chdir",
                "/"};
        if (infoFd >= 0) {
            line.insert(line.end(), {"--info-fd", std::to_string(infoFd)});
        }
        for (const auto& folder : page_confinement::readableFolders()) {
            std::error_code error;
            if (folder.string().starts_with("/proc")) {
                continue; // its own, above
            }
            if (std::filesystem::is_symlink(folder, error)) { // /lib on a merged /usr
                line.insert(line.end(), {"--symlink", std::filesystem::read_symlink(folder, error).string(), folder.string()});
            } else {
                line.insert(line.end(), {"--ro-bind-try", folder.string(), folder.string()});
            }
        }
        // The dynamic loader's: its cache, and /lib64 where it lives on a merged /usr.
        line.insert(line.end(), {"--ro-bind-try", "/etc/ld.so.cache", "/etc/ld.so.cache", "--ro-bind-try",
                                 "/usr/lib64", "/usr/lib64"});
        std::error_code error;
        if (std::filesystem::is_symlink("/lib64", error)) {
            line.insert(line.end(), {"--symlink", std::filesystem::read_symlink("/lib64", error).string(), "/lib64"});
        } else {
            line.insert(line.end(), {"--ro-bind-try", "/lib64", "/lib64"});
        }
        // The program and the app's own libraries it shares (outside the system's folders).
        line.insert(line.end(), {"--ro-bind", program.string(), program.string()});
        for (const auto& file : page_confinement::mappedFiles()) {
            const auto name = file.filename().string();
            if (!file.string().starts_with("/usr/") && name.find(".so") != std::string::npos) {
                line.insert(line.end(), {"--ro-bind", file.string(), file.string()});
            }
        }
        line.push_back("--");
    }
    line.push_back(program.string());
    const auto flags = page_confinement::flags(start);
    line.insert(line.end(), flags.begin(), flags.end());
    line.insert(line.end(), arguments.begin(), arguments.end());
    return command;
}

std::optional<pid_t> childOf(std::string_view info)
{
    constexpr std::string_view key = "\"child-pid\":";
    const auto at = info.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const long pid = std::strtol(std::string(info.substr(at + key.size())).c_str(), nullptr, 10);
    return pid > 0 ? std::optional<pid_t>(static_cast<pid_t>(pid)) : std::nullopt;
}

void refused()
{
    std::lock_guard lock(guard());
    bubblewrapRefused = true;
}

} // namespace page_sandbox
