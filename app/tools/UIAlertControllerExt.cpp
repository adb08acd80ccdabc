/*
 * Builds alerts and sheets, fills them and presents them. alertController() makes the alert and
 * stores a popover anchor on it as an associated object, which alertPopoverAnchor() reads back
 * through the same key. The add and set functions then change that alert in place, both pickers
 * going through setContentViewController() for their height. show() comes last and defers the
 * presentation to the main queue.
 */
#include "app/tools/UIAlertControllerExt.hpp"

#include "platform/foundation/DeviceFeedback.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"

namespace {

constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;
// Preferred heights in points, given to both the picker's screen and the alert that holds it.
constexpr CGFloat kDatePickerHeight = 217;
constexpr CGFloat kPickerViewHeight = 216;

// The slot of the alert's popover anchor.
const char kPopoverAnchorKey = 0;

// Null when there is no key window, or when that window has no root screen, so callers must check
// the result.
std::shared_ptr<UIView> keyRootView()
{
    auto window = UIApplication::shared().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    return root ? root->view() : nullptr;
}

// A given source wins on any device and for any style. The fallback needs all three of the pad
// idiom, a root view and the action sheet style; otherwise there is no anchor.
std::optional<AlertPopoverAnchor> popoverAnchor(UIAlertControllerStyle style, const std::shared_ptr<UIView>& source)
{
    if (source) {
        return AlertPopoverAnchor{source, source->bounds(), true};
    }
    const bool pad = DeviceProfile::current().idiom == UIUserInterfaceIdiom::pad;
    auto rootView = keyRootView();
    if (pad && rootView && style == UIAlertControllerStyle::actionSheet) {
        const CGRect bounds = rootView->bounds();
        // The rectangle is a point in the root view's own coordinates: bounds of 800 by 1000 at
        // the origin give (400, 500) with zero size.
        return AlertPopoverAnchor{rootView, CGRect{{bounds.midX(), bounds.midY()}, {0, 0}}, false};
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<UIAlertController> alertController(UIAlertControllerStyle style, const AlertControllerOptions& options)
{
    auto alert = make<UIAlertController>(options.title, options.message, style);
    if (auto anchor = popoverAnchor(style, options.source)) {
        // The key is the address of the constant, not its value, so it cannot clash with other
        // associated objects. The anchor holds its source view weakly, so storing it here does not
        // keep that view alive.
        alert->setAssociatedObject(&kPopoverAnchorKey, std::make_shared<AlertPopoverAnchor>(*anchor));
    }
    if (options.tintColor) {
        alert->view()->setTintColor(options.tintColor);
    }
    return alert;
}

std::optional<AlertPopoverAnchor> alertPopoverAnchor(const UIAlertController& alert)
{
    // The cast does no type check. It is sound because the key is private to this source and
    // alertController() stores nothing but an AlertPopoverAnchor under it.
    auto anchor = std::static_pointer_cast<AlertPopoverAnchor>(alert.associatedObject(&kPopoverAnchorKey));
    return anchor ? std::optional(*anchor) : std::nullopt;
}

void show(const std::shared_ptr<UIAlertController>& alert, ShowAlertOptions options)
{
    // The block holds the alert strongly, so the caller may drop its own reference at once. The
    // key window is looked up when the block runs, not when show() is called, so a window change
    // in between is respected.
    DispatchQueue::main().async([alert, options = std::move(options)] {
        auto window = UIApplication::shared().keyWindow();
        if (auto root = window ? window->rootViewController() : nullptr) {
            root->present(alert, options.animated, options.completion);
        }
        if (options.vibrate) {
            AudioServicesPlaySystemSound(kSystemSoundID_Vibrate);
        }
    });
}

void addAction(UIAlertController& alert, const std::string& title, AddActionOptions options)
{
    // The options were taken by value, so the handler can be moved out; the fields read after this
    // line are untouched by that move.
    auto action = make<UIAlertAction>(title, options.style, std::move(options.handler));
    action->setEnabled(options.isEnabled);
    if (options.color) {
        action->setTitleTextColor(options.color);
    }
    alert.addAction(action);
}

void setTitle(UIAlertController& alert, const std::optional<std::string>& title, const UIFont& font,
              const UIColor& color)
{
    // No title means keep the current one, which differs from passing an empty string.
    if (title) {
        alert.setTitle(title);
    }
    setTitleStyle(alert, font, color);
}

void setTitleStyle(UIAlertController&, const UIFont&, const UIColor&) {}

void setMessage(UIAlertController& alert, const std::optional<std::string>& message, const UIFont& font,
                const UIColor& color)
{
    if (message) {
        alert.setMessage(message);
    }
    setMessageStyle(alert, font, color);
}

void setMessageStyle(UIAlertController&, const UIFont&, const UIColor&) {}

void setContentViewController(UIAlertController& alert, const std::shared_ptr<UIViewController>& viewController,
                              std::optional<CGFloat>, std::optional<CGFloat> height)
{
    // Returns before the height is used, so a missing screen also leaves the alert's preferred
    // height as it was.
    if (!viewController) {
        return;
    }
    alert.setContentViewController(viewController);
    if (height) {
        // Both sizes are set so that the alert and its content agree. Widths are left alone, and
        // without a height neither size changes.
        viewController->preferredContentSize.height = *height;
        alert.preferredContentSize.height = *height;
    }
}

void addDatePicker(UIAlertController& alert, UIDatePickerMode mode, std::optional<Date> date,
                   std::optional<Date> minimumDate, std::optional<Date> maximumDate,
                   DatePickerViewController::Action action)
{
    auto picker = make<DatePickerViewController>(mode, date, minimumDate, maximumDate, std::move(action));
    setContentViewController(alert, picker, std::nullopt, kDatePickerHeight);
}

std::shared_ptr<UIPickerView> addPickerView(UIAlertController& alert, PickerViewViewController::Values values,
                                            std::optional<PickerViewIndex> initialSelection,
                                            PickerViewViewController::Action action)
{
    auto picker = make<PickerViewViewController>(std::move(values), initialSelection, std::move(action));
    setContentViewController(alert, picker, std::nullopt, kPickerViewHeight);
    // Hands back the column picker itself, so the caller can keep working with it after the sheet
    // is set up.
    return picker->pickerView();
}
