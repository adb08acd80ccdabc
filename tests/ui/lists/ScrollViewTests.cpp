// The scroll view: offsets by code and by drags, the rest range, insets, paging, the tracking
// flag, and the offset as an observable stream.
#include "platform/rx/DisposeBag.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "platform/ui/lists/ContentOffsetObservation.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/ui/lists/ListFixture.hpp"

#include <gtest/gtest.h>

using namespace lists_test;

namespace {

// Writes what the scroll view tells it into one log.
class ScrollLog : public UIScrollViewDelegate {
public:
    std::vector<std::string> events;
    void scrollViewDidScroll(UIScrollView& s) override
    {
        events.push_back("scroll " + std::to_string(static_cast<int>(s.contentOffset().y)));
    }
    void scrollViewWillBeginDragging(UIScrollView& s) override
    {
        events.push_back(std::string("begin") + (RunLoop::main().isTracking() && s.isDragging() ? " tracking" : ""));
    }
    void scrollViewDidEndDragging(UIScrollView& s, bool decelerate) override
    {
        events.push_back(std::string("end") + (decelerate ? " decelerating" : "") +
                         (RunLoop::main().isTracking() || s.isDragging() ? " still tracking" : ""));
    }
    void scrollViewDidEndDecelerating(UIScrollView&) override { events.push_back("rest"); }
};

class ScrollViewTest : public ListTest {
public:
    void SetUp() override
    {
        ListTest::SetUp();
        scroll = make<UIScrollView>(CGRect{0, 0, 375, 600});
        scroll->setContentSize({375, 2000});
        scroll->setDelegate(log);
        root->addSubview(scroll);
    }
    std::shared_ptr<UIScrollView> scroll;
    std::shared_ptr<ScrollLog> log = std::make_shared<ScrollLog>();
};

TEST_F(ScrollViewTest, EveryChangeOfTheOffsetIsReportedAlsoFromCode)
{
    EXPECT_TRUE(scroll->clipsToBounds());
    scroll->setContentOffset({0, 120});
    scroll->setContentOffset({0, 120}); // no change: no report
    scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(log->events, (std::vector<std::string>{"scroll 120", "scroll 300"}));
    EXPECT_EQ(scroll->bounds().origin, (CGPoint{0, 300}));
    // The content moved under the view: a child at content y 400 is at 100 in the root.
    auto child = make<UIView>(CGRect{0, 400, 10, 10});
    scroll->addSubview(child);
    EXPECT_EQ(child->convertPoint({0, 0}, root.get()), (CGPoint{0, 100}));
}

TEST_F(ScrollViewTest, ADragMovesTheContentWithTheFingerAndTracksWhileItLasts)
{
    {
        list_drivers::HeldDrag finger(scroll, {0, -150});
        EXPECT_TRUE(scroll->isDragging());
        EXPECT_TRUE(RunLoop::main().isTracking());
        EXPECT_EQ(scroll->contentOffset().y, 150);
        finger.moveBy({0, 50});
        EXPECT_EQ(scroll->contentOffset().y, 100);
    }
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(RunLoop::main().isTracking());
    EXPECT_EQ(scroll->contentOffset().y, 100) << "inside the range: it stays where it was let go";
    ASSERT_GE(log->events.size(), 3u);
    EXPECT_EQ(log->events.front(), "begin tracking");
    EXPECT_EQ(log->events.back(), "end");

    // Released past the start: back to it at once, reported as a deceleration.
    log->events.clear();
    list_drivers::drag(scroll, 300);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    ASSERT_GE(log->events.size(), 3u);
    EXPECT_EQ(log->events[log->events.size() - 3], "end decelerating");
    EXPECT_EQ(log->events[log->events.size() - 2], "scroll 0");
    EXPECT_EQ(log->events.back(), "rest");
}

TEST_F(ScrollViewTest, AnOffsetSetDuringADragHoldsAndTheDragGoesOnFromIt)
{
    list_drivers::HeldDrag finger(scroll, {0, -150});
    ASSERT_EQ(scroll->contentOffset().y, 150);
    scroll->setContentOffset({0, 40}); // a container holds its nested list back
    finger.moveBy({0, -30});
    EXPECT_EQ(scroll->contentOffset().y, 70);
    finger.moveBy({0, 100});
    EXPECT_EQ(scroll->contentOffset().y, -30);
}

TEST_F(ScrollViewTest, DragsFollowOnlyTheAxesThatScroll)
{
    struct Case {
        CGSize content;
        bool bounces;
        bool alwaysBounceVertical;
        bool enabled;
        CGPoint finger;
        CGPoint during; // the offset while the finger is still down
    };
    std::vector<Case> cases{
        {{375, 2000}, true, false, true, {-40, -100}, {0, 100}},   // taller: vertical only
        {{1000, 600}, true, false, true, {-100, -40}, {100, 0}},   // wider: across only
        {{1000, 600}, true, false, true, {-40, -100}, {0, 0}},     // ... and not for a drag downwards
        {{375, 300}, true, false, true, {0, 100}, {0, 0}},         // short: nothing
        {{375, 300}, true, true, true, {0, 100}, {0, -100}},       // short, always bounces
        {{375, 2000}, false, false, true, {0, 100}, {0, 0}},       // no bouncing past the start
        {{375, 2000}, true, false, false, {0, -100}, {0, 0}},      // scrolling off
    };
    for (const Case& c : cases) {
        auto view = make<UIScrollView>(CGRect{0, 0, 375, 600});
        root->addSubview(view);
        view->setContentSize(c.content);
        view->bounces = c.bounces;
        view->alwaysBounceVertical = c.alwaysBounceVertical;
        view->setScrollEnabled(c.enabled);
        {
            list_drivers::HeldDrag finger(view, c.finger);
            EXPECT_EQ(view->contentOffset(), c.during) << c.content << " finger " << c.finger;
        }
        view->removeFromSuperview();
    }
}

TEST_F(ScrollViewTest, ADragAlongAnAxisThatDoesNotScrollIsLeftToTheScrollViewAround)
{
    auto strip = make<UIScrollView>(CGRect{0, 100, 375, 64});
    strip->setContentSize({1000, 64});
    scroll->addSubview(strip);

    list_drivers::drag(strip, -50);
    EXPECT_EQ(strip->contentOffset(), (CGPoint{0, 0}));
    EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 50})) << "the vertical drag scrolled the outer view";

    list_drivers::dragAcross(strip, -50);
    EXPECT_EQ(strip->contentOffset(), (CGPoint{50, 0}));
    EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 50}));
}

