#pragma once
// The dialling-code picker: the server's regions with up to three recent choices on top, a
// search field that filters live by name, dialling code or region code, and a choice that is
// remembered and handed to selectBlock just before the picker pops itself.
//
//     auto picker = make<CountryViewController>();
//     picker->selectBlock = [weak = weakOf(this)](const RegionModel& region) { ... region.stylizedCode() ... };
//     Common::push(picker);
//
// The history is the dialling codes chosen, most recent first, each once, under
// "kCountrySelectHistoryKey"; a code shows the first region of the list with that code, and
// codes the list lacks are skipped but kept. The back button calls nothing and stores nothing.
// A query typed while the list loads is searched again once the list has arrived.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/common/model/RegionModel.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CountryViewController : public BaseTableViewController, public UITextFieldDelegate {
public:
    static constexpr char cellIdentifier[] = "CountrySelectViewControllerCellID";

    std::function<void(const RegionModel&)> selectBlock;

    void viewDidLoad() override;

    int numberOfSections(UITableView& tableView) override;
    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(UITableView& tableView, int section) override;
    CGFloat heightForHeaderInSection(UITableView& tableView, int section) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

    std::optional<bool> textFieldShouldBeginEditing(UITextField& textField) override;
    std::optional<bool> textFieldShouldReturn(UITextField& textField) override;

    // For tests and galleries: the search field, the result table and the header above them.
    const std::shared_ptr<UITextField>& searchView() const { return searchView_; }
    const std::shared_ptr<UITableView>& resultTable() const { return resultTable_; }
    const std::shared_ptr<UIView>& headerView() const { return headerView_; }

private:
    void setupViews();
    void requestRegionList();
    void regionsArrived(const std::vector<RegionModel>& regions);
    void setSearchText(std::string text);
    void filter();
    // The region shown at the row, or nullptr.
    const RegionModel* region(UITableView& tableView, const IndexPath& indexPath) const;
    bool showsHistory() const { return !historyRegions_.empty(); }

    std::shared_ptr<UIView> headerView_;
    std::shared_ptr<UITextField> searchView_;
    std::shared_ptr<UITableView> resultTable_;
    std::vector<RegionModel> resultDatas_;
    std::vector<std::string> historyDatas_;
    std::vector<RegionModel> historyRegions_;
    std::string searchText_;
};
