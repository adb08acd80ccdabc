// Memory by what is in sight: many browser screens, each on its own page, hold the memory of a
// few, all processes counted (the app's and WebKit's web and network processes): a page out of
// sight is given back and loaded again where it was left when it is seen.
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/web/webkit/WebKitPageView.hpp"
#include "tests/support/SanitizerBuild.hpp"
#include "tests/webkit/WebKitTest.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#ifdef VORLIX_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// The proportional set size of a process in bytes (its share of pages it shares), 0 when gone.
std::size_t proportionalBytes(int pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string name;
    std::size_t kilobytes = 0;
    while (rollup >> name) {
        if (name == "Pss:") {
            rollup >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

// What this process holds that a page may have grown: its live heap where the address
// sanitizer counts it (its quarantine of freed blocks and its shadow are the sanitizer's, not the
// app's), else its proportional set size.
std::size_t ownBytes()
{
#ifdef VORLIX_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    return proportionalBytes(::getpid());
#endif
}

int parentOf(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("PPid:", 0) == 0) {
            return std::stoi(line.substr(5));
        }
    }
    return 0;
}

// Every process below this one (WebKit's web and network processes, its display), together.
std::size_t childProcessesBytes()
{
    const int self = ::getpid();
    std::size_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const int pid = std::stoi(name);
        for (int up = parentOf(pid); up > 1; up = parentOf(up)) {
            if (up == self) {
                total += proportionalBytes(pid);
                break;
            }
        }
    }
    return total;
}

class WebKitMemoryTest : public WebKitTest {
protected:
    // A browser screen on screen, the one before it out of sight, as a navigation stack has them.
    std::shared_ptr<WKWebView> showNewScreen()
    {
        auto view = make<WKWebView>(CGRect{0, 0, 375, 667}, nullptr, std::make_shared<WebKitEngine>());
        view->setNavigationDelegate(navigations);
        if (!screens.empty()) {
            screens.back()->removeFromSuperview();
        }
        window->addSubview(view);
        view->layoutIfNeeded();
        screens.push_back(view);
        return view;
    }
    bool openIn(const std::shared_ptr<WKWebView>& view, const std::string& url)
    {
        const int before = navigations->finished;
        view->load(URLRequest(*URL::fromString(url)));
        return waitUntil([&] { return navigations->finished > before && WebKitEngine::busy() == 0; });
    }

    std::shared_ptr<UIWindow> window = [] {
        auto shown = make<UIWindow>(CGRect{0, 0, 375, 667});
        shown->setHidden(false);
        return shown;
    }();
    std::vector<std::shared_ptr<WKWebView>> screens;
};

// Counted: WebKit's processes, and what this process grew by (ownBytes).
TEST_F(WebKitMemoryTest, FortyScreensThatEachFollowedALinkHoldTheMemoryOfAFew)
{
    const std::size_t before = ownBytes();
    for (int i = 0; i < 40; ++i) {
        const std::string page = "http://site" + std::to_string(i) + ".test/";
        web().answer(page + "a.html", "<h1>Screen " + std::to_string(i) + "</h1><a id=next href='b.html'>next</a>" +
                                          std::string(2000, 'x'));
        web().answer(page + "b.html", "<h1>Followed " + std::to_string(i) + "</h1><div style='height:3000px'></div>");
        auto view = showNewScreen();
        ASSERT_TRUE(openIn(view, page + "a.html")) << i;
        const int before = navigations->finished;
        view->evaluateJavaScript("document.getElementById('next').click()");
        ASSERT_TRUE(waitUntil([&] { return navigations->finished > before && WebKitEngine::busy() == 0; })) << i;
        if (i == 0) {
            view->layoutIfNeeded();
            view->scrollView()->setContentOffset({0, 1000});
            ASSERT_TRUE(waitUntil([&] { return WebKitEngine::busy() == 0; }));
        }
    }
    std::size_t live = 0;
    for (const auto& view : screens) {
        const auto engine = WebKitEngine::of(*view);
        live += engine->holdsPage();
        // A screen that gave its page back keeps its last picture, at a pixel a point.
        const auto& picture = engine->picture();
        EXPECT_TRUE(engine->holdsPage() || (picture && picture->pixelWidth() <= 375)) << (picture ? picture->pixelWidth() : 0);
    }
    EXPECT_LE(live, WebKitEngine::kLivePages);
    const std::size_t webkit = childProcessesBytes();
    const std::size_t after = ownBytes();
    const std::size_t grown = after - std::min(before, after);
    std::fprintf(stderr, "40 screens: WebKit's processes %zu MB, this process grew by %zu MB\n", webkit >> 20, grown >> 20);
    EXPECT_LT(webkit + grown, std::size_t(600) << 20);

    // The first screen, seen again, shows its last picture until its page is back, loaded
    // again and scrolled where it was left.
    auto first = screens.front();
    EXPECT_FALSE(WebKitEngine::of(*first)->holdsPage());
    screens.back()->removeFromSuperview();
    window->addSubview(first);
    window->layoutIfNeeded();
    EXPECT_TRUE(WebKitEngine::of(*first)->picture()) << "a white screen while its page comes back";
    std::optional<Json> place;
    ASSERT_TRUE(waitUntil([&] {
        bool answered = false;
        first->evaluateJavaScript("location.pathname + ' ' + scrollY", [&](std::optional<Json> value, std::optional<NSError>) {
            answered = true;
            place = value;
        });
        waitUntil([&] { return answered; });
        return place && place->asString() && *place->asString() == "/b.html 1000";
    })) << (place ? place->dump() : "nothing");
}

TEST_F(WebKitMemoryTest, TenScreensOfLongArticlesReadToTheirEndHoldTheMemoryOfAFew)
{
    std::string article = "<html><body>";
    for (int paragraph = 1; article.size() < 1024 * 1024; ++paragraph) {
        article += "<p>Paragraph " + std::to_string(paragraph) +
                   " of a long article, with words enough to wrap over several lines of the page.</p>";
    }
    article += "</body></html>";
    const std::size_t before = ownBytes();
    for (int i = 0; i < 10; ++i) {
        const std::string page = "http://long" + std::to_string(i) + ".test/article.html";
        web().answer(page, article);
        auto view = showNewScreen();
        ASSERT_TRUE(openIn(view, page)) << i;
        // Read to its end, as a reader would scroll.
        view->layoutIfNeeded();
        view->scrollView()->setContentOffset(view->scrollView()->maximumContentOffset());
        ASSERT_TRUE(waitUntil([&] { return WebKitEngine::busy() == 0; }));
    }
    const std::size_t webkit = childProcessesBytes();
    const std::size_t after = ownBytes();
    const std::size_t grown = after - std::min(before, after);
    std::fprintf(stderr, "10 long articles: WebKit's processes %zu MB, this process grew by %zu MB\n", webkit >> 20,
                 grown >> 20);
    EXPECT_LT(webkit + grown, std::size_t(800) << 20);
}

} // namespace
