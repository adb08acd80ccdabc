#pragma once
// The platform's own alert, for the few places that want the system look: a centred alert with
// buttons described by CommonAlertActionModel, and action sheets holding a date picker or a
// picker of text columns above a single "Confirm" button (no cancel button).
#include "app/extensions/CommonAlertActionModel.hpp"
#include "app/tools/PickerViewViewController.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/ui/controls/UIDatePicker.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIAlertController;
class UIPickerView;
class UIViewController;

namespace Common {

// An alert with the actions in list order; `other` may change it (add a text field) before it
// is shown. The given screen, else the screen on display, presents it at once; with neither it
// is returned unshown.
std::shared_ptr<UIAlertController> showAlert(const std::string& title = "", const std::string& message = "",
                                             const std::vector<CommonAlertActionModel>& actions = {},
                                             const std::shared_ptr<UIViewController>& on = nullptr,
                                             const std::function<void(UIAlertController&)>& other = nullptr);

// A date sheet. `dateChanged` gets the starting date (the given one, else now) once while the
// sheet is built, then each date the person turns to; "Confirm" runs `sureAction`. The key
// window's root screen presents it on the next turn of the main queue.
void showDatePicker(const std::string& title, UIDatePickerMode mode, std::optional<Date> date = std::nullopt,
                    std::optional<Date> minimumDate = std::nullopt, std::optional<Date> maximumDate = std::nullopt,
                    std::function<void(Date)> dateChanged = nullptr, std::function<void()> sureAction = nullptr);

// A sheet of text columns; `action` hears each selection the person makes, "Confirm" runs
// `sureAction`. Returns the picker, to read or preselect rows (the sheet is shown later, on the
// next turn of the main queue).
std::shared_ptr<UIPickerView> showPickerView(const std::string& title, PickerViewViewController::Values values,
                                             PickerViewViewController::Action action = nullptr,
                                             std::function<void()> sureAction = nullptr);

} // namespace Common
