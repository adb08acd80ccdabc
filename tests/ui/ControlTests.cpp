// Controls: events sent by touches and by sendActions only, registrations, touch tracking with
// its slop, disabled controls in hit testing, and the small controls (switch, page control,
// progress view, activity indicator) with what they draw.
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/internal/TouchDispatcher.hpp"
#include "platform/ui/controls/UIActivityIndicatorView.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIPageControl.hpp"
#include "platform/ui/controls/UIProgressView.hpp"
#include "platform/ui/controls/UISwitch.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/ui/PixelProbe.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using synthetic_touches::tap;
using synthetic_touches::tapAt;

// Names every event a control sends, in order, one entry per event.
struct EventLog {
    // Entries stay in the order sent, and tests compare the whole list, so an extra event fails a
    // test just as a missing one does.
    std::vector<std::string> entries;

    // Registers a separate action for each event in the table, so several events sent together
    // still give one entry each. The actions capture this log's address: the log must not move or
    // go away while the control can still send.
    void watch(UIControl& control)
    {
        static const std::pair<UIControlEvents, const char*> names[] = {
            {UIControlEvents::touchDown, "down"},
            {UIControlEvents::touchDragInside, "dragInside"},
            {UIControlEvents::touchDragOutside, "dragOutside"},
            {UIControlEvents::touchDragEnter, "enter"},
            {UIControlEvents::touchDragExit, "exit"},
            {UIControlEvents::touchUpInside, "upInside"},
            {UIControlEvents::touchUpOutside, "upOutside"},
            {UIControlEvents::touchCancel, "cancel"},
            {UIControlEvents::valueChanged, "valueChanged"},
            {UIControlEvents::primaryActionTriggered, "primary"},
            {UIControlEvents::editingChanged, "editingChanged"},
        };
        for (const auto& [event, name] : names) {
            // The init-capture gives the closure its own copy of the name; before C++20 a lambda
            // cannot capture a structured binding by plain name.
            control.addAction(event, [this, name = std::string(name)](UIControl&) { entries.push_back(name); });
        }
    }
};

using Log = std::vector<std::string>;

// Fixture for the control tests. GoogleTest builds a new one for each test, so views added to the
// root in one test do not show up in another.
class ControlTest : public PlatformTest {
protected:
    void SetUp() override
    {
        // The base goes first, so nothing it sets up can replace the measurer installed next.
        PlatformTest::SetUp();
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>()); // titles need no real fonts here
    }

    // A member initialiser runs before SetUp, so this view is made before the measurer is in
    // place.
    std::shared_ptr<UIView> root = make<UIView>(CGRect{0, 0, 375, 812});
};

TEST_F(ControlTest, ProgrammaticWritesSendNothingButSendActionsDoes)
{
    auto button = make<UIButton>(CGRect{0, 0, 100, 44});
    auto toggle = make<UISwitch>();
    auto pages = make<UIPageControl>(CGRect{0, 0, 200, 37});
    EventLog log;
    // The casts give the braced list a single element type; the three get() calls return different
    // pointer types, from which no common type would be deduced. One shared log then covers all
    // three controls with a single comparison.
    for (UIControl* control : {static_cast<UIControl*>(button.get()), static_cast<UIControl*>(toggle.get()),
                               static_cast<UIControl*>(pages.get())}) {
        log.watch(*control);
        control->setSelected(true);
        // Enabled and highlighted go there and back, so both directions of each change are covered
        // and the controls are enabled again for the sends below.
        control->setEnabled(false);
        control->setEnabled(true);
        control->setHighlighted(true);
        control->setHighlighted(false);
    }
    toggle->setOn(true, true);
    toggle->setOn(false);
    pages->setNumberOfPages(3);
    // The count has to be set first. With no pages the request would be clamped to 0, nothing
    // would change, and the silence would prove nothing; with 3 pages the page really moves to 2.
    pages->setCurrentPage(2);
    button->setTitle("Pay", UIControlState::normal);
    EXPECT_EQ(log.entries, Log{});

    toggle->sendActions(UIControlEvents::valueChanged);
    EXPECT_EQ(log.entries, Log{"valueChanged"});

    // An action registered for several of the events sent together runs once.
    int runs = 0;
    button->addAction(UIControlEvents::touchUpInside | UIControlEvents::primaryActionTriggered,
                      [&runs](UIControl&) { ++runs; });
    // Both bits match the one registration, yet runs goes from 0 to 1, not to 2. The log's own
    // actions fire here too, but its entries are not compared again.
    button->sendActions(UIControlEvents::touchUpInside | UIControlEvents::primaryActionTriggered);
    EXPECT_EQ(runs, 1);
}

