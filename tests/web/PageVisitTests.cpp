// A page's visit as its pictures arrive: the page process's work over the whole visit stays
// within its budget however a server drips pictures, an ordinary page of many pictures is laid
// out a bounded number of times, and a picture whose box the page gave is drawn into it without
// a new layout, where a new layout would have put it.
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/HTMLDocument.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/PageLimits.hpp"
#include "platform/web/PageProcess.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/support/PageScreen.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"
#include "tests/web/RepeatedText.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

class PageVisitTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        visit_.emplace(kRealTimeBound);
        screen = visit_->screen;
        page = visit_->page;
    }

    // Sends the page and waits until it is laid out and nothing is left to send or answer.
    void show(const std::string& html) { ASSERT_TRUE(visit_->show(html)); }
    bool settle() { return visit_->settle(); }
    bool answerOne(const std::shared_ptr<UIImage>& image) { return visit_->answerOne(image); }
    std::size_t answered() const { return visit_->answered; }
    double helperSeconds() const
    {
        EXPECT_TRUE(page->process()) << "the page has its process";
        return visit_->helperSeconds();
    }
    // Pixels of the screen drawn in this colour, near enough.
    int pixelsOf(const UIColor& color) const
    {
        const auto drawn = graphics::renderView(*screen, 1);
        int count = 0;
        for (int y = 0; y < 700; ++y) {
            for (int x = 0; x < 375; ++x) {
                const UIColor seen = drawn->colorAt(x, y);
                count += std::abs(seen.redComponent() - color.redComponent()) < 0.1 &&
                         std::abs(seen.greenComponent() - color.greenComponent()) < 0.1 &&
                         std::abs(seen.blueComponent() - color.blueComponent()) < 0.1 && seen.alphaComponent() > 0.9;
            }
        }
        return count;
    }

    std::shared_ptr<UIView> screen;
    std::shared_ptr<HTMLPageView> page;

private:
    std::optional<PageScreen> visit_;
};

// A server that sends a costly page's pictures one by one, each after the page has settled from
// the one before, once kept its page process busy a layout per picture. The page asks for as many
// pictures as a page may, each a layout and its rows drawn again, more than the budget holds in
// any build: they are sent until the visit has passed its budget, and those after it change
// nothing.
TEST_F(PageVisitTest, PicturesDrippingOnACostlyPageKeepItsProcessWithinTheVisitsBudget)
{
    show("<p>warm</p>");
    const pid_t helper = page->process()->pid();
    ASSERT_GT(helper, 0);
    const double before = helperSeconds();
    // Its layout (and a screenful of rows) took 0.3 to 0.7 s of the sanitizer build's processor
    // time; sixty pictures, each a layout, took 19 s.
    std::string html = "<p>" + times(36000, "a\xCC\x81") + "</p>";
    for (std::size_t i = 0; i < HTMLPageView::maxPictures; ++i) {
        html += "<img src=\"drip" + std::to_string(i) + ".png\">";
    }
    show(html);
    const double oneRequest = helperSeconds() - before;
    const auto picture = UIImage::filled(UIColor(0, 0.5, 0), {40, 30}, 1);
    // Until the visit has passed its budget.
    bool more = true;
    while (helperSeconds() - before <= pageVisitCpuSeconds && (more = answerOne(picture))) {
        ASSERT_TRUE(settle());
    }
    ASSERT_TRUE(more) << "the budget was reached before the last picture";
    const unsigned layoutsWithin = page->layouts();
    const std::size_t within = answered();
    while (answerOne(picture)) {
        ASSERT_TRUE(settle());
    }
    ASSERT_EQ(page->process()->pid(), helper) << "the same process all along, never ended for overrunning";
    EXPECT_TRUE(page->whole());
    const double visit = helperSeconds() - before;
    std::printf("the page process's processor time over the visit: %.2f s (its first layout and rows %.2f s), "
                "%u layouts for %zu pictures within the budget, %u after %zu more\n",
                visit, oneRequest, layoutsWithin, within, page->layouts() - layoutsWithin, answered() - within);
    EXPECT_GT(answered(), within) << "pictures came after the budget";
    // The budget, the layout that began before it ran out and its rows, and the pictures' small
    // answers after it.
    EXPECT_LE(visit, pageVisitCpuSeconds + 2 * oneRequest + 1);
    // Past it, the pictures lay the page out no more (one asked as it ran out aside).
    EXPECT_LE(page->layouts(), layoutsWithin + 1);
}

