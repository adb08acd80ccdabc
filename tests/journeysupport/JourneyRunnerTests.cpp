// The journey runner on a small app of its own: taps by text, typing by placeholder and by
// label through the field's filter, waiting out timers, numbered pictures, and the failures a
// journey must report (a text not on screen, an app that never becomes idle), and a web page's
// texts and links.
#include "journey/JourneyRunner.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/WKNavigation.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/webkit/WebKitEngine.hpp"
#include "platform/web/webkit/WebKitLoop.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

namespace {

class DigitsOnly : public UITextFieldDelegate {
public:
    std::optional<bool> textField(UITextField&, NSRange, const std::string& replacement) override
    {
        return std::all_of(replacement.begin(), replacement.end(), [](unsigned char c) { return std::isdigit(c); });
    }
};

class JourneyRunnerTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        auto first = make<UIViewController>();
        const auto& view = first->view();
        view->setBackgroundColor(UIColor::white());
        auto next = make<UIButton>(CGRect{20, 120, 200, 44});
        next->setTitle("Next", UIControlState::normal);
        next->setTitleColor(UIColor::black(), UIControlState::normal);
        next->addAction(UIControlEvents::touchUpInside, [this](UIControl&) {
            auto second = make<UIViewController>();
            second->view()->setBackgroundColor(UIColor::white());
            auto label = make<UILabel>(CGRect{20, 120, 300, 30});
            label->setText("Second page");
            second->view()->addSubview(label);
            // The page finishes loading a moment later.
            Timer::scheduledTimer(2.0, false, [label](Timer&) { label->setText("Loaded"); });
            navigation->pushViewController(second, true);
        });
        amount = make<UITextField>(CGRect{20, 200, 300, 40});
        amount->setPlaceholder("Amount");
        amount->setDelegate(digits);
        auto caption = make<UILabel>(CGRect{20, 260, 300, 20});
        caption->setText("Name");
        name = make<UITextField>(CGRect{20, 290, 300, 40});
        for (const auto& v : std::initializer_list<std::shared_ptr<UIView>>{next, amount, caption, name}) {
            view->addSubview(v);
        }
        navigation = make<UINavigationController>(first);
        window = make<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        folder = home() / "journey";
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UITextField> amount;
    std::shared_ptr<UITextField> name;
    std::shared_ptr<DigitsOnly> digits = std::make_shared<DigitsOnly>();
    std::filesystem::path folder;
};

TEST_F(JourneyRunnerTest, WalksByWhatIsOnScreenAndPicturesEveryStep)
{
    JourneyRunner journey(folder, journey_probes::mainQueue());
    ASSERT_TRUE(journey.type("12ab3", "Amount"));
    EXPECT_EQ(amount->text(), "123") << "the field's filter applies";
    ASSERT_TRUE(journey.type("Ann", "Name"));
    EXPECT_EQ(name->text(), "Ann") << "the field after the label";

    ASSERT_TRUE(journey.tap("Next"));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(journey.shows("Loaded")) << "the step waited for the page's timer; " << journey.describe();
    EXPECT_TRUE(journey.saw("Second page")) << "what showed on the way counts as seen";
    EXPECT_FALSE(journey.shows("Second page"));

    std::vector<std::string> names;
    for (const auto& picture : journey.pictures()) {
        EXPECT_TRUE(std::filesystem::exists(picture));
        names.push_back(picture.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"01-type-into-Amount.png", "02-type-into-Name.png", "03-tap-Next.png"}));
}

// The addresses a web view's navigations asked the policy for; it allows the first (the page
// itself) and cancels the others, so that nothing is asked of the network.
class AskedAddresses : public WKNavigationDelegate {
public:
    void decidePolicyFor(WKWebView&, const WKNavigationAction& action,
                         std::function<void(WKNavigationActionPolicy)> decisionHandler) override
    {
        asked.push_back(action.request.url ? action.request.url->absoluteString() : std::string());
        decisionHandler(asked.size() == 1 ? WKNavigationActionPolicy::allow : WKNavigationActionPolicy::cancel);
    }
    std::vector<std::string> asked;
};

