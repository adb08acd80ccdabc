/*
 * Shows a list of regions, narrows it by a typed query and reports the row picked. On loading, the
 * stored codes are read and the regions requested; regionsArrived then joins the two into the
 * history section. The main table and a result table laid over it during a search both ask this
 * controller for their rows, so the callbacks tell them apart by address. A pick rewrites the
 * stored history, calls the block and pops.
 */
#include "app/tools/CountryViewController.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/network/API.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/PageLoadView.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"

#include <algorithm>

namespace {

constexpr CGFloat kHeaderHeight = 60;
constexpr CGFloat kSectionHeaderHeight = 30;
constexpr CGFloat kRowHeight = 44;
constexpr std::size_t kHistoryShown = 3;

// An empty needle is a miss here, though std::string::find would report it at position 0 and so
// match every region.
bool contains(const std::string& text, const std::string& needle)
{
    return !needle.empty() && text.find(needle) != std::string::npos;
}

} // namespace

void CountryViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    historyDatas_ = UserDefaults::standard().stringArrayForKey(defaultsKey(UserDefaultsKeys::countries))
                        .value_or(std::vector<std::string>{});
    setTitle(RS::region_Title());
    // The request comes before the views: its loading cover lies under the search header.
    requestRegionList();
    setupViews();
}

void CountryViewController::requestRegionList()
{
    s_show(*view());
    // The callback holds the controller weakly: if the picker is gone before the answer comes, it
    // returns without touching any view.
    API::kycRegionList().apiRequest<RegionModel>(
        [weak = weakOf(this)](const APIModel<RegionModel>& model, std::int64_t, const std::string&) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // Taken off before the result is looked at, so the cover also goes when the answer has
            // no list; the table then stays as it was.
            s_dismiss(*self->view());
            if (const auto* regions = model.asList()) {
                self->regionsArrived(*regions);
            }
        },
        true);
}

void CountryViewController::regionsArrived(const std::vector<RegionModel>& regions)
{
    setDatas(toAnys(regions));
    // Rebuilt from nothing, so a second arrival would not double the entries. The outer loop runs
    // over the stored codes, which keeps the most recent first instead of the server's order.
    historyRegions_.clear();
    for (const auto& code : historyDatas_) {
        auto found = std::find_if(regions.begin(), regions.end(),
                                  [&](const RegionModel& region) { return region.phoneCode == code; });
        if (found != regions.end()) {
            historyRegions_.push_back(*found);
        }
    }
    table()->reloadData();
    // A query typed while the list was loading now has something to search.
    if (!searchText_.empty()) {
        filter();
    }
}

void CountryViewController::setupViews()
{
    table()->setRowHeight(kRowHeight);
    table()->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);

    headerView_ = make<UIView>(CGRect{0, 0, screenWidth(), kHeaderHeight});
    headerView_->setBackgroundColor(Color::background());
    view()->addSubview(headerView_);

    // 8 + 44 + 8 makes the header's 60 points, and the 30 taken off the width leaves 15 on each
    // side. The radius of 22 is half the height, which makes the ends round.
    searchView_ = make<UITextField>(CGRect{15, 8, screenWidth() - 30, 44});
    searchView_->setBackgroundColor(Color::lightBackground());
    searchView_->layer()->cornerRadius = 22;
    searchView_->layer()->masksToBounds = true;
    searchView_->setTextColor(Color::text());
    searchView_->setFont(UIFontExt::system(14));
    searchView_->setAttributedPlaceholder(
        NSAttributedString(RS::region_Title(), TextAttributes{.foregroundColor = Color::subText()}));
    auto searchIconBox = make<UIView>(CGRect{0, 0, 44, 44});
    auto searchIcon = make<UIImageView>(RI::icon_temp_search());
    searchIcon->setFrame({14, 14, 16, 16});
    searchIconBox->addSubview(searchIcon);
    searchView_->setLeftView(searchIconBox);
    searchView_->setLeftViewMode(UITextFieldViewMode::always);
    searchView_->returnKeyType = UIReturnKeyType::search;
    searchView_->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(sharedOf(this)));
    headerView_->addSubview(searchView_);

    // The header is not part of the table, so the inset moves the first row down by the header's
    // height. The result table is pinned to the header's bottom edge and needs no inset.
    table()->setContentInset({kHeaderHeight, 0, 0, 0});

    resultTable_ = make<UITableView>(CGRect{}, UITableViewStyle::plain);
    resultTable_->setBackgroundColor(Color::lightBackground());
    resultTable_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(sharedOf(this)));
    resultTable_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(sharedOf(this)));
    resultTable_->setRowHeight(kRowHeight);
    resultTable_->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    resultTable_->setHidden(true);
    resultTable_->setSectionHeaderTopPadding(0);
    view()->addSubview(resultTable_);
    resultTable_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.top().equalTo(headerView_->snp().bottom());
    });

    rx::text(searchView_)
        .orEmpty()
        .subscribe([weak = weakOf(this)](const std::string& text) {
            if (auto self = weak.lock()) {
                self->setSearchText(text);
            }
        })
        .disposed(disposeBag);
}

