// View and layer animations on the virtual clock.
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/core/CAAnimation.hpp"
#include "platform/ui/core/UIView.hpp"
#include "tests/support/PlatformTest.hpp"

#include <optional>
#include <string>
#include <vector>

namespace {

// Card and other are siblings, so one can be animated while the other shows that nothing spills
// over. Completions gathers the callbacks of a test in the order they ran.
class ViewAnimationTest : public PlatformTest {
protected:
    std::shared_ptr<UIView> root = make<UIView>(CGRect{0, 0, 375, 812});
    std::shared_ptr<UIView> card = make<UIView>(CGRect{0, 0, 100, 100});
    std::shared_ptr<UIView> other = make<UIView>(CGRect{0, 200, 100, 100});
    std::vector<std::string> completions;

    void SetUp() override
    {
        PlatformTest::SetUp();
        root->addSubview(card);
        root->addSubview(other);
    }

    // The returned callback runs after this function has returned, so it holds its own copy of the
    // name. It also holds this, so it must not run after the fixture is gone. note("fade") called
    // with true adds "fade finished", with false "fade superseded".
    std::function<void(bool)> note(std::string name)
    {
        return [this, name](bool finished) { completions.push_back(name + (finished ? " finished" : " superseded")); };
    }
};

TEST_F(ViewAnimationTest, ModelValuesChangeAtOnceAndTheCompletionWaitsForTheDuration)
{
    UIView::animate(0.3, [&] { card->setAlpha(0); }, note("fade"));
    EXPECT_EQ(card->alpha(), 0); // the model value is final at once
    // Draining the loop does not move the clock, so the completion must still be waiting
    // afterwards. It is also absent at 0.29 s and present at 0.31 s, either side of the 0.3 s
    // duration.
    RunLoop::main().runUntilIdle();
    RunLoop::main().advance(0.29);
    EXPECT_TRUE(completions.empty());
    RunLoop::main().advance(0.02);
    EXPECT_EQ(completions, (std::vector<std::string>{"fade finished"}));

    // The record stays after the animation has finished.
    auto records = view_animation::recordsFor(*card);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].duration, 0.3);
    EXPECT_TRUE(view_animation::recordsFor(*other).empty());

    // A delay adds to the wait; changes made without animation are not recorded.
    completions.clear();
    UIView::animate(0.2, 0.5, UIViewAnimationOptions::curveEaseOut,
                    [&] {
                        other->setFrame({0, 300, 100, 100});
                        UIView::performWithoutAnimation([&] { card->setAlpha(1); });
                    },
                    note("slide"));
    // The wait is 0.5 s of delay plus 0.2 s of duration, 0.7 s in all. The checks fall at 0.69 s
    // and 0.71 s.
    RunLoop::main().advance(0.69);
    EXPECT_TRUE(completions.empty());
    RunLoop::main().advance(0.02);
    EXPECT_EQ(completions, (std::vector<std::string>{"slide finished"}));
    // The one record is still the fade from above: setting alpha back inside
    // performWithoutAnimation added none, although it ran within an animation block.
    EXPECT_EQ(view_animation::recordsFor(*card).size(), 1u);
    ASSERT_EQ(view_animation::recordsFor(*other).size(), 1u);
    EXPECT_EQ(view_animation::recordsFor(*other)[0].delay, 0.5);
}

TEST_F(ViewAnimationTest, ALaterAnimationOfTheSameViewSupersedesTheFirst)
{
    UIView::animate(0.3, [&] { card->setAlpha(0.5); }, note("first"));
    UIView::animate(0.3, [&] { other->setAlpha(0.5); }, note("other view"));
    RunLoop::main().advance(0.1);
    // This changes the centre while the first changed alpha. Superseding goes by view, not by
    // property, and the animation of the other view is left running.
    UIView::animate(0.3, [&] { card->setCenter({200, 200}); }, note("second"));
    RunLoop::main().runUntilIdle();
    // The clock is at 0.1 s, so the first completion comes well before its own 0.3 s, with
    // finished false.
    EXPECT_EQ(completions, (std::vector<std::string>{"first superseded"}));
    RunLoop::main().advance(1);
    // The other view's animation ends at 0.3 s and the second, begun at 0.1 s, at 0.4 s, which
    // gives this order.
    EXPECT_EQ(completions, (std::vector<std::string>{"first superseded", "other view finished", "second finished"}));
}

