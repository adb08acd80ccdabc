/*
 * Gives the process a fresh temporary home, a virtual clock and a reset run loop and state, once,
 * and deletes the folder at a normal exit.
 */
#include "fuzz/support/ScratchProcess.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

std::filesystem::path& scratchFolder()
{
    static std::filesystem::path folder;
    return folder;
}

void removeScratchFolder()
{
    if (!scratchFolder().empty()) {
        // With an error code a failed removal does not throw, which from an exit handler would
        // call std::terminate.
        std::error_code ec;
        std::filesystem::remove_all(scratchFolder(), ec);
    }
}

} // namespace

void fuzz::useScratchProcess()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlix-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    // mkdtemp has filled in the X's in place. Storing the path first also constructs the static
    // before atexit registers the handler, so it is destroyed after the handler has read it.
    scratchFolder() = pattern;
    std::atexit(removeScratchFolder);
    ::setenv("VORLIX_HOME", pattern.c_str(), 1);
    // Port 9 on loopback: nothing listens there, a request fails at once.
    ::setenv("VORLIX_API_URL", "http://127.0.0.1:9", 1);
    ::setenv("VORLIX_WEB_URL", "http://127.0.0.1:9", 1);
    clock_control::useVirtual();
    RunLoop::main().reset();
    resetProcessState();
    ConsoleLogger::shared().setMinimumLevel(LogLevel::warning);
    Bundle::setMain(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
}
