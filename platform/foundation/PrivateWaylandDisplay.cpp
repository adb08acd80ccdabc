#include "platform/foundation/PrivateWaylandDisplay.hpp"

#include "platform/foundation/ServerProcess.hpp"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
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
    std::vector<std::string> args{program, "--backend=headless-backend.so", "--use-pixman", "--no-config",
                                  "--idle-time=0", "--shell=kiosk-shell.so", std::string("--socket=") + socketName(),
                                  "--width=" + std::to_string(width), "--height=" + std::to_string(height)};
    // Weston's headless backend has no seat, and GTK asks the seat for its keyboard in every
    // process it draws in (in a web process, before any code of the app's runs there, saying
    // on standard error that there is none): the module adds one, with no devices.
    if (const std::string module = seatModule(); !module.empty()) {
        args.push_back("--modules=" + module);
    }
    const pid_t pid = server_process::start(args, -1, {"XDG_RUNTIME_DIR=" + folder});
    if (pid < 0) {
        std::filesystem::remove_all(folder, error);
        whyNot = "cannot start Weston";
        return nullptr;
    }
    whyNot = server_process::awaitSocket(pid, socket, kStartSeconds, "Weston");
    if (!whyNot.empty()) {
        std::filesystem::remove_all(folder, error);
        return nullptr;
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