// A target with both kinds of handler method, one that takes the sender and one that takes
// nothing. Separate counters show that each was called.
struct Screen : NSObject {
    int taps = 0;
    int plainCalls = 0;
    void tapped(UIButton&) { ++taps; }
    void plain() { ++plainCalls; }
};

TEST_F(ControlTest, RegistrationsAreRemovedReplacedAndOutlived)
{
    auto button = make<UIButton>(CGRect{0, 0, 100, 44});
    Log log;
    // Builds an action that writes the given name. Only the pointer is captured, which is enough
    // because the callers pass string literals; the log is captured by reference and must outlive
    // the button's sends.
    auto note = [&log](const char* name) { return [&log, name](UIControl&) { log.push_back(name); }; };

    // Tokens and event masks.
    auto a = button->addAction(UIControlEvents::touchUpInside, note("a"));
    // Registered for two events, so that one can be taken away below while the other stays.
    button->addAction(UIControlEvents::touchUpInside | UIControlEvents::valueChanged, note("b"));
    button->removeAction(a);
    button->sendActions(UIControlEvents::touchUpInside);
    EXPECT_EQ(log, Log{"b"});
    // Narrows the mask of "b" from two events to valueChanged alone. Of the two sends that follow,
    // the first therefore adds nothing and the second adds the second "b".
    button->removeActions(UIControlEvents::touchUpInside);
    EXPECT_EQ(button->allControlEvents(), UIControlEvents::valueChanged);
    button->sendActions(UIControlEvents::touchUpInside);
    button->sendActions(UIControlEvents::valueChanged);
    EXPECT_EQ(log, (Log{"b", "b"}));
    // Clears what is left of "b". Its valueChanged registration would otherwise still show in
    // allControlEvents when the target part expects none.
    button->removeActions(UIControlEvents::allEvents);

    // Targets are held weakly and can be removed.
    auto screen = make<Screen>();
    button->addTarget(screen, &Screen::tapped, UIControlEvents::touchUpInside);
    // A second method of the same target is a registration of its own: one send raises both
    // counters.
    button->addTarget(screen, &Screen::plain, UIControlEvents::touchUpInside);
    button->sendActions(UIControlEvents::touchUpInside);
    EXPECT_EQ(screen->taps, 1);
    EXPECT_EQ(screen->plainCalls, 1);
    // Removal goes by target and event without naming a method. The next send leaves taps at 1.
    button->removeTarget(screen, UIControlEvents::touchUpInside);
    button->sendActions(UIControlEvents::touchUpInside);
    EXPECT_EQ(screen->taps, 1);
    button->addTarget(screen, &Screen::tapped, UIControlEvents::touchUpInside);
    std::weak_ptr<Screen> watch = screen;
    screen.reset();
    EXPECT_TRUE(watch.expired()); // the button did not keep it
    // Sending to a target that is gone must do nothing, and the mask read afterwards no longer
    // counts its registration.
    button->sendActions(UIControlEvents::touchUpInside);
    EXPECT_EQ(button->allControlEvents(), UIControlEvents::none);

    // The handler slot: a later handler replaces the earlier one and goes last.
    log.clear();
    button->setActionHandler(UIControlEvents::touchUpInside, note("first"));
    button->addAction(UIControlEvents::touchUpInside, note("other"));
    // The order of registration is first, other, second. Had the new handler taken the old one's
    // place, the log would read "second", "other"; it reads "other", "second" because replacing
    // moves the slot to the end.
    button->setActionHandler(UIControlEvents::touchUpInside, note("second"));
    button->sendActions(UIControlEvents::touchUpInside);
    EXPECT_EQ(log, (Log{"other", "second"}));
    // A null handler empties the slot only. The action added with addAction stays, so the next
    // send appends one more "other".
    button->setActionHandler(UIControlEvents::touchUpInside, nullptr);
    button->sendActions(UIControlEvents::touchUpInside);
    EXPECT_EQ(log, (Log{"other", "second", "other"}));

    // An action removed by an earlier action of the same round does not run.
    log.clear();
    button->removeActions(UIControlEvents::allEvents);
    // The remover needs a token that exists only after the second registration. It captures this
    // variable by reference and reads it at send time, when the real token has been stored.
    UIControl::ActionToken later = 0;
    button->addAction(UIControlEvents::valueChanged, [&](UIControl& sender) {
        log.push_back("remover");
        sender.removeAction(later);
    });
    later = button->addAction(UIControlEvents::valueChanged, note("later"));
    // Both actions are registered when the round starts. The remover was added first, so it runs
    // first and takes "later" out before its turn.
    button->sendActions(UIControlEvents::valueChanged);
    EXPECT_EQ(log, Log{"remover"});
}

