/*
 * Builds the views behind four gallery pages: the number pad on two device profiles, a focused
 * amount field in a live window, and a column of steppers. amountPages pairs each name with a
 * function, so no view is made until the caller runs it. The pad pages and the focused page first
 * reset the process state and then choose a device, because their views are built under both. The
 * stepper page does neither and uses plain frames.
 */
#include "examples/platform-gallery/AmountPages.hpp"

#include "app/base/amount/ActionDisabledField.hpp"
#include "app/base/amount/AmountAddOrMinusView.hpp"
#include "app/base/amount/BaseTipTextField.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <string>
#include <vector>

namespace gallery {

namespace {

// The pad alone, on a fresh process state for the device.
std::shared_ptr<UIView> padPage(const DeviceProfile& device)
{
    // The reset goes before the profile, so the device chosen here is the one in force when the
    // pad is made and laid out.
    resetProcessState();
    DeviceProfile::set(device);
    auto pad = make<KeyboardView>(nullptr, nullptr);
    pad->layoutIfNeeded();
    return pad;
}

// A deposit-like screen: a dollar amount field with its tip.
class AmountSampleScreen : public BaseViewController {
public:
    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        setTitle("Top up");
        view()->setBackgroundColor(Color::background());
        amount = make<BaseTipTextField>();
        amount->tipLabel()->setText("Minimum 10.00 USD. A fee of 1% is taken from the amount.");
        amount->field()->setText("25.5");
        amount->setFrame({0, 110, 375, 90});
        view()->addSubview(amount);
    }

    // Null until viewDidLoad has run. It is public so that focusedFieldPage can reach the field
    // inside it.
    std::shared_ptr<BaseTipTextField> amount;
};

std::shared_ptr<UIView> focusedFieldPage()
{
    resetProcessState();
    DeviceProfile::set(DeviceProfile::notchedPhone());
    Bundle::setMain(Bundle::atPath(VORLIX_APP_RESOURCES)); // the back arrow
    auto window = make<UIWindow>();
    // The pad reads the bottom safe area from the application delegate's window.
    auto delegate = std::make_shared<UIApplicationDelegate>();
    delegate->window = window;
    UIApplication::shared().setDelegate(delegate);
    auto screen = make<AmountSampleScreen>();
    window->setRootViewController(make<BaseNavigationViewController>(screen));
    window->makeKeyAndVisible();
    // The screen makes its amount view in viewDidLoad, so the window is shown and the queue
    // emptied before the field is reached through it. The second run lets the work started by the
    // focus settle before the window is drawn.
    RunLoop::main().runUntilIdle();
    screen->amount->field()->becomeFirstResponder();
    RunLoop::main().runUntilIdle();
    return window;
}

std::shared_ptr<UIView> steppersPage()
{
    auto page = make<UIView>(CGRect{0, 0, 375, 250});
    page->setBackgroundColor(Color::background());
    struct Sample {
        std::string caption;
        std::string value;
    };
    const std::vector<Sample> samples{
        {"empty (placeholder)", ""}, {"at the minimum", "0.01"}, {"inside the range", "5.25"}, {"at the maximum", "10"}};
    // Rows start at 20, 74, 128 and 182; the last ends at 200, inside the page's 250 points. A
    // fifth sample would need a taller page.
    double y = 20;
    for (const auto& sample : samples) {
        auto caption = chain<UILabel>().text(sample.caption).font(UIFontExt::roboto(13)).textColor(Color::subText()).asChildOf(*page);
        caption->setFrame({16, y, 200, 18});
        auto stepper = make<AmountAddOrMinusView>(nullptr);
        stepper->update({.priceScale = 2});
        stepper->field()->setText(sample.value);
        stepper->setFrame({240, y, 98.5, 18});
        stepper->setBackgroundColor(Color::lightBackground());
        page->addSubview(stepper);
        y += 54;
    }
    page->layoutIfNeeded();
    return page;
}

} // namespace

std::vector<Page> amountPages()
{
    return {
        {"amount-pad-notched", [] { return padPage(DeviceProfile::notchedPhone()); }},
        {"amount-pad-flat", [] { return padPage(DeviceProfile::flatPhone()); }},
        {"amount-field-focused", focusedFieldPage},
        {"amount-steppers", steppersPage},
    };
}

} // namespace gallery
