#pragma once
// A date picker drawn as wheels (UIPickerView) in the Gregorian calendar of the device's locale
// and time zone: month, day and year in date mode; hours (00-23) and minutes in time and
// count-down modes; all five in dateAndTime mode.
//
//     auto picker = make<UIDatePicker>();
//     picker->setDatePickerMode(UIDatePickerMode::date);
//     picker->setMaximumDate(Date::now());
//     picker->addAction(UIControlEvents::valueChanged, [](UIControl& c) { ... });
//
// The date starts as the current date. It always lies within the minimum and maximum dates:
// setDate() and new bounds bring it inside, silently. valueChanged is sent only for a change
// the user makes (a wheel settling, userSetForTesting) and only when the date did change; a
// day past the end of the chosen month becomes the month's last day. Only the wheels style is
// drawn; preferredDatePickerStyle is recorded.
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/ui/controls/UIControl.hpp"

#include <memory>
#include <optional>

class UIPickerView;

enum class UIDatePickerMode { time, date, dateAndTime, countDownTimer };
enum class UIDatePickerStyle { automatic, wheels, compact, inline_ };

class UIDatePicker : public UIControl {
public:
    using UIControl::UIControl;
    ~UIDatePicker() override;

    UIDatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(UIDatePickerMode mode);
    UIDatePickerStyle preferredDatePickerStyle = UIDatePickerStyle::automatic;
    UIDatePickerStyle datePickerStyle() const { return UIDatePickerStyle::wheels; }

    Date date() const { return date_; }
    void setDate(Date date, bool animated = false);
    const std::optional<Date>& minimumDate() const { return minimum_; }
    void setMinimumDate(const std::optional<Date>& date);
    const std::optional<Date>& maximumDate() const { return maximum_; }
    void setMaximumDate(const std::optional<Date>& date);
    const Calendar& calendar() const { return calendar_; }

    // The wheels showing the date.
    const std::shared_ptr<UIPickerView>& wheels() const { return wheels_; }

    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;

    // Test hook: the user turns the wheels to `date` (kept within the bounds): valueChanged
    // when the date changed.
    void userSetForTesting(Date date);

protected:
    void initialize() override;

private:
    class Wheels;
    friend class Wheels;

    Date clamped(Date date) const;
    void showDate();
    void wheelSettled();
    void userChange(Date date);

    UIDatePickerMode mode_ = UIDatePickerMode::dateAndTime;
    Date date_;
    std::optional<Date> minimum_;
    std::optional<Date> maximum_;
    Calendar calendar_ = Calendar::current();
    std::shared_ptr<UIPickerView> wheels_;
    std::shared_ptr<Wheels> source_;
};
