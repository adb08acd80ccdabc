/*
 * Measures screen values on first request and caches each in its own ScreenConstant, a static
 * local of the function that returns it. Scale values build on other constants, so their first use
 * also fixes those they read.
 */
#include "app/extensions/ScreenConstants.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <functional>
#include <mutex>
#include <optional>

namespace {

// One value measured once, safe against concurrent first use, forgotten by resetProcessState().
class ScreenConstant {
public:
    explicit ScreenConstant(std::function<CGFloat()> measure) : measure_(std::move(measure))
    {
        // The callback holds this, so an instance must outlive the registration; the static locals
        // below do. After a reset the next get() measures again.
        onResetProcessState([this] {
            std::lock_guard lock(mutex_);
            value_.reset();
        });
    }

    CGFloat get()
    {
        // A measure may read another constant (widthScale reads screenWidth): each has its own lock.
        std::lock_guard lock(mutex_);
        // The measure runs with the lock held, so it must not read its own constant, directly or
        // through another one.
        if (!value_) {
            value_ = measure_();
        }
        return *value_;
    }

private:
    std::function<CGFloat()> measure_;
    std::mutex mutex_;
    std::optional<CGFloat> value_;
};

} // namespace

CGFloat screenWidth()
{
    static ScreenConstant value{[] { return UIWindow::screenBounds().width(); }};
    return value.get();
}

CGFloat screenHeight()
{
    static ScreenConstant value{[] { return UIWindow::screenBounds().height(); }};
    return value.get();
}

CGFloat statusBarHeight()
{
    static ScreenConstant value{[] { return DeviceProfile::current().statusBarHeight; }};
    return value.get();
}

CGFloat bottomSafeAreaHeight()
{
    static ScreenConstant value{[] {
        auto insets = delegateWindowSafeAreaInsets();
        return insets ? insets->bottom : 0.0;
    }};
    return value.get();
}

CGFloat widthScale()
{
    // A 414-point screen gives 1.104 and a 320-point screen about 0.853.
    static ScreenConstant value{[] { return screenWidth() / 375; }};
    return value.get();
}

CGFloat widthScaleLessEqual1()
{
    // Shrinks on narrow screens but does not grow on wide ones: 0.853 stays, 1.104 becomes 1.
    static ScreenConstant value{[] { return 1 > widthScale() ? widthScale() : 1.0; }};
    return value.get();
}

CGFloat pixel()
{
    // At a scale of 3 this is a third of a point.
    static ScreenConstant value{[] { return 1 / DeviceProfile::current().scale; }};
    return value.get();
}
