/*
 * Creates a wheels picker, makes it the controller's view and passes its date to the action;
 * initialize must have run before loadView or setDate, as both use the picker it creates.
 */
#include "app/tools/DatePickerViewController.hpp"

void DatePickerViewController::initialize()
{
    UIViewController::initialize();
    datePicker_ = make<UIDatePicker>();
    datePicker_->addAction(UIControlEvents::valueChanged,
                           bindWeak(this, &DatePickerViewController::actionForDatePicker));
    datePicker_->preferredDatePickerStyle = UIDatePickerStyle::wheels;
    datePicker_->setDatePickerMode(mode_);
    datePicker_->setDate(date_.value_or(Date::now()));
    datePicker_->setMinimumDate(minimumDate_);
    datePicker_->setMaximumDate(maximumDate_);
    // Called once the bounds are set, and reads the date back from the picker, so the action hears
    // what the picker holds rather than date_.
    actionForDatePicker();
}

void DatePickerViewController::loadView()
{
    setView(datePicker_);
}

void DatePickerViewController::setDate(Date date)
{
    datePicker_->setDate(date, true);
}

void DatePickerViewController::actionForDatePicker()
{
    if (action_) {
        action_(datePicker_->date());
    }
}
