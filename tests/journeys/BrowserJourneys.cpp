// The in-app browser as a person meets it, from the Me tab: the peer's test page and a page it
// links to; back (Escape in the window) goes one page at a time, each page where it was left,
// before it leaves the browser; a link to a local file keeps the page and says it cannot open.
#include "app/resources/R.hpp"
#include "devserver/http/Answer.hpp"
#include "platform/device/ScriptedWebEngine.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The browser fetches its pages, as in vorlix.
class BrowserJourney : public AccountJourney {
protected:
    void SetUp() override
    {
        ScriptedWebEngine::setFetchesPages(true);
        AccountJourney::SetUp();
    }
    void TearDown() override
    {
        AccountJourney::TearDown();
        ScriptedWebEngine::setFetchesPages(false);
    }
};

TEST_F(BrowserJourney, BackGoesAPageAtATimeToWhereItWasLeftAndAFileLinkKeepsThePage)
{
    // About Us, longer than the screen, with its links at the end.
    std::string about = "<title>About Us</title><h1>About Us</h1>";
    for (int i = 1; i <= 40; ++i) {
        about += "<p>Paragraph " + std::to_string(i) + "</p>";
    }
    about += "<p><a href=\"/statement/Privacy-Policy.html\">Privacy Policy</a></p>"
             "<p><a href=\"file:///etc/hostname\">A local file</a></p>";
    server->script("GET", "/statement/about-us.html", Answer::raw(200, about));

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_TRUE(journey->scrollTo("H5 test page")) << journey->describe();
    ASSERT_TRUE(journey->tap("H5 test page"));
    ASSERT_TRUE(journey->tap("About Us")) << journey->describe();
    EXPECT_TRUE(journey->shows("Paragraph 1")) << journey->describe();
    EXPECT_FALSE(journey->shows("A local file")) << "below the screen at first";

    ASSERT_TRUE(journey->scrollTo("A local file")) << journey->describe();
    ASSERT_TRUE(journey->tap("A local file"));
    EXPECT_TRUE(journey->saw(RS::link_Cannot_Open())) << journey->describe();
    EXPECT_TRUE(journey->shows("A local file")) << "the page stays; " << journey->describe();
    EXPECT_FALSE(journey->shows(RS::load_Tip_NetError())) << journey->describe();

    ASSERT_TRUE(journey->tap("Privacy Policy"));
    EXPECT_FALSE(journey->shows("A local file")) << journey->describe();
    ASSERT_TRUE(journey->back());
    EXPECT_TRUE(journey->shows("A local file")) << "About Us where it was left; " << journey->describe();
    EXPECT_FALSE(journey->shows("Paragraph 1")) << journey->describe();
    ASSERT_TRUE(journey->back());
    EXPECT_TRUE(journey->shows("Card progress: Virtual card")) << "the test page; " << journey->describe();
    ASSERT_TRUE(journey->back());
    EXPECT_TRUE(journey->shows("H5 test page")) << "the Me tab; " << journey->describe();
    EXPECT_FALSE(journey->shows("Card progress: Virtual card")) << journey->describe();
}

} // namespace