// A web page's texts (WebKit's, as in vorlix) are on screen as any others, in reading order: a
// journey expects them once the page is drawn, and taps a link by its text, which the page
// follows.
TEST_F(JourneyRunnerTest, APagesTextsAreReadAndItsLinksTapped)
{
    WebKitLoop::keepDataInMemoryForTesting();
    auto web = make<WKWebView>(window->bounds(), nullptr, std::make_shared<WebKitEngine>());
    auto addresses = std::make_shared<AskedAddresses>();
    web->setNavigationDelegate(addresses);
    navigation->topViewController()->view()->addSubview(web);
    web->loadHTMLString("<h1>Card progress</h1><ol><li>Applied <span>Completed</span></li></ol>"
                        "<p><a href=\"next.html\">Next step</a></p>",
                        URL::fromString("http://127.0.0.1:18080/steps/"));
    JourneyRunner journey(folder, journey_probes::app());
    ASSERT_TRUE(journey.waitUntilIdle());
    EXPECT_TRUE(journey.shows("Completed")) << journey.describe();
    const auto texts = journey.visibleTexts();
    const auto at = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
    EXPECT_LT(at("Card progress"), at("Applied"));
    EXPECT_LT(at("Applied"), at("Completed"));
    EXPECT_LT(at("Completed"), at("Next step"));
    EXPECT_LT(at("Next step"), static_cast<std::ptrdiff_t>(texts.size()));

    ASSERT_TRUE(journey.tap("Next step"));
    const std::string next = "http://127.0.0.1:18080/steps/next.html";
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !addresses->asked.empty() && addresses->asked.back() == next; },
                                         kRealTimeBound))
        << ::testing::PrintToString(addresses->asked);
}

// A page runs on its own time, which the app's clock does not move: what its timer shows a
// moment later a journey still sees, and a text that never comes fails after a bounded wait.
TEST_F(JourneyRunnerTest, APagesTextThatComesOnItsOwnTimeIsWaitedFor)
{
    WebKitLoop::keepDataInMemoryForTesting();
    auto web = make<WKWebView>(window->bounds(), nullptr, std::make_shared<WebKitEngine>());
    navigation->topViewController()->view()->addSubview(web);
    web->loadHTMLString("<p id=late>Loading</p>"
                        "<script>setTimeout(() => { document.getElementById('late').textContent = 'Ready'; }, 3000);</script>",
                        URL::fromString("http://127.0.0.1:18080/late/"));
    JourneyRunner journey(folder, journey_probes::app());
    ASSERT_TRUE(journey.waitUntilIdle());
    EXPECT_TRUE(journey.waitToSee("Ready")) << journey.describe();
    EXPECT_FALSE(journey.waitToSee("Never shown"));
}

// Typing into a page's field is done once the field shows it: a field the page lets take text
// only a moment after it is shown is typed into then, and typing the page takes long to show (it
// holds itself a while at the first) is typed once; the field is cleared and typed into again, by
// its placeholder as well. A form's button is tapped by its label, and
// a list's shown option and a field's typed value are read as the page shows them.
TEST_F(JourneyRunnerTest, APagesFieldTakesTheTypingAndItsButtonIsTappedByItsLabel)
{
    WebKitLoop::keepDataInMemoryForTesting();
    auto web = make<WKWebView>(window->bounds(), nullptr, std::make_shared<WebKitEngine>());
    auto addresses = std::make_shared<AskedAddresses>();
    web->setNavigationDelegate(addresses);
    navigation->topViewController()->view()->addSubview(web);
    web->loadHTMLString("<form action=\"sent.html\"><p><input name=name placeholder=\"Your name\" disabled></p>"
                        "<p><select name=plan><option>Basic</option><option selected>Gold plan</option></select></p>"
                        "<p><input type=submit value=\"Send it\"></p></form>"
                        "<script>const field = document.querySelector('input'); let first = true;"
                        "setTimeout(() => { field.disabled = false; }, 1500);"
                        "field.addEventListener('input', () => { const end = Date.now() + (first ? 3000 : 0); first = false;"
                        " while (Date.now() < end); });</script>",
                        URL::fromString("http://127.0.0.1:18080/form/"));
    JourneyRunner journey(folder, journey_probes::app());
    ASSERT_TRUE(journey.waitUntilIdle());
    EXPECT_TRUE(journey.shows("Gold plan")) << journey.describe();
    ASSERT_TRUE(journey.type("Ann", "Your name"));
    EXPECT_TRUE(journey.shows("Ann")) << journey.describe();
    ASSERT_TRUE(journey.clear("Your name"));
    EXPECT_FALSE(journey.shows("Ann")) << journey.describe();
    ASSERT_TRUE(journey.type("Bo", "Your name"));

    ASSERT_TRUE(journey.tap("Send it"));
    const std::string sent = "http://127.0.0.1:18080/form/sent.html?name=Bo&plan=Gold+plan";
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !addresses->asked.empty() && addresses->asked.back() == sent; },
                                         kRealTimeBound))
        << ::testing::PrintToString(addresses->asked);
}