TEST_F(ControlTest, AnActionMayDropTheLastReferenceToItsControl)
{
    auto button = make<UIButton>(CGRect{100, 100, 100, 44});
    root->addSubview(button);
    std::weak_ptr<UIButton> watch = button;
    bool ran = false;
    button->addAction(UIControlEvents::touchUpInside, [&ran](UIControl& sender) {
        // Drops the root's reference, the last one the test leaves in place, while the send is
        // still running. The button has to last until the send has returned.
        sender.removeFromSuperview();
        ran = true;
    });
    button.reset(); // only the root holds it now
    EXPECT_EQ(tapAt(root, {150, 122}), nullptr); // the touch's view is gone by the time it ends
    EXPECT_TRUE(ran);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ControlTest, TrackingFollowsTheTouchWithinTheSlop)
{
    enum class End { up, cancel };
    // One step of a drag: where the finger goes, and whether the button should be highlighted once
    // it is there.
    struct Move {
        CGPoint to;
        bool highlighted;
    };
    struct Case {
        const char* what;
        // With the slop, the inside reaches down to y 144 + 70 = 214 and right to x 200 + 70 =
        // 270. So y 200 is inside, y 250 is outside, and {230, 130}, 30 pt past the right edge, is
        // inside again.
        std::vector<Move> moves;
        End end;
        // The complete log, including the first "down". A move across the border gives two
        // entries, the drag event for the new side and then "exit" or "enter". "primary" follows
        // only a release inside, not one outside or a cancel.
        Log events;
    };
    // The button spans x 100...200, y 100...144; a touch counts as inside up to 70 pt beyond.
    const std::vector<Case> cases = {
        {"tap", {}, End::up, {"down", "upInside", "primary"}},
        {"drag within the slop", {{{150, 200}, true}}, End::up, {"down", "dragInside", "upInside", "primary"}},
        {"drag out and release outside", {{{150, 250}, false}}, End::up, {"down", "dragOutside", "exit", "upOutside"}},
        {"drag out and back in",
         {{{150, 250}, false}, {{230, 130}, true}},
         End::up,
         {"down", "dragOutside", "exit", "dragInside", "enter", "upInside", "primary"}},
        {"cancelled", {{{150, 130}, true}}, End::cancel, {"down", "dragInside", "cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new button and a new log, so no tracking state or entries carry over.
        auto button = make<UIButton>(CGRect{100, 100, 100, 44});
        root->addSubview(button);
        EventLog log;
        log.watch(*button);
        auto touches = TouchDispatcher::forRoot(root);

        // The point is the centre of the button. Highlight and tracking must both start with the
        // touch itself, before any move.
        auto finger = touches->touchDown({150, 122});
        EXPECT_TRUE(button->isHighlighted());
        EXPECT_TRUE(button->isTracking());
        for (const auto& move : c.moves) {
            touches->touchMove(finger, move.to);
            EXPECT_EQ(button->isHighlighted(), move.highlighted) << move.to;
        }
        if (c.end == End::up) {
            touches->touchUp(finger);
        } else {
            touches->touchCancel(finger);
        }
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_FALSE(button->isTracking());
        EXPECT_EQ(log.entries, c.events);
        // Takes the button off the root, so each case, and the two-finger part after the loop,
        // hit-tests against one button only.
        button->removeFromSuperview();
    }

    // A second finger on a tracked control changes nothing; the first one still ends it.
    auto button = make<UIButton>(CGRect{100, 100, 100, 44});
    root->addSubview(button);
    EventLog log;
    log.watch(*button);
    auto touches = TouchDispatcher::forRoot(root);
    auto first = touches->touchDown({120, 110});
    auto second = touches->touchDown({180, 130});
    // y 400 is far past the slop limit of 214. If the second finger were tracked, this would log
    // "dragOutside" and "exit" and end the highlight.
    touches->touchMove(second, {180, 400});
    touches->touchUp(second);
    EXPECT_TRUE(button->isHighlighted());
    touches->touchUp(first);
    EXPECT_EQ(log.entries, (Log{"down", "upInside", "primary"}));
}

TEST_F(ControlTest, ADisabledControlIsSkippedByHitTesting)
{
    auto beneath = make<UIButton>(CGRect{0, 0, 375, 400});
    auto top = make<UIButton>(CGRect{100, 100, 100, 44});
    top->setTitle("Pay", UIControlState::normal);
    top->setImage(std::make_shared<UIImage>(20, 20, 1.0, std::vector<std::uint32_t>(400)), UIControlState::normal);
    // Runs layout before the first tap, so the title and image are in place for the check that
    // neither of them is hit.
    top->layoutIfNeeded();
    root->addSubview(beneath);
    // Added after the other button, so it lies in front. Both contain the tapped point {150, 122},
    // and only the enabled state of this one decides which is hit.
    root->addSubview(top);
    EventLog beneathLog, topLog;
    beneathLog.watch(*beneath);
    topLog.watch(*top);

    // Enabled: the button itself is hit, not its title or image.
    EXPECT_EQ(tapAt(root, {150, 122}), top);
    EXPECT_EQ(topLog.entries, (Log{"down", "upInside", "primary"}));

    top->setEnabled(false);
    // Drops the entries of the first tap, so that an empty log means the disabled button received
    // nothing. The other log needs no clearing, as the first tap never reached that button.
    topLog.entries.clear();
    EXPECT_EQ(tapAt(root, {150, 122}), beneath);
    EXPECT_EQ(topLog.entries, Log{});
    EXPECT_EQ(beneathLog.entries, (Log{"down", "upInside", "primary"}));
}

TEST_F(ControlTest, ASwitchFlipsOnATapNotOnSetOn)
{
    auto toggle = make<UISwitch>(CGRect{20, 20, 100, 100});
    EXPECT_EQ(toggle->frame(), (CGRect{20, 20, 51, 31})); // the switch keeps its own size
    EXPECT_EQ(toggle->intrinsicContentSize(), (CGSize{51, 31}));
    root->addSubview(toggle);
    int changes = 0;
    toggle->addAction(UIControlEvents::valueChanged, [&changes](UIControl&) { ++changes; });

    // One tap flips the state and sends valueChanged once; the next tap flips it back and counts
    // again.
    tap(toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 1);
    tap(toggle);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 2);

    // The switch is off here, so this is a real change, and still no event is counted. It also
    // leaves the switch on, so a wrong flip by the next touch would show.
    toggle->setOn(true);
    EXPECT_EQ(changes, 2);

    // A touch that ends outside leaves it as it was.
    auto touches = TouchDispatcher::forRoot(root);
    // The switch covers x 20 to 71 and y 20 to 51, so the touch starts inside. The move to y 300
    // is beyond even the 70 pt slop, which ends at y 121.
    auto finger = touches->touchDown({45, 35});
    touches->touchMove(finger, {45, 300});
    touches->touchUp(finger);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlTest, APageControlKeepsItsPageInRangeAndStepsByTaps)
{
    struct Case {
        int pages;
        int requested;
        int current;
    };
    // Five pages allow 0 to 4, so a request for 7 ends at 4 and one for -2 at 0. Without pages the
    // current page is 0, not -1, and a negative count is kept as 0.
    const Case cases[] = {{5, 3, 3}, {5, 7, 4}, {5, -2, 0}, {0, 2, 0}, {-3, 1, 0}};
    for (const auto& c : cases) {
        auto control = make<UIPageControl>();
        control->setNumberOfPages(c.pages);
        control->setCurrentPage(c.requested);
        EXPECT_EQ(control->numberOfPages(), std::max(c.pages, 0));
        EXPECT_EQ(control->currentPage(), c.current) << c.pages << " pages, page " << c.requested;
    }
    auto shrinking = make<UIPageControl>();
    shrinking->setNumberOfPages(5);
    shrinking->setCurrentPage(4);
    // Lowering the count clamps the page again: page 4 of five becomes page 1, the last of two.
    shrinking->setNumberOfPages(2);
    EXPECT_EQ(shrinking->currentPage(), 1);

    auto control = make<UIPageControl>(CGRect{0, 0, 200, 37});
    root->addSubview(control);
    control->setNumberOfPages(3);
    control->setCurrentPage(1);
    int changes = 0;
    control->addAction(UIControlEvents::valueChanged, [&changes](UIControl&) { ++changes; });
    // The control is 200 wide, so x 150 is in the right half and steps forward, x 50 in the left
    // half and steps back. From page 1 the pages run 2, 2, 1, 0, 0.
    const std::pair<CGFloat, int> taps[] = {{150, 2}, {150, 2}, {50, 1}, {50, 0}, {50, 0}};
    int expectedChanges = 0;
    int before = control->currentPage();
    for (const auto& [x, page] : taps) {
        tapAt(root, {x, 18});
        // A tap at either end leaves the page alone and must send nothing. Only taps that change
        // the page count, so the five taps bring the total to 1, 1, 2, 3, 3.
        expectedChanges += page != before ? 1 : 0;
        before = page;
        EXPECT_EQ(control->currentPage(), page) << "tap at x " << x;
        EXPECT_EQ(changes, expectedChanges) << "tap at x " << x;
    }

    // Three dots of 7 and two gaps of 9 make 39. The size follows the page count, not the 200 wide
    // frame.
    EXPECT_EQ(control->intrinsicContentSize(), (CGSize{3 * 7 + 2 * 9, 37}));
    control->setNumberOfPages(1);
    EXPECT_TRUE(control->showsIndicators());
    control->setHidesForSinglePage(true);
    EXPECT_FALSE(control->showsIndicators());
    // The flag is still set; a second page alone brings the dots back.
    control->setNumberOfPages(2);
    EXPECT_TRUE(control->showsIndicators());
}

TEST_F(ControlTest, ProgressIsClampedAndTheBarHeightFollowsTheSystem)
{
    auto bar = make<UIProgressView>(UIProgressViewStyle::default_);
    // NaN fails every ordered comparison, so a clamp built from comparisons could let it through.
    // It comes right after the case that keeps 1, so the expected 0 cannot be a value left over
    // from before.
    const std::pair<float, float> cases[] = {{-0.5f, 0}, {0.25f, 0.25f}, {1.5f, 1}, {std::nanf(""), 0}};
    for (const auto& [given, kept] : cases) {
        bar->setProgress(given, true);
        EXPECT_EQ(bar->progress(), kept) << given;
    }
    EXPECT_EQ(bar->intrinsicContentSize().height, 4);
    EXPECT_EQ(bar->frame().size.height, 4);

    // Works on a copy of the current profile in which only the system version differs. The bar
    // below is made after the profile is set, and its height is then 2 instead of 4.
    DeviceProfile older = DeviceProfile::current();
    older.systemVersion = "12.4";
    DeviceProfile::set(older);
    EXPECT_EQ(make<UIProgressView>()->intrinsicContentSize(), (CGSize{UIView::noIntrinsicMetric, 2}));
}

TEST_F(ControlTest, AnActivityIndicatorIsHiddenWhileStopped)
{
    auto spinner = make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::large);
    EXPECT_EQ(spinner->frame().size, (CGSize{37, 37}));
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // Takes effect at once: the indicator is already stopped and hidden, and clearing the flag
    // shows it without another start or stop.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    spinner->startAnimating();
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isHidden());

    EXPECT_EQ(make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::medium)->intrinsicContentSize(),
              (CGSize{20, 20}));
    // The style also chooses the starting colour; setColor below then replaces it.
    EXPECT_EQ(make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::whiteLarge)->color(), UIColor::white());
    EXPECT_EQ(make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::gray)->color(), UIColor::gray());
    spinner->setColor(UIColor::red());
    EXPECT_EQ(spinner->color(), UIColor::red());
}

