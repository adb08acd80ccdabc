// The app's own display leaves nothing behind: the folders of displays whose process ended
// without removing them (killed) are removed as the next display starts, and only those.
#include "platform/foundation/PrivateWaylandDisplay.hpp"
#include "platform/foundation/ServerProcess.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A folder whose display's process ended is removed as the next display starts; one whose
// process still holds its owner lock is kept, whatever number it is named by: a process in
// another process namespace (a test's bubblewrap) may see no process of that number.
TEST(PrivateWaylandDisplay, AFolderWhoseProcessEndedIsRemovedAsTheNextDisplayStarts)
{
    if (server_process::find("weston").empty()) {
        GTEST_SKIP() << "Weston is not installed";
    }
    // A process number that was in use and is no longer.
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const fs::path temporary = fs::temp_directory_path();
    const std::string self = std::to_string(::getpid());
    const fs::path left = temporary / ("vorlix-display-" + std::to_string(ended) + "-left01");
    const fs::path elsewhere = temporary / ("vorlix-display-" + std::to_string(ended) + "-alive1");
    const fs::path unnamed = temporary / "vorlix-display-older1"; // no owner file: cannot be told
    for (const auto& folder : {left, elsewhere, unnamed}) {
        fs::create_directories(folder / "inside");
    }
    std::ofstream(left / "owner.lock") << "";
    // The display of another process namespace, running: it holds its owner lock.
    const int held = ::open((elsewhere / "owner.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    std::string whyNot;
    auto display = PrivateWaylandDisplay::start(whyNot);
    ASSERT_TRUE(display) << whyNot;
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(elsewhere / "inside"));
    EXPECT_TRUE(fs::exists(unnamed));
    // Its own folder is named by this process, and a display starting beside it keeps it.
    EXPECT_EQ(fs::path(display->runtimeFolder()).filename().string().rfind("vorlix-display-" + self + "-", 0), 0u);
    const std::string own = display->runtimeFolder();
    auto beside = PrivateWaylandDisplay::start(whyNot);
    ASSERT_TRUE(beside) << whyNot;
    EXPECT_TRUE(fs::exists(fs::path(own) / display->socketName()));
    beside.reset();
    display.reset();
    EXPECT_FALSE(fs::exists(own));
    ::close(held);
    fs::remove_all(elsewhere);
    fs::remove_all(unnamed);
}

} // namespace
