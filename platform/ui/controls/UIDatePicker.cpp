/*
 * Shows a date as a row of wheels and turns the wheels' positions back into a date. A private
 * helper feeds the picker view its columns, rows and titles from the control's current date and
 * bounds, and reports when a wheel settles. The control then rebuilds a date from the selected
 * rows, clamps it, shows it again and sends valueChanged if it differs. Rows and date fields are
 * converted in two places, showDate() and wheelSettled(), which must stay exact inverses and use
 * the same first year.
 */
#include "platform/ui/controls/UIDatePicker.hpp"

#include "platform/foundation/DateFormatter.hpp"
#include "platform/ui/controls/UIPickerView.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The field a wheel stands for. A wheel's component number is its index in the list made by
// columnsFor().
enum class Column { month, day, year, hour, minute };

std::vector<Column> columnsFor(UIDatePickerMode mode)
{
    switch (mode) {
    case UIDatePickerMode::date:
        return {Column::month, Column::day, Column::year};
    case UIDatePickerMode::time:
    case UIDatePickerMode::countDownTimer:
        return {Column::hour, Column::minute};
    case UIDatePickerMode::dateAndTime:
        return {Column::month, Column::day, Column::year, Column::hour, Column::minute};
    }
    return {};
}

std::string twoDigits(int value)
{
    // The callers pass rows of the hour and minute wheels, 0 to 59, so the buffer has room to
    // spare; 7 becomes "07".
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace

// The wheels' data source and delegate: the columns of the mode, the years around the bounds.
class UIDatePicker::Wheels : public NSObject, public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    // Held weakly because the date picker owns this object through source_; a strong pointer back
    // would keep both alive forever.
    explicit Wheels(UIDatePicker& owner) : owner_(weakOf(&owner)) {}

    // Set by the date picker from its mode. It has to be filled before the picker view asks for
    // rows, as columns.at() throws on an index outside it.
    std::vector<Column> columns;

    int numberOfComponents(UIPickerView&) override { return static_cast<int>(columns.size()); }

    int numberOfRowsInComponent(UIPickerView&, int component) override
    {
        auto owner = owner_.lock();
        if (!owner) {
            return 0;
        }
        switch (columns.at(static_cast<std::size_t>(component))) {
        case Column::month:
            return 12;
        case Column::day:
            // The length of the month date_ lies in, so the day wheel changes length with the
            // date: 28 rows in February 2023, 29 in February 2024.
            return owner->calendar_.range(CalendarComponent::day, CalendarComponent::month, owner->date_)
                .value_or(CalendarRange{1, 32})
                .count();
        case Column::year:
            // Both ends count: 1900 to 2100 gives 201 rows.
            return lastYear(*owner) - firstYear(*owner) + 1;
        case Column::hour:
            return 24;
        case Column::minute:
            return 60;
        }
        return 0;
    }

    std::optional<std::string> titleForRow(UIPickerView&, int row, int component) override
    {
        auto owner = owner_.lock();
        if (!owner) {
            return std::nullopt;
        }
        switch (columns.at(static_cast<std::size_t>(component))) {
        case Column::month:
            return monthName(row + 1);
        case Column::day:
            return std::to_string(row + 1);
        case Column::year:
            return std::to_string(firstYear(*owner) + row);
        case Column::hour:
        case Column::minute:
            return twoDigits(row);
        }
        return std::nullopt;
    }

    std::optional<CGFloat> widthForComponent(UIPickerView& picker, int component) override
    {
        // Month names take more room than numbers.
        CGFloat total = std::max<CGFloat>(picker.bounds().width() - 16, 0);
        // Each column gets its weight's share of the width. At 320 points wide in date mode, 304
        // points are split over 2.2 + 1 + 1.3 = 4.5 units: about 149 for the month, 68 for the day
        // and 88 for the year.
        CGFloat units = 0;
        for (Column column : columns) {
            units += column == Column::month ? 2.2 : (column == Column::year ? 1.3 : 1);
        }
        Column column = columns.at(static_cast<std::size_t>(component));
        CGFloat share = column == Column::month ? 2.2 : (column == Column::year ? 1.3 : 1);
        return total * share / units;
    }

    void didSelectRow(UIPickerView&, int, int) override
    {
        // The row and component are not needed, since wheelSettled() reads every wheel again. The
        // locked pointer also keeps the date picker alive during the call.
        if (auto owner = owner_.lock()) {
            owner->wheelSettled();
        }
    }

    int firstYear(const UIDatePicker& owner) const
    {
        // Without a minimum the wheel starts at 1900, or earlier if the date itself is earlier: a
        // date in 1850 starts it at 1850, so its row isn't negative.
        int year = owner.calendar_.component(CalendarComponent::year, owner.date_);
        return owner.minimum_ ? owner.calendar_.component(CalendarComponent::year, *owner.minimum_)
                              : std::min(1900, year);
    }

    int lastYear(const UIDatePicker& owner) const
    {
        // Mirrors firstYear(): without a maximum the wheel ends at 2100, or at the date's own year
        // if that is later.
        int year = owner.calendar_.component(CalendarComponent::year, owner.date_);
        return owner.maximum_ ? owner.calendar_.component(CalendarComponent::year, *owner.maximum_)
                              : std::max(2100, year);
    }

private:
    std::string monthName(int month) const
    {
        DateFormatter formatter;
        formatter.setDateFormat("MMMM");
        // Not checked for null here: titleForRow(), the only caller, has already locked the owner
        // and still holds it.
        auto owner = owner_.lock();
        // Day 15 exists in every month and lies far from both ends, so a time zone difference of
        // some hours can't move the date into a neighbouring month.
        auto date = owner->calendar_.date(DateComponents{.year = 2001, .month = month, .day = 15});
        return date ? formatter.string(*date) : std::to_string(month);
    }

    std::weak_ptr<UIDatePicker> owner_;
};

