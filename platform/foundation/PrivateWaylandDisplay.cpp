#include "platform/foundation/PrivateWaylandDisplay.hpp"

#include "platform/foundation/ServerProcess.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The compositor module of the app's that gives the display a seat, built beside the program;
// empty when it is not there.
std::string seatModule()
{
    std::error_code error;
    const auto module = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "weston-modules" / "vorlix-seat.so";
    return !error && std::filesystem::is_regular_file(module, error) ? module.string() : std::string();
}

// A file in each display folder that the process of the display holds locked (flock) for as
// long as it runs. A lock is seen from every process namespace, where the process's number may
// name no process or another one: a test run inside bubblewrap's own process namespace took the
// folders of displays running outside it for folders left, and removed their sockets.
constexpr const char* kOwnerFile = "owner.lock";

// The folders of displays still running, with their owner lock's descriptor, removed as the
// process ends: a display the process keeps to its end is never destroyed (its pages may draw
// until then), and a socket left in a temporary folder would outlive it.
std::mutex& foldersMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, int>& liveFolders()
{
    static auto* folders = new std::map<std::string, int>;
    return *folders;
}

void removeLiveFolders()
{
    std::lock_guard lock(foldersMutex());
    std::error_code error;
    for (const auto& [folder, owner] : liveFolders()) {
        std::filesystem::remove_all(folder, error);
    }
}

// Takes the folder's owner lock for this process (descriptor closed on exec, so Weston and
// the web processes hold none) and keeps the folder until the process ends.
void keepUntilExit(const std::string& folder)
{
    static const bool registered = std::atexit(removeLiveFolders) == 0;
    (void)registered;
    const int owner = ::open((folder + "/" + kOwnerFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (owner >= 0) {
        ::flock(owner, LOCK_EX | LOCK_NB); // a folder mkdtemp has just made: no one else holds it
    }
    std::lock_guard lock(foldersMutex());
    liveFolders()[folder] = owner;
}

// The prefix of this user's display folders in the temporary folder: the process's number
// follows it, then mkdtemp's letters.
constexpr const char* kFolderPrefix = "vorlix-display-";

// Whether the display of `folder` has ended: its owner lock is held by no one. A folder with no
// owner file (one still being made, or an older build's) is not known to have ended.
bool ownerEnded(const std::filesystem::path& folder)
{
    const int owner = ::open((folder / kOwnerFile).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (owner < 0) {
        return false;
    }
    const bool ended = ::flock(owner, LOCK_EX | LOCK_NB) == 0;
    ::close(owner);
    return ended;
}

// Removes this user's display folders whose process has ended (killed, or ended abnormally, it
// could not remove its own).
void removeFoldersLeft(const std::filesystem::path& temporary)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
        if (entry.path().filename().string().rfind(kFolderPrefix, 0) != 0) {
            continue;
        }
        struct stat status{};
        if (::lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
            continue;
        }
        if (ownerEnded(entry.path())) {
            std::filesystem::remove_all(entry.path(), error);
        }
    }
}

} // namespace

std::unique_ptr<PrivateWaylandDisplay> PrivateWaylandDisplay::start(std::string& whyNot, int width, int height)
{
    if (server_process::find("weston").empty()) {
        whyNot = "Weston is not installed (scripts/setup installs the weston package)";
        return nullptr;
    }
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    if (!error) {
        removeFoldersLeft(temporary);
    }
    std::string pattern = (temporary / (kFolderPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (error || !::mkdtemp(pattern.data())) { // mkdtemp makes it 0700
        whyNot = "cannot make a private folder for the display";
        return nullptr;
    }
    std::unique_ptr<PrivateWaylandDisplay> display(new PrivateWaylandDisplay(pattern, width, height));
    keepUntilExit(pattern);
    if (!display->launch(whyNot)) {
        return nullptr; // its folder goes with it
    }
    return display;
}

bool PrivateWaylandDisplay::launch(std::string& whyNot)
{
    const std::string program = server_process::find("weston");
    if (program.empty()) {
        whyNot = "Weston is not installed (scripts/setup installs the weston package)";
        return false;
    }
    const std::string socket = folder_ + "/" + socketName();
    std::vector<std::string> args{program, "--backend=headless-backend.so", "--use-pixman", "--no-config",
                                  "--idle-time=0", "--shell=kiosk-shell.so", std::string("--socket=") + socketName(),
                                  "--width=" + std::to_string(width_), "--height=" + std::to_string(height_)};
    // Weston's headless backend has no seat, and GTK asks the seat for its keyboard in every
    // process it draws in (in a web process, before any code of the app's runs there, saying
    // on standard error that there is none): the module adds one, with no devices.
    if (const std::string module = seatModule(); !module.empty()) {
        args.push_back("--modules=" + module);
    }
    pid_ = server_process::startServing(args, {"XDG_RUNTIME_DIR=" + folder_}, socket, kStartSeconds, "Weston", whyNot);
    return pid_ > 0;
}

bool PrivateWaylandDisplay::restart(std::string& whyNot)
{
    if (pid_ > 0) {
        server_process::stop(pid_, 2);
        pid_ = -1;
    }
    // A socket left by the compositor that ended would be taken for the new one's.
    std::error_code error;
    std::filesystem::remove(folder_ + "/" + socketName(), error);
    return launch(whyNot);
}

PrivateWaylandDisplay::~PrivateWaylandDisplay()
{
    if (pid_ > 0) {
        server_process::stop(pid_, 5);
    }
    std::lock_guard lock(foldersMutex());
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
    if (const auto kept = liveFolders().find(folder_); kept != liveFolders().end()) {
        if (kept->second >= 0) {
            ::close(kept->second);
        }
        liveFolders().erase(kept);
    }
}
