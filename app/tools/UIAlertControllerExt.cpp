#include "app/tools/UIAlertControllerExt.hpp"

#include "platform/foundation/DeviceFeedback.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"

namespace {

constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;
constexpr CGFloat kDatePickerHeight = 217;
constexpr CGFloat kPickerViewHeight = 216;

} // namespace

std::shared_ptr<UIAlertController> alertController(UIAlertControllerStyle style, const AlertControllerOptions& options)
{
    auto alert = make<UIAlertController>(options.title, options.message, style);
    if (options.tintColor) {
        alert->view()->setTintColor(options.tintColor);
    }
    return alert;
}

void show(const std::shared_ptr<UIAlertController>& alert, ShowAlertOptions options)
{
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
    auto action = make<UIAlertAction>(title, options.style, std::move(options.handler));
    action->setEnabled(options.isEnabled);
    if (options.color) {
        action->setTitleTextColor(options.color);
    }
    alert.addAction(action);
}

void setContentViewController(UIAlertController& alert, const std::shared_ptr<UIViewController>& viewController,
                              std::optional<CGFloat> height)
{
    if (!viewController) {
        return;
    }
    alert.setContentViewController(viewController);
    if (height) {
        viewController->preferredContentSize.height = *height;
        alert.preferredContentSize.height = *height;
    }
}

void addDatePicker(UIAlertController& alert, UIDatePickerMode mode, std::optional<Date> date,
                   std::optional<Date> minimumDate, std::optional<Date> maximumDate,
                   DatePickerViewController::Action action)
{
    auto picker = make<DatePickerViewController>(mode, date, minimumDate, maximumDate, std::move(action));
    setContentViewController(alert, picker, kDatePickerHeight);
}

std::shared_ptr<UIPickerView> addPickerView(UIAlertController& alert, PickerViewViewController::Values values,
                                            std::optional<PickerViewIndex> initialSelection,
                                            PickerViewViewController::Action action)
{
    auto picker = make<PickerViewViewController>(std::move(values), initialSelection, std::move(action));
    setContentViewController(alert, picker, kPickerViewHeight);
    return picker->pickerView();
}
