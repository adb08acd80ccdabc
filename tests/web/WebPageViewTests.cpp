#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/web/DrawingScriptedEngine.hpp"

#include <memory>
#include <stdexcept>

namespace {

using WebPageViewTest = PlatformTest;

// Whatever the engine, the page view it makes lies in the web view's scroll view, whose content
// is the page's document: scrolling shows the page there, and the page moving by itself or
// growing moves the scroll view with it.
TEST_F(WebPageViewTest, TheEnginesPageViewScrollsWithTheWebViewsScrollView)
{
    auto engine = std::make_shared<DrawingScriptedEngine>();
    auto web = make<WKWebView>(CGRect{0, 0, 375, 667}, nullptr, engine);
    auto page = engine->view;
    EXPECT_EQ(engine->pageViewsMade, 1);
    ASSERT_EQ(web->pageView(), page);
    EXPECT_EQ(page->superview(), web->scrollView());

    web->layoutIfNeeded();
    EXPECT_EQ(web->scrollView()->contentSize(), (CGSize{375, 3000}));
    ASSERT_FALSE(page->shown.empty());
    EXPECT_EQ(page->shown.back(), (CGRect{0, 0, 375, 667}));

    web->scrollView()->setContentOffset({0, 500});
    EXPECT_EQ(page->shown.back(), (CGRect{0, 500, 375, 667}));

    page->pageScrolled(CGPoint{0, 9000}); // beyond the document's end: its end
    EXPECT_EQ(web->scrollView()->contentOffset(), (CGPoint{0, 3000 - 667}));
    EXPECT_EQ(page->shown.back(), (CGRect{0, 3000 - 667, 375, 667}));

    page->document.height = 5000;
    page->sizeChanged();
    web->layoutIfNeeded();
    EXPECT_EQ(web->scrollView()->contentSize(), (CGSize{375, 5000}));
}

// An engine that draws nothing (the scripted one) has no page view.
TEST_F(WebPageViewTest, AnEngineThatDrawsNothingHasNoPageView)
{
    auto web = make<WKWebView>(CGRect{0, 0, 375, 667}, nullptr, std::make_shared<ScriptedWebEngine>());
    EXPECT_EQ(web->pageView(), nullptr);
    web->layoutIfNeeded();
    EXPECT_EQ(web->scrollView()->frame(), web->bounds());
}

// The launcher chooses the engine: with no maker set, or one that makes nothing, a web view made
// without an engine is refused at its making, never given a stand-in; one given an engine is
// made all the same.
TEST_F(WebPageViewTest, AWebViewWithNoEngineToMakeItWithIsRefused)
{
    const auto before = WKWebView::engineMaker();
    for (const auto& maker : {WKWebView::EngineMaker(), WKWebView::EngineMaker([] { return nullptr; })}) {
        WKWebView::setEngineMaker(maker);
        EXPECT_THROW(make<WKWebView>(), std::logic_error);
        EXPECT_TRUE(make<WKWebView>(CGRect{}, nullptr, std::make_shared<ScriptedWebEngine>()));
    }
    WKWebView::setEngineMaker(before);
    EXPECT_TRUE(ScriptedWebEngine::of(*make<WKWebView>())) << "the program's maker is back";
}

} // namespace
