/*
 * Runs a paged, refreshable table. The pull-down and load-more wrappers set pageNumber,
 * pageRequest pairs it with a load number, and the answer returns through handle or handleFailure,
 * which both ask isCurrent before touching anything. Accepted rows go into datas_, which the row
 * count reads, and each change schedules an empty check on the main queue. pageNumber, load_ and
 * datas_ are shared by all these steps without a lock, so they belong to one thread, the main one.
 */
#include "app/base/table/BaseTableViewController.hpp"

#include "app/base/cell/BaseEmptyCell.hpp"
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/network/APIManager.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

const std::shared_ptr<UITableView>& BaseTableViewController::table()
{
    // Building on demand lets a caller reach the table before viewDidLoad has run. The first call
    // takes a shared pointer to this screen, so it must come after construction, not from a
    // constructor.
    if (table_) {
        return table_;
    }
    table_ = make<UITableView>(CGRect{}, tableViewStyle());
    // Safe areas no longer shift the rows by themselves; space at the edges has to be set by hand,
    // as setupBottomButton does.
    table_->contentInsetAdjustmentBehavior = UIScrollViewContentInsetAdjustmentBehavior::never;
    table_->showsVerticalScrollIndicator = false;
    table_->setDelegate(sharedOf(this));
    table_->setDataSource(sharedOf(this));
    // An empty footer keeps a plain table from drawing separators for blank rows below the last
    // one, which matters once a screen turns separators on.
    table_->setTableFooterView(make<UIView>());
    table_->setSeparatorStyle(UITableViewCellSeparatorStyle::none);
    // Registration has to precede the first dequeue in cellForRowAt, which asks for
    // BaseTableViewCell by its identifier.
    registerAll(*table_, {AnyClass::of<BaseTableViewCell>(), AnyClass::of<BaseEmptyCell>()});
    table_->setRowHeight(rowHeight<BaseTableViewCell>());
    table_->setSectionHeaderTopPadding(0);
    return table_;
}

void BaseTableViewController::setDatas(std::vector<std::any> datas)
{
    // Changing the rows does not reload the table, here or in the two methods below. handle
    // reloads after its change; other callers need their own reloadData.
    datas_ = std::move(datas);
    scheduleEmptyCheck();
}

void BaseTableViewController::appendDatas(std::vector<std::any> datas)
{
    datas_.insert(datas_.end(), std::make_move_iterator(datas.begin()), std::make_move_iterator(datas.end()));
    scheduleEmptyCheck();
}

void BaseTableViewController::changeDatas(const std::function<void(std::vector<std::any>&)>& change)
{
    // Runs at once on the live vector, so the reference must not be kept after the callback
    // returns.
    change(datas_);
    scheduleEmptyCheck();
}

void BaseTableViewController::scheduleEmptyCheck()
{
    // Always a later turn, so that every change of one turn is seen by the check.
    DispatchQueue::main().async([weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            // Reads the rows when the check runs, not when it was scheduled: clearing the list and
            // then adding 3 rows in one turn queues two checks, and both see 3 rows and hide the
            // overlay.
            self->datas_.empty() ? self->showEmpty() : self->hideEmpty();
        }
    });
}

// Taking a request has a side effect. With load_ at 4, page 1 gives {1, 5} and a following page 2
// gives {2, 5}; a second call for page 1 gives {1, 6} and makes both earlier requests stale.
PageRequest BaseTableViewController::pageRequest()
{
    if (pageNumber == 1) {
        ++load_;
    }
    return {pageNumber, load_};
}

// Page 1 passes even when pageNumber has moved on, because a load-more can start before the first
// page is answered. With load_ 5 and pageNumber 2, {1, 5} and {2, 5} pass, while {2, 4} and {3, 5}
// do not.
bool BaseTableViewController::isCurrent(PageRequest request) const
{
    // A newer load overtakes an answer: the rows it would replace or extend are gone.
    return request.load == load_ && (request.page == 1 || request.page == pageNumber);
}

void BaseTableViewController::handleFailure(PageRequest request, std::int64_t code)
{
    // Leaves before the refresh controls are stopped, since a spinner now showing may belong to
    // the newer request.
    if (!isCurrent(request)) {
        return;
    }
    auto& tableView = *table();
    stopHeader(tableView);
    stopFooter(tableView);
    // The footer adds 1 before it asks, so a failed page 3 sets 2 here and the next load-more asks
    // for 3 again.
    if (request.page > 1) {
        pageNumber = request.page - 1;
    }
    if (!datas_.empty() || !emptySuperView) {
        return;
    }
    // Held weakly, so an overlay that keeps this closure does not keep the screen alive.
    auto retry = [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            startHeader(*self->table());
        }
    };
    // Zero and positive codes both take the failed look. datas_ is untouched on this path, so it
    // schedules no empty check that would replace this overlay.
    PageLoadConfig config = code < 0 ? PageLoadConfig::netError(retry) : PageLoadConfig::failed(retry);
    config.buttonTitle = RS::load_Btn_Retry();
    s_show(*emptySuperView, config, Color::lightBackground1());
}

