// Gesture recognisers: who wins a touch sequence, failure requirements, delegates, the three
// standard recognisers on the virtual clock.
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/internal/TouchDispatcher.hpp"
#include "platform/ui/input/UILongPressGestureRecognizer.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"
#include "platform/ui/input/UITouch.hpp"
#include "platform/ui/core/UIView.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace synthetic_touches;
using State = UIGestureRecognizerState;

// Counts what reaches the view itself.
class CountingView : public UIView {
public:
    using UIView::UIView;
    // A touch the view keeps raises ended; one that a recogniser takes over raises cancelled
    // instead. The tests tell the two outcomes apart by these counts.
    int began = 0, ended = 0, cancelled = 0;
    void touchesBegan(const UITouches&, const UIEvent*) override { ++began; }
    void touchesEnded(const UITouches&, const UIEvent*) override { ++ended; }
    void touchesCancelled(const UITouches&, const UIEvent*) override { ++cancelled; }
};

// Stands for a control: it refuses a tap recogniser of another view, as controls do.
class ControlLikeView : public CountingView {
public:
    using CountingView::CountingView;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override
    {
        // Both conditions are needed: its own tap recogniser must still work, and another view's
        // recogniser of a different kind goes on to the base class's answer.
        if (recognizer.view().get() != this && dynamic_cast<UITapGestureRecognizer*>(&recognizer)) {
            return false;
        }
        return CountingView::gestureRecognizerShouldBegin(recognizer);
    }
};

// Answers each question as scripted; nullopt is "does not answer".
struct ScriptedDelegate : UIGestureRecognizerDelegate {
    // All three start empty, so a new delegate answers nothing until a test sets a field. The
    // answers do not depend on which recogniser or touch is asked about.
    std::optional<bool> begin, simultaneous, receive;
    std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return begin; }
    std::optional<bool> shouldRecognizeSimultaneouslyWith(UIGestureRecognizer&, UIGestureRecognizer&) override
    {
        return simultaneous;
    }
    std::optional<bool> shouldReceive(UIGestureRecognizer&, const UITouch&) override { return receive; }
};

// Fixture with one counting view inside the root. The view covers x 50 to 250 and y 100 to 300,
// which is what the fixed points in the tests rely on.
class GestureTest : public PlatformTest {
protected:
    std::shared_ptr<UIView> root = make<UIView>(CGRect{0, 0, 375, 812});
    std::shared_ptr<CountingView> view = make<CountingView>(CGRect{50, 100, 200, 200});
    std::vector<std::string> fired;

    void SetUp() override
    {
        PlatformTest::SetUp();
        root->addSubview(view);
    }

    // A recogniser whose action writes "<name> <state>".
    template <class R>
    std::shared_ptr<R> recognizer(const std::string& name)
    {
        // The state is read when the action runs, so each entry shows the state at that call and
        // not the one left after the gesture is reset. The action writes to the fixture's list, so
        // all recognisers of a test share one order.
        auto r = make<R>([this, name](UIGestureRecognizer& g) { fired.push_back(name + " " + stateName(g.state())); });
        return r;
    }

    static std::string stateName(State s)
    {
        switch (s) {
        case State::possible: return "possible";
        case State::began: return "began";
        case State::changed: return "changed";
        case State::ended: return "ended";
        case State::cancelled: return "cancelled";
        case State::failed: return "failed";
        }
        // Reached only for a value that is none of the enumerators. With no default case above,
        // compilers can warn when a new state has no name here.
        return "?";
    }
};

TEST_F(GestureTest, OneTapFiresOneRecogniserAndCancelsTheViewsTouch)
{
    auto first = recognizer<UITapGestureRecognizer>("first");
    auto second = recognizer<UITapGestureRecognizer>("second");
    view->addGestureRecognizer(first);
    view->addGestureRecognizer(second);
    EXPECT_EQ(tap(view), view);
    // Both recognisers match the tap, but only one may win, and it is the one added first.
    EXPECT_EQ(fired, (std::vector<std::string>{"first ended"}));
    EXPECT_EQ(view->began, 1);
    EXPECT_EQ(view->ended, 0);
    EXPECT_EQ(view->cancelled, 1); // the recogniser took the touch
    EXPECT_EQ(first->state(), State::possible); // reset after the gesture

    // The same recogniser fires again, which it could not do if the first gesture had left it in
    // the ended state.
    tap(view);
    EXPECT_EQ(fired.size(), 2u);

    fired.clear();
    // The winner now leaves the view's touch alone, so ended rises from 0 to 1. The second
    // recogniser keeps its default, but it does not win and so takes nothing.
    first->cancelsTouchesInView = false;
    tap(view);
    EXPECT_EQ(fired, (std::vector<std::string>{"first ended"}));
    EXPECT_EQ(view->ended, 1);
}

