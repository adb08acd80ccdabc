// The sanitizers' suppressions (tests/sanitizers/) hold only what WebKit's libraries make: a
// leak of ours is reported though GTK called the code that made it, by the name of the function
// that lost it, and so is a block of GLib's we never freed. Only where the leak check is built in:
// each test skips itself, saying so, in a build without the sanitizers.
#include "tests/support/SanitizerBuild.hpp"

#include <gdk/gdk.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

// A block of ours no pointer reaches once the callback has returned.
__attribute__((noinline)) void loseABlock()
{
    char* volatile block = new char[4321];
    block[0] = 1;
    block = nullptr;
}

gboolean leakOnce(gpointer)
{
    loseABlock();
    return G_SOURCE_REMOVE;
}

// In a process of its own, which the leak check ends: an idle callback GDK dispatches (its frame
// below ours, as under any GTK callback) loses a block, and the process ends.
TEST(WebKitSanitizer, ALeakOfOursInACallbackGtkRunsIsReported)
{
#ifndef VORLIX_ADDRESS_SANITIZER
    GTEST_SKIP() << "built without the address sanitizer: no leak check to report the leak";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gdk_threads_add_idle(leakOnce, nullptr);
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            std::exit(0);
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
        "Direct leak of 4321 byte.*loseABlock\\(\\)");
}

// An error GLib made for us, never freed: its message (4,320 letters) is reached only from it.
__attribute__((noinline)) void loseAnError()
{
    GError* volatile error = g_error_new(G_FILE_ERROR, G_FILE_ERROR_FAILED, "%s", std::string(4320, 'e').c_str());
    EXPECT_EQ(error->code, G_FILE_ERROR_FAILED);
    error = nullptr;
}

// GLib's small blocks (errors, lists, objects) come from slabs of its own unless the sanitizers'
// defaults switch them to malloc: one we never freed is reported.
TEST(WebKitSanitizer, AGLibErrorOfOursNeverFreedIsReported)
{
#ifndef VORLIX_ADDRESS_SANITIZER
    GTEST_SKIP() << "built without the address sanitizer: no leak check to report the leak";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            loseAnError();
            std::exit(0);
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
        "Direct leak of .*Indirect leak of 4321 byte");
}

} // namespace
