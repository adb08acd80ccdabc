// The in-app browser as a person meets it, from the Me tab: the peer's test page and a page it
// links to; back (Escape in the window) goes one page at a time, each page where it was left,
// before it leaves the browser; a link to a local file keeps the page and says it cannot open.
// The picture after each step shows the page drawn: scrolled to the end of a long page, and come
// back to it.
#include "app/resources/R.hpp"
#include "devserver/http/Answer.hpp"
#include "platform/device/ScriptedWebEngine.hpp"
#include "platform/device/WKWebView.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

    // The dark pixels (text) of the last step's picture inside the web view on screen: a page
    // drawn shows its text there, one whose rows are not yet drawn is white.
    std::size_t textPixelsOfThePage() const
    {
        auto window = UIApplication::shared().keyWindow();
        const auto webs = findAll<WKWebView>(window, [](const WKWebView& web) { return !web.isHidden(); });
        const auto picture = UIImage::fromFile(journey->pictures().back());
        if (webs.size() != 1 || !picture) {
            return 0;
        }
        const double scale = DeviceProfile::current().scale;
        const CGRect page = webs.front()->convertRect(webs.front()->bounds(), window.get());
        const int bottom = std::min(picture->pixelHeight(), static_cast<int>(page.maxY() * scale));
        const int right = std::min(picture->pixelWidth(), static_cast<int>(page.maxX() * scale));
        std::size_t dark = 0;
        for (int y = static_cast<int>(page.minY() * scale); y < bottom; ++y) {
            for (int x = static_cast<int>(page.minX() * scale); x < right; ++x) {
                const UIColor seen = picture->colorAt(x, y);
                dark += seen.redComponent() < 0.4 && seen.greenComponent() < 0.4 && seen.blueComponent() < 0.4 ? 1 : 0;
            }
        }
        return dark;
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

// A long page scrolled to its end, then left by a link and come back to: the picture of each
// step shows the page's text where it is (the rows in sight are drawn before the step ends), not
// a white page drawn a moment later.
TEST_F(BrowserJourney, ALongPageShowsItsTextWhereItIsScrolledToAndWhenComeBackTo)
{
    std::string about = "<title>About Us</title><h1>About Us</h1>";
    for (int i = 1; i <= 120; ++i) {
        about += "<p>Paragraph " + std::to_string(i) + " of a long page about us</p>";
    }
    about += "<p><a href=\"/statement/Privacy-Policy.html\">Privacy Policy</a></p>";
    server->script("GET", "/statement/about-us.html", Answer::raw(200, about));
    // A picture has a thousand dark pixels and more where a few lines of text are drawn.
    constexpr std::size_t someText = 1000;

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_TRUE(journey->scrollTo("H5 test page")) << journey->describe();
    ASSERT_TRUE(journey->tap("H5 test page"));
    ASSERT_TRUE(journey->tap("About Us")) << journey->describe();
    EXPECT_GT(textPixelsOfThePage(), someText) << "the top of the page, drawn";

    ASSERT_TRUE(journey->scrollTo("Paragraph 118 of a long page about us")) << journey->describe();
    EXPECT_GT(textPixelsOfThePage(), someText) << "the end of the page, drawn: " << journey->pictures().back();

    ASSERT_TRUE(journey->tap("Privacy Policy"));
    EXPECT_FALSE(journey->shows("Paragraph 118 of a long page about us")) << journey->describe();
    ASSERT_TRUE(journey->back());
    EXPECT_TRUE(journey->shows("Paragraph 118 of a long page about us")) << "where it was left; " << journey->describe();
    EXPECT_GT(textPixelsOfThePage(), someText) << "come back to, drawn: " << journey->pictures().back();
}

} // namespace
