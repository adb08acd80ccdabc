// The system's opener asks the desktop once the app has said so (the running app's launcher): a
// scheme an application of the desktop opens is taken and its address handed to it; one nothing
// opens is not, so the app can tell the person. The desktop is one of the test's own: its data
// and configuration folders hold one application, a dialer.
#include "platform/device/SystemOpener.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

TEST(SystemOpenerTest, TheDesktopSaysWhatItOpensAndTakesItsAddresses)
{
    // In a process of its own, started afresh: GIO reads the desktop's folders once.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto desktop = std::filesystem::temp_directory_path() /
                                 ("vorlix-desktop-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
            std::filesystem::create_directories(desktop / "applications");
            const auto dialled = desktop / "dialled";
            std::ofstream(desktop / "applications" / "vorlix-test-dialer.desktop")
                << "[Desktop Entry]\nType=Application\nName=Dialer\nExec=sh -c \"touch " << dialled.string()
                << "\" %u\nMimeType=x-scheme-handler/tel;\n";
            // As the desktop's database of applications lists it (update-desktop-database).
            std::ofstream(desktop / "applications" / "mimeinfo.cache")
                << "[MIME Cache]\nx-scheme-handler/tel=vorlix-test-dialer.desktop;\n";
            for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
                setenv(name, desktop.c_str(), 1);
            }
            auto& opener = SystemOpener::shared();
            const auto tel = *URL::fromString("tel:+1-555-0100");
            const auto mail = *URL::fromString("mailto:a@example.com");
            const bool beforeAsked = opener.canOpenURL(mail); // the stand-in takes every scheme
            SystemOpener::askTheDesktop();
            const bool told = opener.canOpenURL(tel) && !opener.canOpenURL(mail);
            opener.open(tel);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!std::filesystem::exists(dialled) && std::chrono::steady_clock::now() < until) {
                std::this_thread::yield(); // the dialer starting
            }
            const bool handedOff = std::filesystem::exists(dialled);
            std::filesystem::remove_all(desktop);
            std::exit(beforeAsked && told && handedOff ? 0 : 1 + told * 2 + handedOff * 4);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
