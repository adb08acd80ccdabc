#pragma once
// A plain-style table: a vertical scroll view of rows in sections, with cells made only for the
// rows in sight and reused as rows come and go.
//
//     table->registerClass(AnyClass::of<BillCell>(), AnyClass::of<BillCell>().name());
//     table->setDataSource(sharedOf(this));   // UITableViewDelegate.hpp; both held weakly
//     table->setDelegate(sharedOf(this));
//     table->setRowHeight(72);
//     table->reloadData();
//
//     // in cellForRowAt:
//     auto cell = std::static_pointer_cast<BillCell>(
//         tableView.dequeueReusableCell(AnyClass::of<BillCell>().name(), indexPath));
//
// Content, top to bottom: tableHeaderView (at its frame's height, as given: the table never
// fits it), then per section its header (sectionHeaderTopPadding above it), its rows and its
// footer, then tableFooterView. contentSize is that, as wide as the table. Headers of plain
// sections stick to the top of the visible area (contentOffset.y + contentInset.top) while
// their section is in sight, pushed up by the end of the section; footers scroll with the
// rows. A table bounces vertically even when its content is short (alwaysBounceVertical).
//
// Rows: rowHeight() for every row, or with automaticDimension the height each cell's content
// view fits at the table's width (width required, height at fitting level), measured when the
// row comes into sight; rows not yet seen count estimatedRowHeight() (44 when that is
// automatic too). There is no per-row height question.
//
// Cells: reloadData() forgets the cells in sight (they wait for reuse) and the selection; the
// data source is asked again at the next layout pass (or at once by cellForRow,
// visibleCells...). reloadRows(_, none) asks again for those rows only, at once; the other
// cells stay as they are, where they are. A cell leaving sight is taken out of the table and
// waits for reuse; dequeueReusableCell prefers the cell that last showed the same row, else the
// one waiting longest, else makes one from the registered class. With an index path an
// unregistered identifier is a programming error (logged, then abort); without one it gives
// nullptr and the caller makes a cell.
//
// Separators (singleLine): a line of one device pixel at the bottom of each row but the last
// of its section, inset by separatorInset's left and right; none below the last row and none
// in the empty space below the content.
//
// Selection: a tap on a cell (not taken by a control in it) selects its row and calls
// didSelectRowAt, also for the row already selected; the selection moves (setSelected(false)
// on the old cell, setSelected(true) on the new) and rows are not deselected by themselves. A
// cell coming into sight for the selected row gets setSelected(true) after cellForRowAt; other
// cells are not told anything. selectRow/deselectRow change the selection without delegate
// calls.
//
// Views the caller adds to the table (an empty-state overlay, in content coordinates) stay
// above the cells and headers, which the table keeps at the bottom of its subviews.
#include "platform/foundation/AnyClass.hpp"
#include "platform/ui/lists/IndexPath.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/ui/lists/UITableViewDelegate.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class ReusableViews;
class TableGeometry;
template <class Cell>
class VisibleCells;
class UITableViewCell;
class UITableViewHeaderFooterView;

enum class UITableViewStyle { plain };
enum class UITableViewCellSeparatorStyle { none, singleLine };
enum class UITableViewRowAnimation { fade, right, left, top, bottom, none, middle, automatic };
enum class UITableViewScrollPosition { none, top, middle, bottom };

class UITableView : public UIScrollView {
public:
    static constexpr CGFloat automaticDimension = -1;

    explicit UITableView(CGRect frame = {}, UITableViewStyle style = UITableViewStyle::plain);
    ~UITableView() override;

    UITableViewStyle style() const { return style_; }

