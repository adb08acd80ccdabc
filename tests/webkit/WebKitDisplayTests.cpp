// The display web pages are drawn on is the app's alone: an X server another program starts and
// ends takes no page from it.
#include "platform/ui/core/UIImage.hpp"
#include "tests/webkit/WebKitTest.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The display the program was given, before WebKit's loop made one of its own.
const std::string displayGiven = [] {
    const char* display = std::getenv("DISPLAY");
    return std::string(display ? display : "");
}();

using WebKitDisplayTest = WebKitTest;

// Another program's X server, in a network namespace of its own, cannot see that a display number
// is taken: starting on it, it replaces the number's socket file in the shared /tmp/.X11-unix,
// and ending, removes it. A web process started after that must still draw its page.
TEST_F(WebKitDisplayTest, AnXServerAnotherProgramStartsAndEndsTakesNoPageFromTheApp)
{
    const char* display = std::getenv("DISPLAY");
    if (display && display != displayGiven && display[0] == ':') {
        std::error_code ignored;
        std::filesystem::remove(std::string("/tmp/.X11-unix/X") + (display + 1), ignored);
    }
    web().answer("http://public.test/after-x.html",
                 "<html><body style='margin:0;background:rgb(0,0,255)'><p>drawn</p></body></html>");
    ASSERT_TRUE(open("http://public.test/after-x.html"));
    ASSERT_TRUE(waitUntil([&] {
        const auto& picture = engine->picture();
        if (!picture) {
            return false;
        }
        const UIColor middle = picture->colorAt(picture->pixelWidth() / 2, picture->pixelHeight() / 2);
        return middle.blueComponent() > 0.9 && middle.redComponent() < 0.1;
    }));
}

} // namespace
