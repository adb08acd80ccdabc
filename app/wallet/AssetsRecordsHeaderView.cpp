/*
 * Shows a month button, a totals line and a row of type chips, and keeps the month and type chosen
 * with them. initialize() starts from the current month, fills the picker's year and month lists
 * and then builds the views. A settled picker wheel goes through rowSettled() to setDate(), which
 * updates date_ and the button's title together, and a chip tap updates searchType_. Running block
 * tells the owner about a choice; setIncomeAndSpend() brings the totals in.
 */
#include "app/wallet/AssetsRecordsHeaderView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonAlert.hpp"
#include "app/extensions/CommonLog.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageTint.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/filter/FilterView.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/NumericReadings.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controls/UIPickerView.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <algorithm>

namespace {

// Row 0 of the year wheel stands for this year, so selectedRows() subtracts it to turn a year into
// a row.
constexpr int kFirstYear = 2023;

DateFormatter monthFormatter()
{
    return Common::dateFormatter("yyyy-MM");
}

// The placeholder totals line, before any totals arrive.
std::string placeholderTotals()
{
    return RS::income() + ":$0.00    " + RS::spend() + ":$0.00";
}

} // namespace

void AssetsRecordsHeaderView::initialize()
{
    BaseView::initialize();
    date_ = Date::now();
    // The one calendar of the month texts: the formatter's Gregorian one, in its time zone.
    const auto formatter = monthFormatter();
    // The device's own calendar could number years differently: the Buddhist one calls 2024 the
    // year 2567, which would fit neither the year list nor the formatter.
    Calendar calendar(formatter.calendarIdentifier());
    calendar.setTimeZone(formatter.timeZone());
    const int year = calendar.component(CalendarComponent::year, date_);
    selectedYear_ = year;
    selectedMonth_ = calendar.component(CalendarComponent::month, date_);
    searchType_ = "ALL";
    // A clock set before 2023 still gives the one row 2023, so the list is not empty; in 2025 the
    // rows are 2023, 2024 and 2025.
    for (int y = kFirstYear; y <= std::max(year, kFirstYear); ++y) {
        years_.push_back(std::to_string(y));
    }
    for (int m = 1; m <= 12; ++m) {
        months_.push_back(std::to_string(m));
    }
    setupViews();
}

void AssetsRecordsHeaderView::setupViews()
{
    titleLabel_ = chain<UILabel>().text(RS::record_Detail()).textColor(Color::text()).font(UIFontExt::roboto(16));
    dateButton_ = make<UIButton>(UIButtonType::custom);
    dateButton_->setTitleColor(Color::text(), UIControlState::normal);
    dateButton_->titleLabel()->setFont(UIFontExt::roboto(14));
    if (const auto arrow = RI::icon_arrow_down()) {
        dateButton_->setImage(imageWithTintColor(*arrow, Color::text()), UIControlState::normal);
    }
    // Half the button's height of 38, which makes its ends round.
    dateButton_->layer()->cornerRadius = 19;
    dateButton_->layer()->borderWidth = 0.5;
    dateButton_->layer()->borderColor = Color::border();
    // The button belongs to this view, so a strong capture would form a cycle that keeps both
    // alive.
    dateButton_->setActionHandler(UIControlEvents::touchUpInside, [weak = weakOf(this)](UIControl&) {
        if (auto self = weak.lock()) {
            self->dateAction();
        }
    });
    // This writes the button's title too, so the button has to exist by now.
    setDate(date_);
    incomeSpendLabel_ = chain<UILabel>().text(placeholderTotals()).textColor(Color::subText()).font(UIFontExt::roboto(14));
    incomeSpendLabel_->setBackgroundColor(Color::background());
    incomeSpendLabel_->layer()->cornerRadius = 6;
    incomeSpendLabel_->setTextAlignment(NSTextAlignment::center);
    filter_ = make<FilterView>(std::vector<FilterModel>{{RS::all(), "ALL", true},
                                                        {RS::topup(), "TOPUP", false},
                                                        {RS::payout(), "PAYOUT", false},
                                                        {RS::transfer(), "TRANSFER", false}});
    filter_->selectBlock = [weak = weakOf(this)](const FilterModel& chip) {
        Common::LOG(LogLevel::debug, std::string("FilterModel(text: \"") + chip.text + "\", id: \"" + chip.id +
                                         "\", selectFlag: " + (chip.selectFlag ? "true" : "false") + ")");
        if (auto self = weak.lock()) {
            // Set first, so the new type is in place when block runs.
            self->searchType_ = chip.id;
            if (self->block) {
                self->block();
            }
        }
    };
    appendSubviews(*this, {titleLabel_, dateButton_, incomeSpendLabel_, filter_});

    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerY().equalTo(dateButton_);
    });
    dateButton_->snp().makeConstraints([](ConstraintMaker& make) {
        make.top().equalToSuperview();
        make.right().equalToSuperview().offset(-24);
        make.size().equalTo(CGSize{126, 38});
    });
    incomeSpendLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        // With the left inset of 24, a shared centre gives the same 24 on the right.
        make.centerX().equalToSuperview();
        make.height().equalTo(38);
        make.top().equalTo(dateButton_->snp().bottom()).offset(16);
    });
    filter_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(incomeSpendLabel_->snp().bottom()).offset(36);
        make.height().equalTo(38);
        // Closes the chain from top to bottom, so the view's height follows from its parts: 38 +
        // 16 + 38 + 36 + 38 = 166.
        make.bottom().equalToSuperview();
    });
}