    std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource);
    // The delegate as the table's (nullptr when the scroll view delegate is not one).
    std::shared_ptr<UITableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) override;

    // Registration by reuse identifier (a later registration of the identifier replaces).
    void registerClass(AnyClass cellClass, const std::string& forCellReuseIdentifier);
    void registerHeaderFooterClass(AnyClass viewClass, const std::string& forHeaderFooterViewReuseIdentifier);
    // Whether a cell class is registered under the identifier (asks only; dequeues nothing).
    bool isCellRegistered(const std::string& identifier) const;
    std::shared_ptr<UITableViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
    std::shared_ptr<UITableViewCell> dequeueReusableCell(const std::string& identifier);
    std::shared_ptr<UITableViewHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& identifier);

    void reloadData();
    void reloadRows(const std::vector<IndexPath>& indexPaths, UITableViewRowAnimation animation);

    // Sizes.
    CGFloat rowHeight() const { return rowHeight_; }
    void setRowHeight(CGFloat height);
    CGFloat estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(CGFloat height);
    // automaticDimension (the default): 28 for a section with a title, else 0.
    CGFloat sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(CGFloat height);
    CGFloat sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(CGFloat height);
    CGFloat sectionHeaderTopPadding() const { return sectionHeaderTopPadding_; }
    void setSectionHeaderTopPadding(CGFloat padding);

    const std::shared_ptr<UIView>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const std::shared_ptr<UIView>& view);
    const std::shared_ptr<UIView>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const std::shared_ptr<UIView>& view);

    UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style);
    const UIColor& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const UIColor& color);
    const UIEdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const UIEdgeInsets& inset);

    bool allowsSelection = true;

    // What the table shows (brought up to date first).
    int numberOfSections();
    int numberOfRows(int inSection);
    CGRect rectForRow(const IndexPath& indexPath);
    CGRect rectForHeaderInSection(int section);
    std::shared_ptr<UITableViewCell> cellForRow(const IndexPath& indexPath);
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const UITableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRow(CGPoint point);
    std::shared_ptr<UIView> headerView(int forSection);
    std::shared_ptr<UIView> footerView(int forSection);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRow(const std::optional<IndexPath>& indexPath, bool animated, UITableViewScrollPosition scrollPosition);
    void deselectRow(const IndexPath& indexPath, bool animated);
    void scrollToRow(const IndexPath& indexPath, UITableViewScrollPosition scrollPosition, bool animated);

    void layoutSubviews() override;

    // From the cells (UITableViewCell.cpp): a tap that selects the cell's row.
    void cellWasTapped(UITableViewCell& cell);

protected:
    void initialize() override;

private:
    struct Supplementary {
        std::shared_ptr<UIView> view;
        bool header = true;
        int section = 0;
    };

    void rebuildGeometry();
    void updateIfNeeded();
    void tile();
    bool tileRows();
    void tileSupplementaries();
    void placeTableHeaderAndFooter();
    void placeRow(const IndexPath& path, UITableViewCell& cell);
    std::shared_ptr<UITableViewCell> requestCell(const IndexPath& path);
    // Fits a self-sizing row's height to its cell (once, or `again`); true when rows moved.
    bool measure(const IndexPath& path, UITableViewCell& cell, bool again);
    // A cell leaving sight waits for reuse at once; it leaves the subviews at the end of the
    // round (detachLeavingCells) unless the round handed it out again.
    void retireCell(const IndexPath& path);
    void detachLeavingCells();
    void retireSupplementary(Supplementary& item);
    std::shared_ptr<UIView> requestSupplementary(bool header, int section);
    CGFloat supplementaryHeight(bool header, int section);
    CGRect supplementaryFrame(bool header, int section) const;
    void insertManaged(const std::shared_ptr<UIView>& view, bool aboveCells);
    bool isManaged(const UIView* view) const;
    void invalidateGeometry();
    CGFloat width() const { return bounds().width(); }

    UITableViewStyle style_;
    std::weak_ptr<UITableViewDataSource> dataSource_;
    std::weak_ptr<UITableViewDelegate> tableDelegate_;
    std::unique_ptr<ReusableViews> cells_;
    std::unique_ptr<ReusableViews> headers_;
    std::unique_ptr<TableGeometry> geometry_;

    CGFloat rowHeight_ = 44;
    CGFloat estimatedRowHeight_ = automaticDimension;
    CGFloat sectionHeaderHeight_ = automaticDimension;
    CGFloat sectionFooterHeight_ = automaticDimension;
    CGFloat sectionHeaderTopPadding_ = 0;
    std::shared_ptr<UIView> tableHeaderView_;
    CGFloat tableHeaderHeight_ = 0;
    std::shared_ptr<UIView> tableFooterView_;
    CGFloat tableFooterHeight_ = 0;
    UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::singleLine;
    UIColor separatorColor_ = UIColor::fromRGB(0xC6C6C8);
    UIEdgeInsets separatorInset_{0, 16, 0, 0};

    std::unique_ptr<VisibleCells<UITableViewCell>> visible_;
    std::vector<Supplementary> supplementaries_;
    std::optional<IndexPath> selected_;
    bool needsReload_ = true;
    bool needsGeometry_ = true;
    bool tiling_ = false;
    CGFloat tiledWidth_ = -1;
};