void CountryViewController::setSearchText(std::string text)
{
    searchText_ = std::move(text);
    filter();
}

// Starts again from the full list on each call, so a shortened query brings regions back. Before
// the regions have arrived there is nothing to match and the result table is empty.
void CountryViewController::filter()
{
    resultDatas_.clear();
    if (searchText_.empty()) {
        resultTable_->reloadData();
        resultTable_->setHidden(true);
        return;
    }
    // Both sides are upper-cased, so case does not matter, and outer spaces are dropped. A text of
    // spaces alone passes the empty check above but is empty here: it matches nothing and shows an
    // empty result table.
    const std::string query = uppercased(text_services::trimmingWhitespaces(searchText_));
    for (const auto& entry : datas()) {
        const auto* region = std::any_cast<RegionModel>(&entry);
        if (region && (contains(uppercased(region->desc), query) ||
                       contains(uppercased(region->phoneCode), query) ||
                       contains(uppercased(region->code), query))) {
            resultDatas_.push_back(*region);
        }
    }
    resultTable_->setHidden(false);
    resultTable_->reloadData();
}

int CountryViewController::numberOfSections(UITableView& tableView)
{
    // The whole "or" is the condition: one section for the results or without history, two
    // otherwise.
    return &tableView == resultTable_.get() || !showsHistory() ? 1 : 2;
}

int CountryViewController::numberOfRowsInSection(UITableView& tableView, int section)
{
    if (&tableView == resultTable_.get()) {
        return static_cast<int>(resultDatas_.size());
    }
    if (showsHistory() && section == 0) {
        return static_cast<int>(std::min(kHistoryShown, historyRegions_.size()));
    }
    // This is the full list, recent choices included, so a recent region appears in both sections.
    return static_cast<int>(datas().size());
}

// Drawing and picking both find their region here, so the branches must match those of
// numberOfRowsInSection. The pointer leads into one of the lists and goes stale when that list is
// rebuilt.
const RegionModel* CountryViewController::region(UITableView& tableView, const IndexPath& indexPath) const
{
    // A negative row becomes a huge unsigned number and fails the bounds checks below.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (&tableView == resultTable_.get()) {
        return row < resultDatas_.size() ? &resultDatas_[row] : nullptr;
    }
    if (showsHistory() && indexPath.section == 0) {
        return row < historyRegions_.size() ? &historyRegions_[row] : nullptr;
    }
    return data<RegionModel>(row);
}

std::shared_ptr<UITableViewCell> CountryViewController::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(cellIdentifier);
    if (!cell) {
        cell = make<UITableViewCell>(UITableViewCellStyle::value1, cellIdentifier);
        cell->textLabel()->setTextColor(Color::text());
        cell->textLabel()->setFont(UIFontExt::system(13));
        cell->detailTextLabel()->setTextColor(Color::subText());
        cell->detailTextLabel()->setFont(UIFontExt::system(13));
        cell->selectionStyle = UITableViewCellSelectionStyle::none;
    }
    const auto* shown = region(tableView, indexPath);
    // Blank when no region is found, since a reused cell would otherwise keep the texts of its
    // earlier row.
    cell->textLabel()->setText(shown ? shown->desc : "");
    cell->detailTextLabel()->setText(shown ? shown->stylizedCode() : "");
    return cell;
}

std::optional<std::string> CountryViewController::titleForHeaderInSection(UITableView& tableView, int section)
{
    if (&tableView == resultTable_.get() || !showsHistory()) {
        return std::nullopt;
    }
    return section == 0 ? RS::region_Commoniy() : RS::region_Other();
}

CGFloat CountryViewController::heightForHeaderInSection(UITableView& tableView, int)
{
    return &tableView == resultTable_.get() || !showsHistory() ? 0 : kSectionHeaderHeight;
}

void CountryViewController::didSelectRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    const auto* chosen = region(tableView, indexPath);
    if (!chosen) {
        return;
    }
    // A copy, because chosen points into a list that may be rebuilt while the block runs.
    const RegionModel picked = *chosen;
    // Erasing before inserting keeps a code from appearing twice: picking 44 from [86, 1, 44]
    // gives [44, 86, 1]. The stored list is not cut to the number shown.
    std::erase(historyDatas_, picked.phoneCode);
    historyDatas_.insert(historyDatas_.begin(), picked.phoneCode);
    auto& defaults = UserDefaults::standard();
    defaults.set(PlistValue::Array(historyDatas_.begin(), historyDatas_.end()),
                 defaultsKey(UserDefaultsKeys::countries));
    defaults.synchronize();
    if (selectBlock) {
        selectBlock(picked);
    }
    pop(*this, true);
}

std::optional<bool> CountryViewController::textFieldShouldBeginEditing(UITextField&)
{
    return true;
}

std::optional<bool> CountryViewController::textFieldShouldReturn(UITextField& textField)
{
    // The results already follow the typing, so the search key just ends the editing.
    textField.endEditing(true);
    return true;
}