TEST_F(JourneyRunnerTest, ATextThatIsNotOnScreenFailsWithWhatIs)
{
    JourneyRunner journey(folder, journey_probes::mainQueue());
    auto tapped = journey.tap("Sign in");
    ASSERT_FALSE(tapped);
    EXPECT_NE(std::string(tapped.message()).find("no text \"Sign in\" on screen; shows: Next | Amount | Name"),
              std::string::npos)
        << tapped.message();
    EXPECT_FALSE(journey.type("x", "E-mail"));
    EXPECT_TRUE(journey.pictures().empty());
}

TEST_F(JourneyRunnerTest, AnAppThatNeverSettlesFailsNamingWhatKeptItBusy)
{
    JourneyRunner journey(folder, [] { return std::optional<std::string>("an HTTP request in flight: POST /user/auth/login"); });
    journey.setIdleLimit(0.05);
    auto tapped = journey.tap("Next");
    ASSERT_FALSE(tapped);
    EXPECT_NE(std::string(tapped.message()).find("still busy after 0.05 s: an HTTP request in flight: POST /user/auth/login"),
              std::string::npos)
        << tapped.message();
}

// A picture on its way to a view (downloaded, not yet decoded and set) keeps the app busy, so a
// step's picture and vorlix's snapshot show it.
TEST_F(JourneyRunnerTest, APictureOnItsWayKeepsTheAppBusy)
{
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    RunLoop::main().runUntilIdle();
    const auto busy = journey_probes::app();
    ASSERT_EQ(busy(), std::nullopt);
    const auto url = *URL::fromString("http://127.0.0.1:9/files/cards/blue.png");
    auto view = make<UIImageView>();
    RemoteImageLoader::shared().setImage(view, url);
    EXPECT_EQ(busy(), "1 picture(s) loading");
    RemoteImageLoader::shared().deliver(url, UIImage::filled(UIColor::white(), {2, 2}, 1));
    EXPECT_EQ(busy(), std::nullopt);
}

// Virtual time stands while real work is under way: a screen's timers count the same however
// long an answer or a picture takes on a loaded machine.
TEST_F(JourneyRunnerTest, TheClockStandsWhileAPictureIsOnItsWay)
{
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    RunLoop::main().runUntilIdle();
    const auto url = *URL::fromString("http://127.0.0.1:9/files/cards/blue.png");
    const auto view = make<UIImageView>();
    RemoteImageLoader::shared().setImage(view, url);
    bool ticked = false;
    Timer::scheduledTimer(1.0, false, [&ticked](Timer&) { ticked = true; });

    // The picture arrives after a few looks at the busy app; the timer is due all along.
    const TimeInterval start = Clock::current().now();
    std::optional<TimeInterval> arrivedAt;
    int looks = 0;
    const auto app = journey_probes::app();
    JourneyRunner journey(folder, [&]() {
        if (++looks == 5) {
            arrivedAt = Clock::current().now();
            EXPECT_FALSE(ticked);
            RemoteImageLoader::shared().deliver(url, UIImage::filled(UIColor::white(), {2, 2}, 1));
        }
        return app();
    });
    ASSERT_TRUE(journey.tap("Next")) << "the app settles once the picture is in";
    ASSERT_TRUE(arrivedAt.has_value());
    EXPECT_EQ(*arrivedAt, start) << "no virtual time passed while the picture was on its way";
    EXPECT_TRUE(ticked) << "then the timer ran";
}

// A step's picture waits for the remote pictures the step asked for: a new text on screen while
// an icon is still on its way (downloaded, not yet decoded and set) is not the step's result yet.
TEST_F(JourneyRunnerTest, AStepsPictureWaitsForAPictureOnItsWay)
{
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    const auto url = *URL::fromString("http://127.0.0.1:9/files/assets/EUR.png");
    const auto icon = make<UIImageView>(CGRect{20, 400, 100, 100});
    const auto caption = make<UILabel>(CGRect{20, 520, 300, 30});
    const auto show = make<UIButton>(CGRect{20, 340, 200, 44});
    show->setTitle("Show", UIControlState::normal);
    show->setTitleColor(UIColor::black(), UIControlState::normal);
    show->addAction(UIControlEvents::touchUpInside, [&](UIControl&) {
        caption->setText("EUR");
        RemoteImageLoader::shared().setImage(icon, url);
    });
    for (const auto& v : std::initializer_list<std::shared_ptr<UIView>>{icon, caption, show}) {
        navigation->viewControllers().front()->view()->addSubview(v);
    }
    RunLoop::main().runUntilIdle();

    // The picture arrives after a few looks at the busy app, the caption already on screen.
    int looks = 0;
    const auto app = journey_probes::app();
    JourneyRunner journey(folder, [&]() {
        if (RemoteImageLoader::shared().loadsInFlight() != 0 && ++looks == 3) {
            RemoteImageLoader::shared().deliver(url, UIImage::filled(UIColor::red(), {100, 100}, 1));
        }
        return app();
    });
    ASSERT_TRUE(journey.tap("Show"));
    ASSERT_EQ(looks, 3);
    ASSERT_EQ(journey.pictures().size(), 1u);
    const auto picture = UIImage::fromFile(journey.pictures().front());
    ASSERT_TRUE(picture);
    const double scale = picture->pixelWidth() / window->bounds().width();
    const CGRect shown = frameInWindow(*icon);
    EXPECT_EQ(picture->colorAt(static_cast<int>(shown.midX() * scale), static_cast<int>(shown.midY() * scale)), UIColor::red())
        << "the icon is in the step's picture";
}