TEST_F(GestureTest, ATapFailsWhenTheFingerMovesTooFar)
{
    auto tapper = recognizer<UITapGestureRecognizer>("tap");
    view->addGestureRecognizer(tapper);
    // The two drags bracket the limit: 9 points still make a tap, 11 do not. The list is checked
    // after both, so its single entry comes from the first drag.
    panAt(root, {100, 150}, {0, 9}, 3); // still a tap
    panAt(root, {100, 150}, {0, 11}, 3);
    EXPECT_EQ(fired, (std::vector<std::string>{"tap ended"}));
    EXPECT_EQ(view->ended, 1); // the second sequence reached the view
}

TEST_F(GestureTest, MovingARecogniserToAnotherViewTakesItFromTheFirst)
{
    auto tapper = recognizer<UITapGestureRecognizer>("tap");
    auto other = make<UIView>(CGRect{0, 400, 100, 100});
    root->addSubview(other);
    view->addGestureRecognizer(tapper);
    // Adding to the second view is enough; the test never removes the recogniser from the first.
    // Both sides of the link are then checked, and a tap on the old view must fire nothing.
    other->addGestureRecognizer(tapper);
    EXPECT_TRUE(view->gestureRecognizers().empty());
    EXPECT_EQ(tapper->view(), other);
    tap(view);
    EXPECT_TRUE(fired.empty());
    tap(other);
    EXPECT_EQ(fired, (std::vector<std::string>{"tap ended"}));
    other->removeGestureRecognizer(tapper);
    EXPECT_EQ(tapper->view(), nullptr);
}

TEST_F(GestureTest, ASingleTapWaitsForTheDoubleTapToFail)
{
    auto single = recognizer<UITapGestureRecognizer>("single");
    auto twice = recognizer<UITapGestureRecognizer>("double");
    twice->numberOfTapsRequired = 2;
    // The single tap may fire only after the double tap has failed, and the double tap fails only
    // when its interval runs out without another tap.
    single->require(twice);
    view->addGestureRecognizer(single);
    view->addGestureRecognizer(twice);

    tap(view);
    EXPECT_TRUE(fired.empty()); // waiting: a second tap may come
    // Stops 0.02 s short of the interval; the next 0.04 s ends 0.02 s past it. Time moves only
    // through these calls, so the limit can be tested this closely.
    RunLoop::main().advance(UITapGestureRecognizer::maximumTapInterval - 0.02);
    EXPECT_TRUE(fired.empty());
    RunLoop::main().advance(0.04);
    EXPECT_EQ(fired, (std::vector<std::string>{"single ended"}));

    fired.clear();
    tap(view);
    RunLoop::main().advance(0.1);
    tap(view);
    // Runs well past the interval, so a single tap that was wrongly still waiting would have fired
    // by now.
    RunLoop::main().advance(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"double ended"}));
}

TEST_F(GestureTest, AFailureRequirementWorksAcrossViews)
{
    auto parentTap = recognizer<UITapGestureRecognizer>("parent");
    auto childTap = recognizer<UITapGestureRecognizer>("child");
    auto child = make<UIView>(CGRect{10, 10, 50, 50});
    view->addSubview(child);
    view->addGestureRecognizer(parentTap);
    child->addGestureRecognizer(childTap);

    tap(child);
    EXPECT_EQ(fired, (std::vector<std::string>{"child ended"})); // the nearest recogniser wins

    fired.clear();
    // Turns the order round. The child's recogniser now waits for the parent's, which waits for
    // nothing, so the parent's wins.
    childTap->require(parentTap);
    tap(child);
    EXPECT_EQ(fired, (std::vector<std::string>{"parent ended"})); // the child's waited, then failed

    // Where the parent's recogniser does not take part, nothing holds the child's up.
    fired.clear();
    // The requirement is still registered, but a disabled recogniser can neither win nor fail, so
    // the child's must not wait for it.
    parentTap->setEnabled(false);
    tap(child);
    EXPECT_EQ(fired, (std::vector<std::string>{"child ended"}));
}

