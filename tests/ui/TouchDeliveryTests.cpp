// Hit testing and the road of a touch: recognisers first, then the hit view, then up the
// responder chain.
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/internal/TouchDispatcher.hpp"
#include "platform/ui/input/UIEvent.hpp"
#include "platform/ui/input/UITouch.hpp"
#include "platform/ui/core/UIView.hpp"
#include "tests/support/PlatformTest.hpp"

#include <string>
#include <vector>

namespace {

using namespace synthetic_touches;

// Writes every touch call it gets (or passes on) into a shared log.
class LoggingView : public UIView {
public:
    // Keeps a reference to the log, not a copy, so the log must outlive the view. Several views
    // can write to one log, which then shows the order of calls between them.
    LoggingView(CGRect frame, std::string name, std::vector<std::string>& log)
        : UIView(frame), name_(std::move(name)), log_(log)
    {
    }
    void touchesBegan(const UITouches& t, const UIEvent* e) override { note("began", t, e); }
    void touchesMoved(const UITouches& t, const UIEvent* e) override { note("moved", t, e); }
    void touchesEnded(const UITouches& t, const UIEvent* e) override { note("ended", t, e); }
    void touchesCancelled(const UITouches& t, const UIEvent* e) override { note("cancelled", t, e); }
    std::vector<UITouchPhase> phases;
    std::vector<CGPoint> locations;

private:
    // Looks at the first touch alone, so the list must not be empty. Phase and location are saved
    // during the call because the same touch object goes on changing as the finger moves and
    // lifts.
    void note(const std::string& what, const UITouches& touches, const UIEvent*)
    {
        log_.push_back(name_ + " " + what);
        phases.push_back(touches.front()->phase());
        locations.push_back(touches.front()->locationIn(this));
    }
    std::string name_;
    std::vector<std::string>& log_;
};

class TouchDeliveryTest : public PlatformTest {
protected:
    // Must stay declared before root: members are built in this order and destroyed in reverse,
    // and root holds a reference to the log.
    std::vector<std::string> log;
    std::shared_ptr<LoggingView> root = make<LoggingView>(CGRect{0, 0, 300, 300}, "root", log);
};

TEST_F(TouchDeliveryTest, HitTestingSkipsHiddenTransparentAndInertViews)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas capture nothing.
        void (*change)(UIView&);
        bool hit;
    };
    const Case cases[] = {
        {"visible", [](UIView&) {}, true},
        {"hidden", [](UIView& v) { v.setHidden(true); }, false},
        {"alpha below 0.01", [](UIView& v) { v.setAlpha(0.009); }, false},
        {"alpha of 0.02", [](UIView& v) { v.setAlpha(0.02); }, true},
        {"interaction off", [](UIView& v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto child = make<LoggingView>(CGRect{100, 100, 50, 50}, "child", log);
        root->addSubview(child);
        c.change(*child);
        // A child that is skipped lets the tap fall through to root, which lies behind it at the
        // same point.
        EXPECT_EQ(tap(child), c.hit ? std::shared_ptr<UIView>(child) : std::shared_ptr<UIView>(root));
        // Without this the visible child of the first pass would stay under the hidden one of the
        // second and take the tap in place of root.
        child->removeFromSuperview();
    }
}

TEST_F(TouchDeliveryTest, TheDeepestViewWinsButNeverOutsideItsParent)
{
    auto card = make<UIView>(CGRect{0, 0, 100, 100});
    auto inner = make<UIView>(CGRect{10, 10, 80, 80});
    // Frames are relative to the parent, so in root's coordinates this covers 10 + 10 = 20 up to
    // 40 on both axes. The point (25, 25) is inside it, while (60, 60) is past it but still within
    // inner, which spans 10 to 90.
    auto deepest = make<UIView>(CGRect{10, 10, 20, 20});
    auto overhang = make<UIView>(CGRect{150, 150, 50, 50}); // drawn outside the card
    auto cover = make<UIView>(CGRect{200, 0, 100, 100});
    auto onTop = make<UIView>(CGRect{250, 0, 50, 50}); // a later sibling lies on top
    root->addSubview(card);
    card->addSubview(inner);
    inner->addSubview(deepest);
    card->addSubview(overhang);
    root->addSubview(cover);
    root->addSubview(onTop);

    EXPECT_EQ(tapAt(root, {25, 25}), deepest);
    EXPECT_EQ(tapAt(root, {60, 60}), inner);
    EXPECT_EQ(tapAt(root, {170, 170}), root); // not the overhanging subview
    // The point (260, 10) lies in both cover and onTop, so the order of adding decides. The next
    // one, (210, 10), is left of onTop's edge at 250 and finds cover.
    EXPECT_EQ(tapAt(root, {260, 10}), onTop);
    EXPECT_EQ(tapAt(root, {210, 10}), cover);
}

TEST_F(TouchDeliveryTest, ATouchStaysWithItsViewAndUnhandledTouchesGoUpTheChain)
{
    auto button = make<LoggingView>(CGRect{100, 100, 50, 50}, "button", log);
    root->addSubview(button);
    auto plain = make<UIView>(CGRect{0, 200, 100, 100}); // handles nothing: passes to root
    root->addSubview(plain);

    auto touches = TouchDispatcher::forRoot(root);
    auto finger = touches->touchDown({110, 120});
    touches->touchMove(finger, {250, 260}); // leaves the button: still the button's touch
    touches->touchUp(finger);
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "button moved", "button ended"}));
    EXPECT_EQ(button->phases,
              (std::vector<UITouchPhase>{UITouchPhase::began, UITouchPhase::moved, UITouchPhase::ended}));
    // The button's origin is taken off: (110, 120) becomes (10, 20), and (250, 260) becomes (150,
    // 160), outside its 50 x 50 bounds. Lifting takes no point, so the last one is repeated.
    EXPECT_EQ(button->locations, (std::vector<CGPoint>{{10, 20}, {150, 160}, {150, 160}}));
    // Lifting the finger leaves the previous location alone: it is still the point before the
    // move, not the one the move reached.
    EXPECT_EQ(finger->previousLocationIn(button.get()), (CGPoint{10, 20}));
    EXPECT_EQ(finger->view(), button);

    log.clear();
    // The tap reports the view that was hit, not the one that handled the touch. The log below
    // shows root handling it.
    EXPECT_EQ(tapAt(root, {50, 250}), plain);
    EXPECT_EQ(log, (std::vector<std::string>{"root began", "root ended"}));
    EXPECT_EQ(root->locations.back(), (CGPoint{50, 250})); // locations in the receiver's coordinates
}

TEST_F(TouchDeliveryTest, TapCountAndTimestampsFollowTheVirtualClock)
{
    auto touches = TouchDispatcher::forRoot(root);
    TimeInterval start = Clock::current().now();
    auto first = touches->touchDown({50, 50});
    touches->touchUp(first);
    RunLoop::main().advance(0.2);
    auto second = touches->touchDown({55, 52});
    // Read before the finger lifts, so this is the time of the touch down.
    EXPECT_EQ(second->timestamp(), start + 0.2);
    touches->touchUp(second);
    RunLoop::main().advance(1.0); // too late to count on
    auto third = touches->touchDown({55, 52});
    touches->touchUp(third);
    // The counts are read after all three taps, so later taps must not alter earlier touches. The
    // second counts as 2 although it came 0.2 s later and a few points away; the third starts
    // again at 1 after a full second.
    EXPECT_EQ(first->tapCount(), 1);
    EXPECT_EQ(second->tapCount(), 2);
    EXPECT_EQ(third->tapCount(), 1);
    // The event still holds the last touch after it has ended, and the two earlier ones are gone
    // from it.
    EXPECT_EQ(touches->currentEvent()->allTouches(), (std::vector<std::shared_ptr<UITouch>>{third}));
}

} // namespace