// Each step takes a person's second before it acts: two alike steps happen at two moments, a
// countdown a step starts shows its first figure in that step and counts on with the steps
// after, and waitFor lets more time pass, every tick on the way.
TEST_F(JourneyRunnerTest, EachStepTakesAPersonsSecondBeforeItActs)
{
    std::vector<TimeInterval> tappedAt;
    std::shared_ptr<Timer> countdown;
    auto left = make<UILabel>(CGRect{20, 400, 100, 30});
    auto start = make<UIButton>(CGRect{20, 340, 200, 44});
    start->setTitle("Start", UIControlState::normal);
    start->addAction(UIControlEvents::touchUpInside, [&tappedAt, &countdown, left](UIControl&) {
        tappedAt.push_back(Clock::current().now());
        if (!countdown) {
            left->setText("60s");
            countdown = Timer::scheduledTimer(1.0, true, [left, seconds = 60](Timer&) mutable {
                left->setText(std::to_string(--seconds) + "s");
            });
        }
    });
    navigation->topViewController()->view()->addSubview(start);
    navigation->topViewController()->view()->addSubview(left);

    JourneyRunner journey(folder, journey_probes::app());
    const TimeInterval begin = Clock::current().now();
    ASSERT_TRUE(journey.tap("Start"));
    EXPECT_TRUE(journey.shows("60s")) << "the step's second went before it acted; " << journey.describe();
    ASSERT_TRUE(journey.tap("Start"));
    EXPECT_TRUE(journey.shows("59s")) << journey.describe();
    ASSERT_EQ(tappedAt.size(), 2u);
    EXPECT_DOUBLE_EQ(tappedAt[0], begin + 1);
    EXPECT_DOUBLE_EQ(tappedAt[1], begin + 2) << "two alike taps, two moments";

    ASSERT_TRUE(journey.waitFor(10));
    EXPECT_TRUE(journey.shows("48s")) << "the wait's own second and ten more; " << journey.describe();
    countdown->invalidate();
}

// A wait moves the clock timer by timer: what a timer starts (a picture on its way) ends before
// time moves on, so the clock stands while it is under way, as for any step.
TEST_F(JourneyRunnerTest, AWaitStandsTheClockWhileWhatATimerStartedIsUnderWay)
{
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    RunLoop::main().runUntilIdle();
    const auto url = *URL::fromString("http://127.0.0.1:9/files/cards/blue.png");
    const auto view = make<UIImageView>();
    std::optional<TimeInterval> startedAt;
    // A repeating timer, which the idle rule does not wait for: only the wait reaches it.
    Timer::scheduledTimer(3.0, true, [&startedAt, view, url](Timer& timer) {
        startedAt = Clock::current().now();
        RemoteImageLoader::shared().setImage(view, url);
        timer.invalidate();
    });

    const TimeInterval begin = Clock::current().now();
    std::optional<TimeInterval> arrivedAt;
    int looks = 0;
    const auto app = journey_probes::app();
    JourneyRunner journey(folder, [&]() {
        if (startedAt && !arrivedAt && ++looks == 3) {
            arrivedAt = Clock::current().now();
            RemoteImageLoader::shared().deliver(url, UIImage::filled(UIColor::white(), {2, 2}, 1));
        }
        return app();
    });
    ASSERT_TRUE(journey.waitFor(10));
    ASSERT_TRUE(startedAt && arrivedAt);
    EXPECT_DOUBLE_EQ(*startedAt, begin + 3);
    EXPECT_DOUBLE_EQ(*arrivedAt, *startedAt) << "no time passed while the picture was on its way";
    EXPECT_DOUBLE_EQ(Clock::current().now(), begin + 11) << "the step's second and the wait's ten";
}

} // namespace