void BaseTableViewController::handle(std::vector<std::any> rows, PageRequest request)
{
    const int page = request.page;
    if (!isCurrent(request)) {
        return;
    }
    auto& tableView = *table();
    stopHeader(tableView);
    // Must stay ahead of the size test below; run after it, the reset would undo the no-more-data
    // state a short first page has just set.
    if (page == 1) {
        // A refreshed list can load past its first page again.
        resetNoMoreData(tableView);
    }
    // If pagesize were 20, 19 rows would end the list and 20 would keep the footer alive, so a
    // list of exactly 40 needs a third, empty page to end.
    if (rows.size() < static_cast<std::size_t>(APIManager::pagesize)) {
        stopFooterWithNoMoreData(tableView);
    } else {
        stopFooter(tableView);
    }
    if (page == 1) {
        // A load-more begun before this answer had raised pageNumber to 2. Going back to 1 makes
        // its answer fail isCurrent, and the next load-more asks for page 2 again.
        pageNumber = 1;
        setDatas(std::move(rows));
    } else {
        appendDatas(std::move(rows));
    }
    tableView.reloadData();
}

void BaseTableViewController::addHeader(std::function<void()> block)
{
    ::addHeader(*table(), [weak = weakOf(this), block = std::move(block)] {
        // The table keeps this closure and the screen keeps the table, so a strong capture would
        // form a cycle. pageNumber is set before the block runs because the block's pageRequest
        // reads it.
        if (auto self = weak.lock()) {
            self->pageNumber = 1;
            if (block) {
                block();
            }
        }
    });
}

void BaseTableViewController::addFooter(std::function<void()> block)
{
    ::addFooter(*table(), [weak = weakOf(this), block = std::move(block)] {
        if (auto self = weak.lock()) {
            self->pageNumber += 1;
            if (block) {
                block();
            }
        }
    });
}

void BaseTableViewController::addRefresh(std::function<void()> block)
{
    // One block can serve both, as it learns which page to load from pageNumber.
    addHeader(block);
    addFooter(block);
}

void BaseTableViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::background());
    // The order matters: the table is placed first, then the overridable step fills the header,
    // and only then is the filled header measured.
    setupTableViews();
    setupTableHeaderViews();
    finishTableHeaderViews();
}

void BaseTableViewController::setupTableViews()
{
    add(*this, table());
    // Until this line showEmpty and hideEmpty do nothing, and a failure shows no overlay.
    emptySuperView = table();
    table()->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().bottom().equalToSuperview().offset(0);
    });
}

void BaseTableViewController::setupTableHeaderViews()
{
    tableHeaderView = make<UIView>();
    // The fixed width gives the later measurement something to wrap multi-line text against; only
    // the height is left to find.
    tableHeaderView->snp().makeConstraints([](ConstraintMaker& make) { make.width().equalTo(screenWidth()); });
}

void BaseTableViewController::finishTableHeaderViews()
{
    if (!tableHeaderView || tableHeaderView->subviews().empty()) {
        return;
    }
    // A table places its header by frame, so the fitted size is written there before installation.
    // Content that changes height later needs resetTableHeaderViews.
    const auto size = tableHeaderView->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize);
    tableHeaderView->setFrame({0, 0, size.width, size.height});
    table()->setTableHeaderView(tableHeaderView);
}

void BaseTableViewController::resetTableHeaderViews()
{
    setupTableHeaderViews();
    finishTableHeaderViews();
}

void BaseTableViewController::showEmpty()
{
    if (!emptySuperView) {
        return;
    }
    s_show(*emptySuperView, PageLoadConfig::empty(), table()->backgroundColor().value_or(Color::background()));
}

void BaseTableViewController::hideEmpty()
{
    if (emptySuperView) {
        s_dismiss(*emptySuperView);
    }
}

std::shared_ptr<UIButton> BaseTableViewController::setupBottomButton(const std::string& title,
                                                                     std::function<void()> action)
{
    std::shared_ptr<UIButton> button = colorBackgroundButton(title, {.action = std::move(action)}).asChildOf(*view());
    // With a bottom safe area of 34 this is 50: the button covers 50 to 108 points above the edge,
    // and the inset below becomes 50 + 58 + 16 = 124, so the last row can scroll to 16 points
    // above the button.
    const CGFloat bottom = 16 + bottomSafeAreaHeight();
    button->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.bottom().equalToSuperview().offset(-bottom);
        make.height().equalTo(58);
    });
    table()->setContentInset({.top = 0, .left = 0, .bottom = bottom + 58 + 16, .right = 0});
    return button;
}

int BaseTableViewController::numberOfSections(UITableView&)
{
    return 1;
}

int BaseTableViewController::numberOfRowsInSection(UITableView&, int)
{
    return static_cast<int>(datas_.size());
}

std::shared_ptr<UITableViewCell> BaseTableViewController::cellForRowAt(UITableView& tableView,
                                                                      const IndexPath& indexPath)
{
    // Does not look at the row's data; a screen that shows content overrides this and registers
    // its own cell class first.
    return tableView.dequeueReusableCell(cellID<BaseTableViewCell>(), indexPath);
}

CGFloat BaseTableViewController::heightForHeaderInSection(UITableView&, int)
{
    return 0;
}

CGFloat BaseTableViewController::heightForFooterInSection(UITableView&, int)
{
    return 0;
}

std::shared_ptr<UIView> BaseTableViewController::viewForHeaderInSection(UITableView&, int)
{
    return nullptr;
}

std::shared_ptr<UIView> BaseTableViewController::viewForFooterInSection(UITableView&, int)
{
    return nullptr;
}

void BaseTableViewController::didSelectRowAt(UITableView&, const IndexPath&) {}

void BaseTableViewController::scrollViewDidScroll(UIScrollView&) {}
