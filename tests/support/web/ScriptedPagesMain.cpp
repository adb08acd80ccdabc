// The main of the test programs whose web pages the tests play: every web view made without an
// engine gets a scripted one (ScriptedWebEngine.hpp), as the launcher gives the running app's
// WebKit's. A test that wants WebKit's sets that maker for its own time (RealPages.hpp).
#include "platform/web/ScriptedWebEngine.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ScriptedWebEngine::useForEveryWebView();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