TEST_F(GestureTest, DelegateAnswersAreOptionalAndCanBeReplacedAtRunTime)
{
    auto tapper = recognizer<UITapGestureRecognizer>("tap");
    view->addGestureRecognizer(tapper);
    // begin and receive are the scripted answers, and fires is the expected result. Only an
    // explicit false stops the tap; no answer and true come to the same.
    struct Case {
        const char* what;
        std::optional<bool> begin, receive;
        bool fires;
    };
    const Case cases[] = {
        {"no answers", std::nullopt, std::nullopt, true},
        {"may begin", true, std::nullopt, true},
        {"may not begin", false, std::nullopt, false},
        {"may receive", std::nullopt, true, true},
        {"may not receive", std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto delegate = std::make_shared<ScriptedDelegate>();
        delegate->begin = c.begin;
        delegate->receive = c.receive;
        // The recogniser does not keep its delegate alive, so the local pointer has to last until
        // after the tap.
        tapper->setDelegate(delegate); // replaces the last one
        fired.clear();
        tap(view);
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
    }

    // Refusing the touch leaves it to the view; a delegate that is gone answers nothing.
    auto refusing = std::make_shared<ScriptedDelegate>();
    refusing->receive = false;
    tapper->setDelegate(refusing);
    // The loop's taps have already raised the counter where the view kept its touch, so only the
    // difference is meaningful.
    int endedBefore = view->ended;
    tap(view);
    EXPECT_EQ(view->ended, endedBefore + 1);
    // The last answer was a refusal. It must not linger: with the delegate gone the recogniser
    // falls back to its default and the tap fires again.
    refusing.reset();
    fired.clear();
    tap(view);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(GestureTest, ADelegateCanLetTwoRecognisersWinTogether)
{
    auto first = recognizer<UITapGestureRecognizer>("first");
    auto second = recognizer<UITapGestureRecognizer>("second");
    view->addGestureRecognizer(first);
    view->addGestureRecognizer(second);
    auto delegate = std::make_shared<ScriptedDelegate>();
    // Without this answer only "first" would fire, as the first test shows. The delegate sits on
    // the second recogniser alone, and both actions then run in the order the recognisers were
    // added.
    delegate->simultaneous = true;
    second->setDelegate(delegate); // either side's yes is enough
    tap(view);
    EXPECT_EQ(fired, (std::vector<std::string>{"first ended", "second ended"}));
}

TEST_F(GestureTest, ALongPressBeginsAfterHalfASecondOfVirtualTime)
{
    auto press = recognizer<UILongPressGestureRecognizer>("press");
    auto tapper = recognizer<UITapGestureRecognizer>("tap");
    view->addGestureRecognizer(press);
    view->addGestureRecognizer(tapper);
    auto touches = TouchDispatcher::forRoot(root);

    auto finger = touches->touchDown({150, 200});
    // 0.49 s and then 0.02 s more cross the half second, so the press must begin in the second
    // step and not before.
    RunLoop::main().advance(0.49);
    EXPECT_EQ(press->state(), State::possible);
    EXPECT_TRUE(fired.empty());
    RunLoop::main().advance(0.02);
    EXPECT_EQ(fired, (std::vector<std::string>{"press began"}));
    // The view loses its touch when the press begins, while the finger is still down.
    EXPECT_EQ(view->cancelled, 1);
    // A small move after the press has begun is reported as "changed". The tap recogniser on the
    // same view stays silent, because the press has already won.
    touches->touchMove(finger, {152, 200});
    touches->touchUp(finger);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(fired, (std::vector<std::string>{"press began", "press changed", "press ended"}));

    // Lifted too soon: no press; the tap wins instead.
    fired.clear();
    finger = touches->touchDown({150, 200});
    // Lifts at 0.3 s. The extra second afterwards passes the moment at which the press would have
    // begun, so a timer still running would show up in the list.
    RunLoop::main().advance(0.3);
    touches->touchUp(finger);
    RunLoop::main().advance(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"tap ended"}));

    fired.clear();
    // The finger does not move here, so there is no "changed" between began and ended.
    longPress(view, 0.8);
    EXPECT_EQ(fired, (std::vector<std::string>{"press began", "press ended"}));
}

