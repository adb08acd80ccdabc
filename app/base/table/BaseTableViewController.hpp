#pragma once
// The base of every screen whose content is a table: the table filling the view (built at first
// use, delegate and data source the screen), a header container sized to its content, the rows
// in `datas` with an empty-state overlay, the page counter of paged lists, a bottom button.
//
//     class BillListViewController : public BaseTableViewController {
//     public:
//         void viewDidLoad() override
//         {
//             BaseTableViewController::viewDidLoad();   // builds the table and its header
//             registerAll(*table(), {AnyClass::of<BillCell>()});
//             table()->setRowHeight(rowHeight<BillCell>());
//             ::addHeader(*table(), [weak = weakOf(this)] { ... pageNumber = 1; load(); });
//             ::addFooter(*table(), [weak = weakOf(this)] { ... pageNumber += 1; load(); });
//             startHeader(*table());
//         }
//     protected:
//         void setupTableHeaderViews() override;        // base first, then tableHeaderView's subviews
//         std::shared_ptr<UITableViewCell> cellForRowAt(UITableView&, const IndexPath&) override;
//     private:
//         void load()
//         {
//             const PageRequest request = pageRequest();   // the page asked for, and its load
//             API::cardFundFlow(..., request.page, ...)       // rows to handle, else handleFailure
//                 .apiRequest<BillModel>(pageAnswer<BillModel>(*this, request));   // PageAnswer.hpp
//         }
//     };
//
// Inside a screen the members addHeader/addFooter hide the helpers of UIScrollViewRefresh.hpp:
// name those ::addHeader, ::addFooter.
//
// Rows: datas() reads them, data<T>(i) reads row i as a T (nullptr when it is not one). They are
// changed only through setDatas, appendDatas and changeDatas, each of which checks the empty
// state one main-queue turn later (showEmpty() when empty, else hideEmpty()); until the first
// change nothing is shown.
//
// Pages: a request takes pageRequest(), the page asked for (pageNumber) and the load it belongs
// to. A load is a first page and the later pages after it: asking for page 1 starts a new one.
// handle(rows, request) drops the answer of an earlier load, whatever its page (a pull-down or
// a reload overtook it; page numbers repeat, so the number alone cannot tell). Otherwise it ends
// the header's refresh and applies the page: page 1 replaces the rows (and brings the footer out
// of no-more-data); a later page is appended when it is still the current pageNumber, and
// dropped otherwise. A page shorter than APIManager::pagesize ends a refreshing footer in
// no-more-data.
//
// A failure is not a page: handleFailure(request, code) drops a stale request as handle does,
// else ends both refreshes (the footer can load again) and keeps the rows. A failed later page
// puts pageNumber back to the page before it, so the next load-more asks for it again. Without
// rows the failure overlay covers emptySuperView in Color::lightBackground1(): "Network error"
// for a negative code (no answer), else "Load error", its "Retry" starting the pull-down.
#include "app/base/controller/BaseViewController.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIButton;

// The models of a page as the rows handle() takes.
template <class T>
std::vector<std::any> toAnys(const std::vector<T>& values)
{
    return std::vector<std::any>(values.begin(), values.end());
}

// What one request of a paged list asked for: the page, and the load it belongs to.
struct PageRequest {
    int page = 1;
    std::uint64_t load = 0;
};

class BaseTableViewController : public BaseViewController,
                                public UITableViewDelegate,
                                public UITableViewDataSource {
public:
    // The page being requested: list screens set 1 before a refresh and add 1 before a load-more.
    int pageNumber = 1;
    // The container that setupTableHeaderViews() makes and derived screens fill.
    std::shared_ptr<UIView> tableHeaderView;
    // The view that carries the empty overlay: the table, once the view is loaded.
    std::shared_ptr<UIView> emptySuperView;

    // Made at first use with tableViewStyle(), then kept.
    const std::shared_ptr<UITableView>& table();

    const std::vector<std::any>& datas() const { return datas_; }
    template <class T>
    const T* data(std::size_t index) const
    {
        return index < datas_.size() ? std::any_cast<T>(&datas_[index]) : nullptr;
    }
    void setDatas(std::vector<std::any> datas);
    void appendDatas(std::vector<std::any> datas);
    void changeDatas(const std::function<void(std::vector<std::any>&)>& change);

    // The request for pageNumber, to be taken once, when it is sent; page 1 starts a new load.
    PageRequest pageRequest();
    // A page of rows for `request`.
    void handle(std::vector<std::any> rows, PageRequest request);
    // `request` failed with `code` (negative: no answer).
    void handleFailure(PageRequest request, std::int64_t code);
    // The rows of pageNumber in the current load.
    void handle(std::vector<std::any> rows) { handle(std::move(rows), {pageNumber, load_}); }

    // Pull-to-refresh and load-more that set pageNumber to 1, or add 1, then run `block`.
    virtual void addHeader(std::function<void()> block);
    virtual void addFooter(std::function<void()> block);
    // Both, with the same block.
    virtual void addRefresh(std::function<void()> block);

    // setupTableHeaderViews() then finishTableHeaderViews(): the new header replaces the old.
    virtual void resetTableHeaderViews();

    // A filled button over the bottom of the view, the table's rows scrolling above it.
    std::shared_ptr<UIButton> setupBottomButton(const std::string& title, std::function<void()> action = nullptr);

    void viewDidLoad() override;

    // Defaults: one section, a blank row per entry of datas, no section headers or footers.
    int numberOfSections(UITableView& tableView) override;
    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView& tableView, int section) override;
    CGFloat heightForFooterInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, int section) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;

protected:
    // Plain; asked once, when the table is made.
    virtual UITableViewStyle tableViewStyle() const { return UITableViewStyle::plain; }
    // A new empty container as wide as the screen. Overriders call the base first, then add
    // subviews whose constraints decide its height.
    virtual void setupTableHeaderViews();
    // Sizes the container to its content and installs it; a container without subviews is not
    // installed.
    virtual void finishTableHeaderViews();
    // The empty overlay on emptySuperView, in the table's background colour.
    virtual void showEmpty();
    virtual void hideEmpty();

private:
    // The base's own view step; not an override point (derived screens' setupViews() are theirs).
    void setupTableViews();
    void scheduleEmptyCheck();
    // Whether an answer to `request` still applies: of the current load, page 1 or pageNumber.
    bool isCurrent(PageRequest request) const;

    std::shared_ptr<UITableView> table_;
    std::vector<std::any> datas_;
    // The current load: moved on by every request for page 1.
    std::uint64_t load_ = 0;
};