// An ordinary page of 200 small pictures, each arriving in a turn of its own: pictures the page
// gave their boxes are drawn into them with no layout, and pictures that take their size from
// themselves arriving together are laid out together.
TEST_F(PageVisitTest, AnOrdinaryPageOfManyPicturesIsLaidOutABoundedNumberOfTimes)
{
    const struct {
        const char* name;
        const char* size;
        bool together;     // every picture delivered in one turn, else one a turn
        unsigned layouts;  // at most, the first one's included
    } cases[] = {
        {"boxes given, one a turn", " width=\"24\" height=\"24\"", false, 1},
        {"no boxes, all in one turn", "", true, 2},
    };
    const auto picture = UIImage::filled(UIColor(0, 0, 1), {24, 24}, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string html = "<h1>Pictures</h1>";
        for (int i = 0; i < 200; ++i) {
            html += "<div><img src=\"" + std::string(c.name).substr(0, 2) + std::to_string(i) + ".png\"" + c.size +
                    "> Item " + std::to_string(i) + "</div>";
        }
        show(html);
        EXPECT_EQ(pixelsOf(UIColor(0, 0, 1)), 0);
        int delivered = 0;
        if (c.together) {
            while (answerOne(picture)) {
                ++delivered;
            }
        }
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                if (!c.together && answerOne(picture)) {
                    ++delivered;
                }
                screen->layoutIfNeeded();
                return delivered == 200 && PageProcess::requestsInFlight() == 0;
            },
            kRealTimeBound));
        EXPECT_LE(page->layouts(), c.layouts);
        EXPECT_TRUE(page->whole());
        // The finished picture: the screenful of pictures drawn (some twenty of them).
        EXPECT_GE(pixelsOf(UIColor(0, 0, 1)), 15 * 24 * 24);
    }
}

// Where the page process draws a picture without a new layout is where a new layout puts it,
// in the shapes a page gives its pictures; a picture that takes its size from itself, or one a
// list's marker shows, asks for the layout.
TEST_F(PageVisitTest, APictureWhoseBoxThePageGaveIsDrawnWhereALayoutWouldPutIt)
{
    std::map<std::string, std::shared_ptr<UIImage>> arrived;
    HTMLPagePictures pictures;
    pictures.picture = [&](const URL& address) -> std::shared_ptr<UIImage> {
        auto found = arrived.find(address.absoluteString());
        return found != arrived.end() ? found->second : nullptr;
    };
    const auto picture = UIImage::filled(UIColor(1, 0, 0), {90, 70}, 1);
    const struct {
        const char* name;
        const char* html;
        bool needsLayout;
    } cases[] = {
        {"attributes", R"html(<p>Text <img src="p.png" width="30" height="20"> text</p>)html", false},
        {"style, in a table cell",
         R"html(<table><tr><td>a</td><td><img src="p.png" style="width:40px;height:10px"></td></tr></table><p>after</p>)html", false},
        {"floated, a percentage wide", R"html(<div style="width:200px"><img src="p.png" style="float:right;width:50%;height:30px">words</div>)html", false},
        {"twice, the same address", R"html(<img src="p.png" width=10 height=10><br><img src="p.png" width=20 height=20>)html", false},
        {"a width alone", R"html(<img src="p.png" width="30"><p>after</p>)html", true},
        {"no size", R"html(<img src="p.png"><p>after</p>)html", true},
        {"a list's marker", R"html(<ul style="list-style-image:url(p.png)"><li>item</li></ul>)html", true},
    };
    const std::string address = "https://pages.example/p.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        arrived.clear();
        HTMLDocument document(c.html, URL::fromString("https://pages.example/a.html"), pictures);
        const CGSize before = document.layout({320, 600});
        arrived[address] = picture;
        const auto places = document.placesOf({address});
        EXPECT_EQ(places.needsLayout, c.needsLayout);
        if (c.needsLayout) {
            continue;
        }
        ASSERT_FALSE(places.boxes.empty());
        EXPECT_EQ(document.layout({320, 600}), before) << "the picture moved nothing";
        const auto after = document.placesOf({address});
        ASSERT_EQ(after.boxes.size(), places.boxes.size());
        for (std::size_t i = 0; i < places.boxes.size(); ++i) {
            EXPECT_EQ(after.boxes[i], places.boxes[i]);
        }
        // And it is drawn there.
        const CGRect box = places.boxes.front();
        const auto drawn = graphics::renderImage({320, before.height}, 1, [&](CGContext& context) {
            document.draw(context, {0, 0, 320, before.height});
        });
        const UIColor seen = drawn->colorAt(static_cast<int>(box.midX()), static_cast<int>(box.midY()));
        EXPECT_GT(seen.redComponent(), 0.9);
        EXPECT_LT(seen.greenComponent(), 0.1);
    }
    // A background is drawn wherever its element reaches: the whole page is drawn again.
    arrived.clear();
    HTMLDocument document(R"html(<div style="height:50px;background:url(p.png)">box</div>)html",
                          URL::fromString("https://pages.example/a.html"), pictures);
    const CGSize size = document.layout({320, 600});
    const auto places = document.placesOf({address});
    EXPECT_FALSE(places.needsLayout);
    ASSERT_EQ(places.boxes.size(), 1u);
    EXPECT_EQ(places.boxes.front(), (CGRect{{0, 0}, size}));
}

} // namespace