TEST_F(ControlTest, ControlsDrawTheirState)
{
    // The switch: the thumb (white) sits left when off, right when on, over the track.
    auto toggle = make<UISwitch>();
    toggle->setOnTintColor(UIColor::red());
    auto off = graphics::renderView(*toggle, 1);
    // The switch is 51 by 31, so the two thumb probes mirror each other: x 15 when off, and 51 -
    // 15 = 36 when on. The other probes, x 45 and x 6, hit the track at the end the thumb has
    // left.
    EXPECT_TRUE(pixelIs(*off, 15, 15, UIColor::white()));
    EXPECT_TRUE(pixelIs(*off, 45, 15, UIColor::fromRGB(0xE9E9EA)));
    // No time passes between this call and the next render, so the thumb must already be drawn at
    // its new end.
    toggle->setOn(true);
    auto on = graphics::renderView(*toggle, 1);
    EXPECT_TRUE(pixelIs(*on, 6, 15, UIColor::red()));
    EXPECT_TRUE(pixelIs(*on, 36, 15, UIColor::white()));

    // The progress bar: the filled part is the first quarter.
    auto bar = make<UIProgressView>(CGRect{0, 0, 100, 4});
    bar->setProgressTintColor(UIColor::red());
    bar->setTrackTintColor(UIColor::systemBlue());
    // A quarter of 100 fills x 0 to 25. The probe at 12 is in the middle of the fill and the one
    // at 60 well past it.
    bar->setProgress(0.25f);
    auto barImage = graphics::renderView(*bar, 1);
    EXPECT_TRUE(pixelIs(*barImage, 12, 2, UIColor::red()));
    EXPECT_TRUE(pixelIs(*barImage, 60, 2, UIColor::systemBlue()));

    // The page dots: 3 pages in 39 pt, centred in 99 pt: dots at x 30, 46, 62 (7 wide).
    auto pages = make<UIPageControl>(CGRect{0, 0, 99, 37});
    pages->setNumberOfPages(3);
    pages->setCurrentPage(1);
    pages->setPageIndicatorTintColor(UIColor::systemBlue());
    pages->setCurrentPageIndicatorTintColor(UIColor::red());
    auto dots = graphics::renderView(*pages, 1);
    // (99 - 39) / 2 = 30 starts the first dot, and each next one is 7 + 9 = 16 further on. The
    // probes at 33 and 49 are the middles of the dots 30 to 37 and 46 to 53; 40 falls in the gap
    // between them.
    EXPECT_TRUE(pixelIs(*dots, 33, 18, UIColor::systemBlue()));
    EXPECT_TRUE(pixelIs(*dots, 49, 18, UIColor::red()));
    EXPECT_TRUE(pixelIs(*dots, 40, 18, UIColor::clear()));

    // A button draws the background image of its state (a disabled fill when disabled).
    auto button = make<UIButton>(CGRect{0, 0, 40, 20});
    auto solid = [](std::uint32_t argb) {
        return std::make_shared<UIImage>(2, 2, 1.0, std::vector<std::uint32_t>(4, argb));
    };
    button->setBackgroundImage(solid(0xFFFF0000u), UIControlState::normal);
    button->setBackgroundImage(solid(0xFF0000FFu), UIControlState::disabled);
    EXPECT_TRUE(pixelIs(*graphics::renderView(*button, 1), 20, 10, UIColor::red()));
    // Both images were set beforehand, so the change of state alone has to switch the fill from
    // red to blue.
    button->setEnabled(false);
    EXPECT_TRUE(pixelIs(*graphics::renderView(*button, 1), 20, 10, UIColor(0, 0, 1)));
}

} // namespace
