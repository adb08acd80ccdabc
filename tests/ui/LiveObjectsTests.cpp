#include "platform/foundation/DispatchSourceTimer.hpp"
#include "platform/foundation/LiveObjects.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIView.hpp"
#include "tests/support/PlatformTest.hpp"

#include <array>

namespace {

class LiveObjectsTest : public PlatformTest {};

std::array<std::int64_t, 4> counts()
{
    return {live_objects::count(LiveKind::object), live_objects::count(LiveKind::view),
            live_objects::count(LiveKind::viewController), live_objects::count(LiveKind::timer)};
}

// The counts follow objects of each kind from creation to release, so that a leak shows as a
// count that does not come back.
TEST_F(LiveObjectsTest, EachKindIsCountedWhileItLives)
{
    const auto before = counts();
    {
        auto screen = make<UIViewController>();
        screen->view()->addSubview(make<UIView>());
        auto timer = Timer::scheduledTimer(1, true, [](Timer&) {});
        auto source = DispatchSource::makeTimerSource();

        const auto during = counts();
        EXPECT_GE(during[0] - before[0], 3) << "the screen and both views are objects";
        EXPECT_EQ(during[1] - before[1], 2) << "the screen's view and its subview";
        EXPECT_EQ(during[2] - before[2], 1);
        EXPECT_EQ(during[3] - before[3], 2) << "the timer and the timer source";

        timer->invalidate(); // the run loop lets go of it
    }
    EXPECT_EQ(counts(), before);
}

} // namespace
