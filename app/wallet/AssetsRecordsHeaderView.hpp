#pragma once
// The header above the fund-flow records (166 high, no background of its own): "Record Detail"
// with the month button ("yyyy-MM", arrow after the title), the month's totals line, and the
// type chips All, Topup, Payout, Transfer. It sends nothing itself: the screen reads yearMonth
// and searchType when it builds a request, hands the totals in with setIncomeAndSpend, and hears
// `block` after the month picker's Confirm and after every chip tap (the chosen chip again
// too), at no other time.
//
// Until totals arrive the line reads the placeholder "Income:$0.00    Spend:$0.00"; a record
// replaces it with its incomeAndSpendString, none clears it. The month button opens a picker of
// years (2023 up to the current year, at least "2023") and months 1-12, on the rows last
// chosen (the current month at first, clamped into the columns). Settling a column on a row
// changes the month at once (the button and yearMonth), without reloading. Years and months
// are read with the Gregorian calendar of the "yyyy-MM" formatter, in its time zone, so the
// columns, the rows and yearMonth always agree. A chip tap prints the chip on standard output.
#include "app/base/view/BaseView.hpp"
#include "app/tools/filter/FilterModel.hpp"
#include "app/wallet/model/IncomeAndSpendModel.hpp"
#include "platform/foundation/Date.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FilterView;
class UIButton;
class UILabel;

class AssetsRecordsHeaderView : public BaseView {
public:
    using BaseView::BaseView;

    std::function<void()> block;

    const std::optional<IncomeAndSpendModel>& incomeAndSpend() const { return incomeAndSpend_; }
    void setIncomeAndSpend(std::optional<IncomeAndSpendModel> model);

    // The chosen month, "yyyy-MM".
    std::string yearMonth() const;
    // The id of the chosen chip: "ALL", "TOPUP", "PAYOUT" or "TRANSFER".
    const std::string& searchType() const { return searchType_; }

    const std::vector<std::string>& years() const { return years_; }
    const std::vector<std::string>& months() const { return months_; }
    // The picker's rows for the month last chosen (year row, month row).
    std::pair<int, int> selectedRows() const;

    const std::shared_ptr<UIButton>& dateButton() const { return dateButton_; }
    const std::shared_ptr<UILabel>& incomeSpendLabel() const { return incomeSpendLabel_; }
    const std::shared_ptr<FilterView>& filter() const { return filter_; }

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void setupViews();
    void setDate(Date date);
    void dateAction();
    void rowSettled(int column, int row);

    std::optional<IncomeAndSpendModel> incomeAndSpend_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> dateButton_;
    std::shared_ptr<UILabel> incomeSpendLabel_;
    std::shared_ptr<FilterView> filter_;
    std::vector<std::string> years_;
    std::vector<std::string> months_;
    int selectedYear_ = 2023;
    int selectedMonth_ = 1;
    Date date_;
    std::string searchType_;
};
