#include "platform/web/PageSandbox.hpp"

#include "platform/web/PageConfinement.hpp"
#include "platform/web/PageLimits.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sstream>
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
bool bubblewrapRefused = false;
bool told = false; // standard error has said why the namespaces are missing
// What each program needs outside the folders bound for all (its own libraries), learnt at its
// trial, and whether the trial passed.
struct Probe {
    std::vector<std::filesystem::path> needs;
    bool works = false;
};
std::map<std::string, Probe> probes;

const char* bubblewrapOf(const Trial& chosen)
{
    return chosen.bubblewrap.empty() ? bubblewrap : chosen.bubblewrap.c_str();
}

// What `line` prints on its standard output when it ends well (nothing else of the app's handed
// on; what it says on standard error goes to the app's), within pageStartSeconds.
std::optional<std::string> outputOf(const std::vector<std::string>& line)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    std::vector<std::string> copy = line;
    std::vector<char*> arguments;
    for (auto& argument : copy) {
        arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);
    char* environment[] = {nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, arguments.front(), &actions, nullptr, arguments.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string read;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<int>(pageStartSeconds));
    while (spawned == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd polled{out[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&polled, 1, static_cast<int>(left.count())) == 0) {
            ::kill(child, SIGKILL);
            break;
        }
        char bytes[4096];
        const ssize_t count = ::read(out[0], bytes, sizeof bytes);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        read.append(bytes, static_cast<std::size_t>(count));
    }
    ::close(out[0]);
    int status = 0;
    while (spawned == 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return read;
}

bool beneath(const std::filesystem::path& file, const std::filesystem::path& folder)
{
    const auto relative = file.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// The files of `mapped` that the folders bound for all do not hold.
std::vector<std::filesystem::path> ownNeeds(const std::string& listed, const std::filesystem::path& program)
{
    std::vector<std::filesystem::path> needs;
    std::istringstream lines(listed);
    std::string line;
    const auto folders = page_confinement::readableFolders();
    while (std::getline(lines, line)) {
        const std::filesystem::path file = line;
        if (file.is_absolute() && file != program &&
            std::none_of(folders.begin(), folders.end(), [&](const auto& folder) { return beneath(file, folder); })) {
            needs.push_back(file);
        }
    }
    return needs;
}

// Bubblewrap's line up to the program: its namespaces, its /proc, the readable folders, the
// dynamic loader's files, the program and `needs`.
std::vector<std::string> bubblewrapLine(const Trial& chosen, const std::filesystem::path& program,
                                        const std::vector<std::filesystem::path>& needs, int infoFd)
{
    std::vector<std::string> line = {bubblewrapOf(chosen), "--unshare-user", "--unshare-pid", "--unshare-net",
                                     "--unshare-ipc", "--unshare-uts", "--unshare-cgroup-try", "--die-with-parent",
                                     "--new-session", "--cap-drop", "ALL", "--as-pid-1", "--proc", "/proc", "--chdir",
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
    line.insert(line.end(), {"--ro-bind-try", "/etc/ld.so.cache", "/etc/ld.so.cache", "--ro-bind-try", "/usr/lib64",
                             "/usr/lib64"});
    std::error_code error;
    if (std::filesystem::is_symlink("/lib64", error)) {
        line.insert(line.end(), {"--symlink", std::filesystem::read_symlink("/lib64", error).string(), "/lib64"});
    } else {
        line.insert(line.end(), {"--ro-bind-try", "/lib64", "/lib64"});
    }
    // The program and the files it needs besides (its own libraries, wherever they lie).
    line.insert(line.end(), {"--ro-bind", program.string(), program.string()});
    for (const auto& file : needs) {
        line.insert(line.end(), {"--ro-bind", file.string(), file.string()});
    }
    line.insert(line.end(), {"--", program.string()});
    return line;
}

// The trial of `program` (under guard()): what it needs, from its own maps as it starts by
// itself, then whether it starts so under bubblewrap's real line (the same namespaces, /proc and
// binds), telling them again from inside.
const Probe& probe(const std::filesystem::path& program)
{
    auto found = probes.find(program.string());
    if (found != probes.end()) {
        return found->second;
    }
    Probe probe;
    if (const auto listed = outputOf({program.string(), "--mapped-files"})) {
        probe.needs = ownNeeds(*listed, program);
        auto line = bubblewrapLine(trial, program, probe.needs, -1);
        line.push_back("--mapped-files");
        const auto inside = outputOf(line);
        probe.works = inside && !inside->empty();
    }
    return probes.emplace(program.string(), std::move(probe)).first->second;
}

// Whether bubblewrap can be used for `program`; says once on standard error why not.
bool usable(const std::filesystem::path& program, std::vector<std::filesystem::path>& needs)
{
    std::lock_guard lock(guard());
    if (trial.withoutNamespaces) {
        return false;
    }
    const bool there = ::access(bubblewrapOf(trial), X_OK) == 0;
    if (there && !bubblewrapRefused) {
        const auto& tried = probe(program);
        bubblewrapRefused = !tried.works;
        needs = tried.needs;
    }
    if ((!there || bubblewrapRefused) && !told) {
        told = true;
        std::fprintf(stderr, "page process: %s: pages are laid out without namespaces of their own, where "
                             "Landlock confines them\n",
                     there ? "bubblewrap could not start it in namespaces of its own" : "no bubblewrap (/usr/bin/bwrap)");
    }
    return there && !bubblewrapRefused;
}

} // namespace

void tryAs(const Trial& chosen)
{
    std::lock_guard lock(guard());
    trial = chosen;
    // Tried anew under what is chosen.
    probes.clear();
    bubblewrapRefused = false;
    told = false;
}

Command command(const std::filesystem::path& asked, const std::vector<std::string>& given, int infoFd)
{
    Trial chosen;
    {
        std::lock_guard lock(guard());
        chosen = trial;
    }
    std::filesystem::path program = asked;
    std::vector<std::string> arguments = given;
    if (!chosen.instead.empty()) {
        program = chosen.instead.front();
        arguments.insert(arguments.begin(), chosen.instead.begin() + 1, chosen.instead.end());
    }
    Command command;
    page_confinement::Start start;
    std::vector<std::filesystem::path> needs;
    start.inNamespaces = usable(program, needs);
    start.withoutLandlock = chosen.withoutLandlock;
    start.withoutStartAnew = chosen.withoutStartAnew;
    command.namespaces = start.inNamespaces;
    auto& line = command.arguments;
    if (command.namespaces) {
        line = bubblewrapLine(chosen, program, needs, infoFd);
    } else {
        line.push_back(program.string());
    }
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
