#pragma once
// The content of a date sheet (UIAlertControllerExt.hpp addDatePicker): a wheels date picker as
// the whole view. The action gets the picker's date once at creation, before anything is shown,
// then after every change the person makes.
#include "platform/foundation/Date.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIDatePicker.hpp"

#include <functional>
#include <memory>
#include <optional>

class DatePickerViewController : public UIViewController {
public:
    using Action = std::function<void(Date)>;

    // No date: the current date and time. The bounds are set after the date, minimum first.
    DatePickerViewController(UIDatePickerMode mode, std::optional<Date> date, std::optional<Date> minimumDate,
                             std::optional<Date> maximumDate, Action action)
        : mode_(mode), date_(date), minimumDate_(minimumDate), maximumDate_(maximumDate), action_(std::move(action))
    {
    }

    const std::shared_ptr<UIDatePicker>& datePicker() const { return datePicker_; }
    // Sets the picker's date (animated); the action is not told.
    void setDate(Date date);

protected:
    void initialize() override;
    void loadView() override;

private:
    void actionForDatePicker();

    UIDatePickerMode mode_;
    std::optional<Date> date_;
    std::optional<Date> minimumDate_;
    std::optional<Date> maximumDate_;
    Action action_;
    std::shared_ptr<UIDatePicker> datePicker_;
};
