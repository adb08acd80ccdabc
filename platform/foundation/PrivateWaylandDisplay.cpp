#include "platform/foundation/PrivateWaylandDisplay.hpp"

#include "platform/foundation/ServerProcess.hpp"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Whether the compositor takes connections on `path` (it serves them once it has started).
bool accepts(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;
    }
    const bool connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

// The folders of displays still running, removed as the process ends: a display the process
// keeps to its end is never destroyed (its pages may draw until then), and a socket left in a
// temporary folder would outlive it.
std::mutex& foldersMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& liveFolders()
{
    static auto* folders = new std::set<std::string>;
    return *folders;
}

void removeLiveFolders()
{
    std::lock_guard lock(foldersMutex());
    std::error_code error;
    for (const auto& folder : liveFolders()) {
        std::filesystem::remove_all(folder, error);
    }
}

void keepUntilExit(const std::string& folder)
{
    static const bool registered = std::atexit(removeLiveFolders) == 0;
    (void)registered;
    std::lock_guard lock(foldersMutex());
    liveFolders().insert(folder);
}

} // namespace

std::unique_ptr<PrivateWaylandDisplay> PrivateWaylandDisplay::start(std::string& whyNot, int width, int height)
{
    const std::string program = server_process::find("weston");
    if (program.empty()) {
        whyNot = "Weston is not installed (scripts/setup installs the weston package)";
        return nullptr;
    }
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "vorlix-display-XXXXXX").string();
    if (error || !::mkdtemp(pattern.data())) { // mkdtemp makes it 0700
        whyNot = "cannot make a private folder for the display";
        return nullptr;
    }
    const std::string folder = pattern;
    const std::string socket = folder + "/" + socketName();
    const std::vector<std::string> args{program, "--backend=headless-backend.so", "--use-pixman", "--no-config",
                                        "--idle-time=0", "--shell=kiosk-shell.so", std::string("--socket=") + socketName(),
                                        "--width=" + std::to_string(width), "--height=" + std::to_string(height)};
    const pid_t pid = server_process::start(args, -1, {"XDG_RUNTIME_DIR=" + folder});
    if (pid < 0) {
        std::filesystem::remove_all(folder, error);
        whyNot = "cannot start Weston";
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    int status = 0;
    while (!accepts(socket)) {
        const bool ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (ended || std::chrono::steady_clock::now() >= deadline) {
            if (!ended) {
                server_process::stop(pid, 2);
            }
            std::filesystem::remove_all(folder, error);
            whyNot = ended ? std::string("Weston ended as it started")
                           : "Weston did not start within " + std::to_string(kStartSeconds) + " seconds";
            return nullptr;
        }
        ::poll(nullptr, 0, 5); // a real process starts in real time
    }
    keepUntilExit(folder);
    return std::unique_ptr<PrivateWaylandDisplay>(new PrivateWaylandDisplay(pid, folder));
}

PrivateWaylandDisplay::~PrivateWaylandDisplay()
{
    server_process::stop(pid_, 5);
    std::lock_guard lock(foldersMutex());
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    liveFolders().erase(folder_);
}