TEST_F(ViewAnimationTest, CompleteAllAnimationsRunsPendingCompletionsNow)
{
    // No clock step follows in this test, so the 5 s durations never pass. The completions come
    // from the explicit call, which must also pick up the animation that this completion starts.
    UIView::animate(5, [&] { card->setAlpha(0); }, [&](bool finished) {
        completions.push_back(finished ? "fade finished" : "fade superseded");
        // A completion that starts the next animation, as a dismissal chain does.
        UIView::animate(5, [&] { card->removeFromSuperview(); }, note("chained"));
    });
    UIView::animate(5, 0, UIViewAnimationOptions::repeat, [&] { other->setAlpha(0.2); }, note("pulse"));
    view_animation::completeAllAnimationsForTesting();
    // The pulse is missing from the list: a repeating animation is left pending and its completion
    // is not run.
    EXPECT_EQ(completions, (std::vector<std::string>{"fade finished", "chained finished"}));
    EXPECT_EQ(view_animation::pendingCount(), 1u); // the repeating one never ends by itself
}

TEST_F(ViewAnimationTest, LayerAnimationsReplaceByKeyExpireAndLeaveTheModelAlone)
{
    auto layer = card->layer();
    auto first = make<CAKeyframeAnimation>("opacity");
    first->values = {1, 0.2, 1};
    first->keyTimes = {0, 0.5, 1};
    first->duration = 0.6;
    auto second = make<CAKeyframeAnimation>("opacity");
    second->values = {0, 1};
    second->duration = 0.6;
    layer->addAnimation(first, "pulse");
    // The first animation would end at 0.6 s. The second, added at 0.3 s under the same key, ends
    // at 0.9 s.
    RunLoop::main().advance(0.3);
    layer->addAnimation(second, "pulse");
    EXPECT_EQ(layer->animation("pulse"), second);
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"pulse"}));
    EXPECT_EQ(layer->opacity, 1.0f); // never the model value

    // The clock reaches 0.65 s. Expiry must go by the animation and not by its key, or the first
    // one's end would take the second away. The next step reaches 0.95 s, and then the second goes
    // too.
    RunLoop::main().advance(0.35); // the first one's time is up: the second stays
    EXPECT_EQ(layer->animation("pulse"), second);
    RunLoop::main().advance(0.3);
    EXPECT_EQ(layer->animation("pulse"), nullptr);

    auto kept = make<CABasicAnimation>("transform.scale");
    kept->toValue = 1.2;
    // Keeps the animation listed after its time is up, so it is still there after the 10 s below.
    // The spinning one is there too, because it repeats without end.
    kept->isRemovedOnCompletion = false;
    auto spinning = make<CABasicAnimation>("transform.rotation.z");
    spinning->repeatCount = CAAnimation::infiniteRepeat;
    layer->addAnimation(kept, "grow");
    layer->addAnimation(spinning, "spin");
    layer->addAnimation(make<CABasicAnimation>("opacity"), ""); // no key: not listed
    RunLoop::main().advance(10);
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"grow", "spin"}));
    layer->removeAnimation("spin");
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"grow"}));
    layer->removeAllAnimations();
    EXPECT_TRUE(layer->animationKeys().empty());
}

TEST_F(ViewAnimationTest, ALayerAnimationDelegateHearsHowItStopped)
{
    // Notes starts and stops in one list. The same listener serves several animations, so the list
    // also shows how their calls follow one another.
    struct Listener : CAAnimationDelegate {
        std::vector<std::string> heard;
        void animationDidStart(CAAnimation&) override { heard.push_back("start"); }
        void animationDidStop(CAAnimation&, bool finished) override
        {
            heard.push_back(finished ? "finished" : "stopped");
        }
    };
    auto listener = std::make_shared<Listener>();
    auto fade = make<CABasicAnimation>("opacity");
    fade->delegate = listener;
    card->layer()->addAnimation(fade, "fade");
    // Long enough for the fade to run out by itself, which gives the first "start" and "finished".
    RunLoop::main().advance(1);
    auto replaced = make<CABasicAnimation>("opacity");
    replaced->delegate = listener;
    card->layer()->addAnimation(replaced, "fade");
    // Takes over the key before any time has passed, so the one before it is told that it stopped
    // unfinished. This one has no delegate and adds nothing to the list.
    card->layer()->addAnimation(make<CABasicAnimation>("opacity"), "fade");
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"start", "finished", "start", "stopped"}));

    // One kept after its end has been reported already: removing it says nothing more.
    listener->heard.clear();
    auto kept = make<CABasicAnimation>("opacity");
    kept->isRemovedOnCompletion = false;
    kept->delegate = listener;
    card->layer()->addAnimation(kept, "kept");
    // The end is reported here even though the animation stays on the layer. The removal after it
    // must not add a "stopped".
    RunLoop::main().advance(1);
    card->layer()->removeAnimation("kept");
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"start", "finished"}));
}

} // namespace