TEST_F(GestureTest, APanReportsTranslationAndVelocity)
{
    std::vector<CGPoint> translations;
    CGPoint velocity;
    auto drag = make<UIPanGestureRecognizer>();
    // Each call adds a translation but overwrites velocity, so after the gesture velocity holds
    // the value from the last call.
    drag->addTarget([&](UIGestureRecognizer& g) {
        fired.push_back(stateName(g.state()));
        translations.push_back(static_cast<UIPanGestureRecognizer&>(g).translationIn(view.get()));
        velocity = static_cast<UIPanGestureRecognizer&>(g).velocityIn(view.get());
    });
    view->addGestureRecognizer(drag);

    pan(view, {0, 120}, 10, 0.25);
    // An assertion rather than an expectation: the front() and back() calls below are undefined on
    // an empty vector, so the test must stop here.
    ASSERT_GE(fired.size(), 3u);
    EXPECT_EQ(fired.front(), "began");
    EXPECT_EQ(fired.back(), "ended");
    EXPECT_EQ(translations.front(), (CGPoint{0, 12})); // began after the first 12-point step
    EXPECT_EQ(translations.back(), (CGPoint{0, 120}));
    EXPECT_NEAR(velocity.y, 480, 0.1); // 12 points every 25 ms
    EXPECT_NEAR(velocity.x, 0, 1e-9);
    EXPECT_EQ(view->cancelled, 1); // the view's touch was taken once the pan began

    // In a view drawn at twice the size, the same finger moves half as far.
    fired.clear();
    translations.clear();
    // The drag starts at {150, 200}, the centre of the view. Translation is measured in the view's
    // own coordinates, so 40 points on the root become 40 / 2 = 20.
    view->setTransform(CGAffineTransform::scale(2, 2));
    panAt(root, {150, 200}, {40, 0}, 4);
    EXPECT_EQ(translations.back(), (CGPoint{20, 0}));

    // setTranslation moves the origin: handlers that zero it see the steps.
    fired.clear();
    view->setTransform({});
    CGFloat sum = 0;
    // The first target would go on adding to the lists; from here only the new one should run.
    drag->removeAllTargets();
    drag->addTarget([&](UIGestureRecognizer& g) {
        auto& p = static_cast<UIPanGestureRecognizer&>(g);
        sum += p.translationIn(nullptr).x;
        // Each call then sees only the movement since the last one, and the steps add up to -60.
        // Without the reset, running totals would be summed and the result would go far past that.
        p.setTranslation({}, nullptr);
    });
    panAt(root, {150, 200}, {-60, 0}, 6);
    EXPECT_NEAR(sum, -60, 1e-9);

    // Less than the hysteresis: no pan.
    fired.clear();
    translations.clear();
    drag->removeAllTargets();
    // The summing target never writes to the list, so without this new one an empty list would
    // prove nothing.
    drag->addTarget([&](UIGestureRecognizer& g) { fired.push_back(stateName(g.state())); });
    panAt(root, {150, 200}, {0, 8}, 4);
    EXPECT_TRUE(fired.empty());
}

TEST_F(GestureTest, AControlBeneathAnAncestorsTapRecogniserWins)
{
    auto tapper = recognizer<UITapGestureRecognizer>("background");
    view->addGestureRecognizer(tapper);
    // The control covers x 70 to 150 and y 120 to 160 on the root. The later tap at {200, 250} is
    // thus inside the view but outside the control.
    auto control = make<ControlLikeView>(CGRect{20, 20, 80, 40});
    view->addSubview(control);

    EXPECT_EQ(tap(control), control);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(control->ended, 1);
    EXPECT_EQ(control->cancelled, 0);

    // Its own tap recogniser and the ancestor's tap elsewhere still work.
    tapAt(root, {200, 250});
    EXPECT_EQ(fired, (std::vector<std::string>{"background ended"}));
    auto own = recognizer<UITapGestureRecognizer>("own");
    control->addGestureRecognizer(own);
    // The control's own recogniser fires and the ancestor's is still refused, so "background" is
    // not added a second time.
    tap(control);
    EXPECT_EQ(fired, (std::vector<std::string>{"background ended", "own ended"}));
}

TEST_F(GestureTest, RemovingARecogniserMidGestureCancelsIt)
{
    auto drag = recognizer<UIPanGestureRecognizer>("pan");
    view->addGestureRecognizer(drag);
    auto touches = TouchDispatcher::forRoot(root);
    auto finger = touches->touchDown({150, 200});
    // 40 points are enough for the pan to begin, so the removal that follows hits a gesture
    // already under way.
    touches->touchMove(finger, {150, 240});
    view->removeGestureRecognizer(drag);
    // The finger is still down, but the removed recogniser must ignore the rest of the sequence:
    // nothing may follow "pan cancelled".
    touches->touchMove(finger, {150, 260});
    touches->touchUp(finger);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(fired, (std::vector<std::string>{"pan began", "pan cancelled"}));
    // It is reset after the cancel, just as after a gesture that ends normally.
    EXPECT_EQ(drag->state(), State::possible);
}

} // namespace