void AssetsRecordsHeaderView::layoutSubviews()
{
    BaseView::layoutSubviews();
    if (dateButton_) {
        adjust(*dateButton_, UIButtonPosition::left, 10);
    }
}

void AssetsRecordsHeaderView::setIncomeAndSpend(std::optional<IncomeAndSpendModel> model)
{
    incomeAndSpend_ = std::move(model);
    // None clears the line; it does not bring the placeholder totals back.
    incomeSpendLabel_->setText(incomeAndSpend_ ? std::optional(incomeAndSpend_->incomeAndSpendString()) : std::nullopt);
}

std::string AssetsRecordsHeaderView::yearMonth() const
{
    return monthFormatter().string(date_);
}

void AssetsRecordsHeaderView::setDate(Date date)
{
    date_ = date;
    dateButton_->setTitle(monthFormatter().string(date_), UIControlState::normal);
}

std::pair<int, int> AssetsRecordsHeaderView::selectedRows() const
{
    const int lastYearRow = static_cast<int>(years_.size()) - 1;
    // With years 2023 to 2025, July 2024 gives rows 1 and 6. A year outside the list lands on its
    // first or last row. The upper bound must not fall below 0, which holds because initialize()
    // adds at least one year.
    return {std::clamp(selectedYear_ - kFirstYear, 0, lastYearRow), std::clamp(selectedMonth_ - 1, 0, 11)};
}

void AssetsRecordsHeaderView::dateAction()
{
    auto picker = Common::showPickerView(
        capitalized(RS::month()), {years_, months_},
        [weak = weakOf(this)](UIViewController&, UIPickerView&, PickerViewIndex index, const auto&) {
            if (auto self = weak.lock()) {
                self->rowSettled(index.column, index.row);
            }
        },
        [weak = weakOf(this)] {
            if (auto self = weak.lock(); self && self->block) {
                self->block();
            }
        });
    // The wheels are set from the selected fields, so the picker opens on the month last settled.
    const auto [yearRow, monthRow] = selectedRows();
    picker->selectRow(yearRow, 0, true);
    picker->selectRow(monthRow, 1, true);
}

void AssetsRecordsHeaderView::rowSettled(int column, int row)
{
    const auto& values = column == 0 ? years_ : months_;
    if (row < 0 || row >= static_cast<int>(values.size())) {
        return;
    }
    (column == 0 ? selectedYear_ : selectedMonth_) = intValue(values[static_cast<std::size_t>(row)]);
    // Settling month row 6 while the year is 2024 builds "2024-7", and once that is parsed the
    // button reads "2024-07". If the text does not parse, date_ and the title keep their former
    // month.
    if (const auto date = monthFormatter().date(std::to_string(selectedYear_) + "-" + std::to_string(selectedMonth_))) {
        setDate(*date);
    }
}