TEST_F(ScrollViewTest, InsetsMoveAnOffsetAtRestAndBoundTheRange)
{
    scroll->setContentInset({60, 0, 90, 0});
    EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, -60})) << "content begins below the top inset";
    EXPECT_EQ(scroll->adjustedContentInset(), (UIEdgeInsets{60, 0, 90, 0}));
    EXPECT_EQ(scroll->minimumContentOffset(), (CGPoint{0, -60}));
    EXPECT_EQ(scroll->maximumContentOffset(), (CGPoint{0, 2000 + 90 - 600}));

    scroll->setContentOffset({0, 500});
    scroll->setContentInset({0, 0, 0, 0});
    EXPECT_EQ(scroll->contentOffset().y, 500) << "not at rest: kept";

    // Content that shrinks under the offset brings it back into the range.
    scroll->setContentSize({375, 800});
    EXPECT_EQ(scroll->contentOffset().y, 200);
    scroll->setContentSize({375, 100});
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, PagingRestsOnWholePages)
{
    auto pager = make<UIScrollView>(CGRect{0, 0, 375, 300});
    root->addSubview(pager);
    pager->setContentSize({375 * 4, 300});
    pager->isPagingEnabled = true;
    struct Case {
        CGFloat finger;
        TimeInterval duration; // 10 moves over it: the speed of the release
        CGFloat page;
    };
    // From page 0: a short slow drag stays, a short flick turns, a long slow drag turns to the
    // nearest page, and nothing goes beyond the last page.
    for (Case c : std::vector<Case>{{-100, 2.0, 0}, {-100, 0.25, 1}, {-250, 2.0, 1}, {-1400, 2.0, 3}, {100, 0.25, 0}}) {
        pager->setContentOffset({0, 0});
        synthetic_touches::pan(pager, {c.finger, 0}, 10, c.duration);
        EXPECT_EQ(pager->contentOffset().x, c.page * 375) << c.finger << " over " << c.duration << " s";
    }
}

TEST_F(ScrollViewTest, TheOffsetStreamStartsWithTheCurrentOffsetAndFollowsEveryChange)
{
    std::weak_ptr<UIScrollView> observed = scroll;
    auto seen = std::make_shared<std::vector<CGPoint>>();
    {
        rx::DisposeBag bag;
        scroll->setContentOffset({0, 40});
        rx::observeContentOffset(scroll).subscribe([seen](const CGPoint& p) { seen->push_back(p); }).disposed(bag);
        EXPECT_EQ(*seen, (std::vector<CGPoint>{{0, 40}})) << "the current offset, at once";
        scroll->setContentOffset({0, 80});
        list_drivers::drag(scroll, -20);
        EXPECT_EQ(seen->at(1), (CGPoint{0, 80}));
        EXPECT_EQ(seen->back(), (CGPoint{0, 100}));

        // The subscription holds the scroll view until its bag ends.
        root.reset();
        scroll->removeFromSuperview();
        scroll.reset();
        EXPECT_FALSE(observed.expired());
        observed.lock()->setContentOffset({0, 7});
        EXPECT_EQ(seen->back(), (CGPoint{0, 7}));
    }
    EXPECT_TRUE(observed.expired());
}

TEST_F(ScrollViewTest, NothingIsDeliveredAfterTheBagEnds)
{
    auto bag = std::make_unique<rx::DisposeBag>();
    // An observer that ends the other one's bag while a change is being delivered to both.
    auto ender = rx::observeContentOffset(scroll).subscribe([&bag](const CGPoint& p) {
        if (p.y == 50) {
            bag.reset();
        }
    });
    auto seen = std::make_shared<int>(0);
    rx::observeContentOffset(scroll).subscribe([seen](const CGPoint&) { ++*seen; }).disposed(*bag);
    scroll->setContentOffset({0, 50});
    scroll->setContentOffset({0, 60});
    EXPECT_EQ(*seen, 1) << "the initial value only: not the change under way when the bag ended";
    ender.dispose();
}

} // namespace