UIDatePicker::~UIDatePicker() = default;

void UIDatePicker::initialize()
{
    UIControl::initialize();
    // The date and the columns come before the wheels are connected, because the data source
    // answers from both.
    date_ = Date::now();
    source_ = make<Wheels>(*this);
    source_->columns = columnsFor(mode_);
    wheels_ = make<UIPickerView>();
    wheels_->setDataSource(source_);
    wheels_->setDelegate(source_);
    addSubview(wheels_);
    showDate();
}

CGSize UIDatePicker::intrinsicContentSize() const
{
    return {noIntrinsicMetric, UIPickerView::defaultHeight};
}

void UIDatePicker::layoutSubviews()
{
    UIControl::layoutSubviews();
    wheels_->setFrame(bounds());
}

void UIDatePicker::setDatePickerMode(UIDatePickerMode mode)
{
    mode_ = mode;
    // The date keeps the fields that the new mode doesn't show; only the set of wheels changes.
    source_->columns = columnsFor(mode);
    showDate();
}

Date UIDatePicker::clamped(Date date) const
{
    // The maximum is applied last, so it wins if the bounds cross.
    if (minimum_ && date < *minimum_) {
        date = *minimum_;
    }
    if (maximum_ && date > *maximum_) {
        date = *maximum_;
    }
    return date;
}

void UIDatePicker::setDate(Date date, bool)
{
    date_ = clamped(date);
    showDate();
}

void UIDatePicker::setMinimumDate(const std::optional<Date>& date)
{
    minimum_ = date;
    // The stored date may lie outside the new bound, and the year wheel's rows are counted from
    // that bound, so the date is clamped before it is shown.
    date_ = clamped(date_);
    showDate();
}

void UIDatePicker::setMaximumDate(const std::optional<Date>& date)
{
    maximum_ = date;
    date_ = clamped(date_);
    showDate();
}

void UIDatePicker::showDate()
{
    auto fields = calendar_.dateComponents({CalendarComponent::year, CalendarComponent::month, CalendarComponent::day,
                                            CalendarComponent::hour, CalendarComponent::minute},
                                           date_);
    // With years from 1900, 3 February 2024 selects month row 1, day row 2 and year row 124. Hours
    // and minutes start at 0 and are their own row numbers.
    int firstYear = source_->firstYear(*this);
    for (std::size_t i = 0; i < source_->columns.size(); ++i) {
        int row = 0;
        switch (source_->columns[i]) {
        case Column::month:
            row = fields.month.value_or(1) - 1;
            break;
        case Column::day:
            row = fields.day.value_or(1) - 1;
            break;
        case Column::year:
            row = fields.year.value_or(firstYear) - firstYear;
            break;
        case Column::hour:
            row = fields.hour.value_or(0);
            break;
        case Column::minute:
            row = fields.minute.value_or(0);
            break;
        }
        wheels_->selectRow(row, static_cast<int>(i), false);
    }
    wheels_->reloadAllComponents();
}

void UIDatePicker::wheelSettled()
{
    // Starts from the current date so that fields without a wheel keep their values: in date mode
    // the time of day survives. Seconds are read for the same reason, as no mode shows them.
    auto fields = calendar_.dateComponents({CalendarComponent::year, CalendarComponent::month, CalendarComponent::day,
                                            CalendarComponent::hour, CalendarComponent::minute,
                                            CalendarComponent::second},
                                           date_);
    // Must be worked out before date_ changes, since the selected year row counts from the first
    // year of the date now shown.
    int firstYear = source_->firstYear(*this);
    for (std::size_t i = 0; i < source_->columns.size(); ++i) {
        int row = wheels_->selectedRow(static_cast<int>(i));
        switch (source_->columns[i]) {
        case Column::month:
            fields.month = row + 1;
            break;
        case Column::day:
            fields.day = row + 1;
            break;
        case Column::year:
            fields.year = firstYear + row;
            break;
        case Column::hour:
            fields.hour = row;
            break;
        case Column::minute:
            fields.minute = row;
            break;
        }
    }
    // A day past the end of the chosen month becomes its last day.
    DateComponents monthStart = fields;
    // The month's length is looked up from its first day, because a date such as 31 February
    // doesn't exist. Turning the month from 31 January 2023 to February gives min(31, 28) = 28.
    monthStart.day = 1;
    if (auto start = calendar_.date(monthStart)) {
        int days = calendar_.range(CalendarComponent::day, CalendarComponent::month, *start).value_or(CalendarRange{1, 32}).count();
        fields.day = std::min(fields.day.value_or(1), days);
    }
    if (auto chosen = calendar_.date(fields)) {
        userChange(*chosen);
    } else {
        // The fields gave no date, so the wheels return to the one still stored.
        showDate();
    }
}

void UIDatePicker::userChange(Date date)
{
    auto self = sharedOf(this);
    Date next = clamped(date);
    // Compared after clamping: with date_ already at a maximum of 10 June, turning to the 20th
    // gives 10 June again and sends nothing.
    bool changed = next != date_;
    date_ = next;
    showDate(); // the wheels spring back inside the bounds
    if (changed) {
        // Sent last, so an action that reads date() or the wheels finds the new value in both.
        sendActions(UIControlEvents::valueChanged);
    }
}

void UIDatePicker::userSetForTesting(Date date)
{
    userChange(date);
}
