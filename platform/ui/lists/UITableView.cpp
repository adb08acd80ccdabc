/*
 * Shows the rows and section views of a data source while holding cells only for the rows in
 * sight. Full reloads and size changes just raise flags, which tile() acts on at the next layout
 * pass, or earlier when a query calls updateIfNeeded(). tile() works in a fixed order: reload,
 * geometry, rows, then section headers and footers. geometry_ holds heights and positions,
 * visible_ the cells by index path, and cells_ and headers_ the views put up for reuse. The
 * tiling_ flag stops callbacks made during a pass from starting another one inside it.
 */
#include "platform/ui/lists/UITableView.hpp"

#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/internal/ReusableViews.hpp"
#include "platform/ui/internal/TableGeometry.hpp"
#include "platform/ui/internal/VisibleCells.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/lists/UITableViewHeaderFooterView.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The height of the table's own header of a titled section.
constexpr CGFloat kTitledHeaderHeight = 28;
// Self-sizing can move rows into and out of sight; the tiling settles within a few rounds.
constexpr int kMaxTilingRounds = 8;

std::string describe(const IndexPath& path)
{
    return "row " + std::to_string(path.row) + " of section " + std::to_string(path.section);
}

} // namespace

// ---- data source and delegate defaults ----

int UITableViewDataSource::numberOfSections(UITableView&)
{
    return 1;
}

std::optional<std::string> UITableViewDataSource::titleForHeaderInSection(UITableView&, int)
{
    return std::nullopt;
}

std::optional<std::string> UITableViewDataSource::titleForFooterInSection(UITableView&, int)
{
    return std::nullopt;
}

CGFloat UITableViewDelegate::heightForHeaderInSection(UITableView& tableView, int)
{
    // A delegate without its own answer hands back the table's value. That may be
    // automaticDimension, which supplementaryHeight() resolves from the section's title.
    return tableView.sectionHeaderHeight();
}

CGFloat UITableViewDelegate::heightForFooterInSection(UITableView& tableView, int)
{
    return tableView.sectionFooterHeight();
}

std::shared_ptr<UIView> UITableViewDelegate::viewForHeaderInSection(UITableView&, int)
{
    // With nullptr, requestSupplementary() goes on to the data source's title.
    return nullptr;
}

std::shared_ptr<UIView> UITableViewDelegate::viewForFooterInSection(UITableView&, int)
{
    return nullptr;
}

void UITableViewDelegate::didSelectRowAt(UITableView&, const IndexPath&) {}
void UITableViewDelegate::didDeselectRowAt(UITableView&, const IndexPath&) {}

// ---- the table ----

UITableView::UITableView(CGRect frame, UITableViewStyle style)
    : UIScrollView(frame), style_(style), cells_(std::make_unique<ReusableViews>()),
      headers_(std::make_unique<ReusableViews>()), geometry_(std::make_unique<TableGeometry>()),
      visible_(std::make_unique<VisibleCells<UITableViewCell>>())
{
}

// Defaulted here, where the types behind the std::unique_ptr members are complete, as deleting
// them requires.
UITableView::~UITableView() = default;

void UITableView::initialize()
{
    UIScrollView::initialize();
    // Lets the table be dragged even when its rows do not fill it, so a refresh header can still
    // be pulled.
    alwaysBounceVertical = true;
    setBackgroundColor(UIColor::white());
}

void UITableView::setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource)
{
    dataSource_ = dataSource;
    reloadData();
}

void UITableView::setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate)
{
    UIScrollView::setDelegate(delegate);
    // A delegate that is only a scroll view delegate leaves this empty, and the table then uses
    // its own heights and reports no selection. The geometry goes stale because header and footer
    // heights depend on the delegate.
    tableDelegate_ = std::dynamic_pointer_cast<UITableViewDelegate>(delegate);
    invalidateGeometry();
}

// ---- registration and reuse ----

bool UITableView::isCellRegistered(const std::string& identifier) const
{
    return cells_->isRegistered(identifier);
}

void UITableView::registerClass(AnyClass cellClass, const std::string& identifier)
{
    // The static casts in the dequeue methods rest on this check. A refused class changes nothing
    // in the registration.
    if (!cellClass.isSubclass<UITableViewCell>()) {
        NSLog("UITableView: %@ is not a cell class; not registered as %@", cellClass.name(), identifier);
        return;
    }
    cells_->registerClass(identifier, cellClass);
}

void UITableView::registerHeaderFooterClass(AnyClass viewClass, const std::string& identifier)
{
    if (!viewClass.isSubclass<UITableViewHeaderFooterView>()) {
        NSLog("UITableView: %@ is not a header or footer class; not registered as %@", viewClass.name(), identifier);
        return;
    }
    headers_->registerClass(identifier, viewClass);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const std::string& identifier,
                                                                  const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<UITableViewCell>(cells_->dequeue(identifier, indexPath));
    if (cell) {
        cell->prepareForReuse();
        return cell;
    }
    // The cell starts at the height its row has now. A path the geometry does not hold falls back
    // to rowHeight_, raised to 0 if it is negative.
    CGFloat height = geometry_->contains(indexPath) ? geometry_->rowHeight(indexPath) : std::max<CGFloat>(0, rowHeight_);
    // Registration took only cell classes.
    return std::static_pointer_cast<UITableViewCell>(cells_->makeCell("UITableView", identifier, {0, 0, width(), height}));
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const std::string& identifier)
{
    auto cell = std::static_pointer_cast<UITableViewCell>(cells_->dequeue(identifier, std::nullopt));
    if (cell) {
        cell->prepareForReuse();
        return cell;
    }
    // No row is known here, so the cell starts 44 high; placeRow() sets its real frame once it is
    // shown for a row.
    return std::dynamic_pointer_cast<UITableViewCell>(cells_->make(identifier, {0, 0, width(), 44}));
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::dequeueReusableHeaderFooterView(const std::string& identifier)
{
    auto view = std::static_pointer_cast<UITableViewHeaderFooterView>(headers_->dequeue(identifier, std::nullopt));
    if (view) {
        view->prepareForReuse();
        return view;
    }
    return std::dynamic_pointer_cast<UITableViewHeaderFooterView>(headers_->make(identifier, {0, 0, width(), 0}));
}

// ---- reloading ----

void UITableView::reloadData()
{
    // The data source is not asked here, so several reloads before the next layout pass cost one.
    // The selection goes because its index path may mean another row afterwards.
    needsReload_ = true;
    selected_.reset();
    setNeedsLayout();
}

void UITableView::reloadRows(const std::vector<IndexPath>& indexPaths, UITableViewRowAnimation)
{
    updateIfNeeded();
    auto keep = sharedOf(this);
    // Held by hand during the swap, so a layout or query started by the data source cannot tile
    // while a row is between two cells.
    tiling_ = true;
    bool moved = false;
    for (const IndexPath& path : indexPaths) {
        // Rows out of sight have no cell to replace; the data source is asked for one when they
        // scroll in.
        if (!geometry_->contains(path) || !visible_->contains(path)) {
            continue;
        }
        retireCell(path);
        auto cell = requestCell(path);
        // Its content may have another height now.
        moved = measure(path, *cell, true) || moved;
        placeRow(path, *cell);
    }
    // Done after all the new cells are in, so a cell that was retired above and handed out again
    // can stay in the table.
    detachLeavingCells();
    tiling_ = false;
    // Another height shifts the rows below and may bring others into sight, which takes a full
    // pass. tiling_ has to be false by now, or tile() would return at once.
    if (moved) {
        tile();
    }
}

void UITableView::invalidateGeometry()
{
    // Heights and positions are worked out again, but unlike reloadData() this keeps the selection
    // and the cells of rows that still exist.
    needsGeometry_ = true;
    setNeedsLayout();
}

void UITableView::rebuildGeometry()
{
    // Lowered before the data source and delegate are asked, so an invalidation they make on the
    // way is kept for a later pass.
    needsGeometry_ = false;
    auto source = dataSource();
    // Without a data source there are no sections, and negative counts are taken as 0.
    int sections = source ? std::max(0, source->numberOfSections(*this)) : 0;
    std::vector<TableGeometry::SectionSpec> specs(static_cast<std::size_t>(sections));
    for (int s = 0; s < sections; ++s) {
        TableGeometry::SectionSpec& spec = specs[static_cast<std::size_t>(s)];
        spec.rows = std::max(0, source->numberOfRowsInSection(*this, s));
        spec.headerHeight = supplementaryHeight(true, s);
        spec.footerHeight = supplementaryHeight(false, s);
    }
    bool automatic = rowHeight_ == automaticDimension;
    // Self-sizing rows begin with a guess, the estimate or 44 when that is not positive. measure()
    // replaces it when the row first gets a cell.
    CGFloat start = automatic ? (estimatedRowHeight_ > 0 ? estimatedRowHeight_ : 44) : rowHeight_;
    geometry_->rebuild(tableHeaderHeight_, specs, start, !automatic, sectionHeaderTopPadding_, tableFooterHeight_);
    // Cells of rows that are gone wait for reuse.
    for (const IndexPath& path : visible_->paths()) {
        if (!geometry_->contains(path)) {
            retireCell(path);
        }
    }
    // Titles, heights and section numbers may all have changed, so no section view is carried
    // over; tileSupplementaries() asks for them again.
    for (auto& item : supplementaries_) {
        retireSupplementary(item);
    }
    supplementaries_.clear();
}

CGFloat UITableView::supplementaryHeight(bool header, int section)
{
    auto delegate = tableDelegate();
    CGFloat height = header ? (delegate ? delegate->heightForHeaderInSection(*this, section) : sectionHeaderHeight_)
                            : (delegate ? delegate->heightForFooterInSection(*this, section) : sectionFooterHeight_);
    // The marker is tested before clamping, so it is not taken for a height. An explicit height of
    // -5 becomes 0. An automatic one is 28 with a title and 0 without, so a custom view in an
    // untitled section needs an explicit height to appear.
    if (height != automaticDimension) {
        return std::max<CGFloat>(0, height);
    }
    auto source = dataSource();
    std::optional<std::string> title;
    if (source) {
        title = header ? source->titleForHeaderInSection(*this, section) : source->titleForFooterInSection(*this, section);
    }
    return title ? kTitledHeaderHeight : 0;
}

// ---- tiling ----

void UITableView::updateIfNeeded()
{
    // Queries call this first, so they answer for changes not yet laid out. During a pass tile()
    // returns at once, and a data source that asks from a callback gets the state reached so far.
    if (needsLayout() || needsReload_ || needsGeometry_) {
        tile();
    }
}

void UITableView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    // Scrolling arrives here too: each change of the offset marks the view for layout.
    tile();
}

void UITableView::tile()
{
    // The data source, the content size set below and the layout of cells can all lead back here.
    if (tiling_) {
        return;
    }
    auto keep = sharedOf(this); // a data source may drop the last reference
    tiling_ = true;
    if (needsReload_) {
        needsReload_ = false;
        needsGeometry_ = true;
        // All cells are given up before any row is requested, so the data source fills every
        // visible row afresh.
        for (const IndexPath& path : visible_->paths()) {
            retireCell(path);
        }
    }
    if (width() != tiledWidth_) {
        tiledWidth_ = width();
        needsGeometry_ = true; // rows fitted at another width are measured again
    }
    if (needsGeometry_) {
        rebuildGeometry();
    }
    placeTableHeaderAndFooter();
    // A round can upset its own result: measured heights move rows, and a smaller content size can
    // pull the offset back, hence the comparison of the bounds. With an estimate of 44, a table
    // 600 high first asks for 14 rows; if they measure 100 each, the next round keeps 6. It stops
    // at the first round that changes nothing.
    for (int round = 0; round < kMaxTilingRounds; ++round) {
        CGRect before = bounds();
        bool moved = tileRows();
        setContentSize({width(), geometry_->contentHeight()});
        if (!moved && bounds() == before) {
            break;
        }
        placeTableHeaderAndFooter();
    }
    // Cells leave the view tree only after the rounds settle, so one retired in an early round can
    // serve a later one without being removed and inserted again.
    detachLeavingCells();
    // Comes last because a pinned header's place depends on the final offset and row positions.
    tileSupplementaries();
    tiling_ = false;
}

bool UITableView::tileRows()
{
    CGRect visible = bounds();
    std::vector<IndexPath> rows = geometry_->rowsBetween(visible.minY(), visible.maxY());
    for (const IndexPath& path : visible_->paths()) {
        // The binary search relies on rowsBetween() giving paths in ascending order. Rows that
        // left are retired before new ones are requested, so their cells can be reused in the same
        // pass.
        if (!std::binary_search(rows.begin(), rows.end(), path)) {
            retireCell(path);
        }
    }
    bool moved = false;
    for (const IndexPath& path : rows) {
        auto cell = visible_->at(path);
        if (!cell) {
            cell = requestCell(path);
        }
        // measure() stands on the left so that it runs for every row; the other way round, the
        // first moved row would short-circuit the rest.
        moved = measure(path, *cell, false) || moved;
    }
    // Placing waits until all rows are measured, since a new height shifts every row after it.
    for (const auto& [path, cell] : visible_->byPath()) {
        placeRow(path, *cell);
    }
    return moved;
}

bool UITableView::measure(const IndexPath& path, UITableViewCell& cell, bool again)
{
    // Fixed heights are not measured. An automatic row is measured once and then keeps its height
    // until the geometry is rebuilt, unless `again` asks for a new look at changed content.
    if (rowHeight_ != automaticDimension || (!again && geometry_->isMeasured(path))) {
        return false;
    }
    CGRect frame = cell.frame();
    // The width has to be right before fitting, because the height of wrapped text depends on it.
    if (frame.width() != width()) {
        cell.setFrame({frame.minX(), frame.minY(), width(), geometry_->rowHeight(path)});
    }
    // The width is binding while the height asks for as little as the content allows.
    CGSize fitted = cell.contentView()->systemLayoutSizeFitting({width(), 0}, UILayoutPriority::required,
                                                               UILayoutPriority::fittingSizeLevel);
    // Content that fits to 0 gives no usable height, so the row keeps the one it has.
    CGFloat height = fitted.height > 0 ? fitted.height : geometry_->rowHeight(path);
    return geometry_->setMeasuredHeight(path, height);
}

void UITableView::placeRow(const IndexPath& path, UITableViewCell& cell)
{
    CGRect frame{0, geometry_->rowTop(path), width(), geometry_->rowHeight(path)};
    // Runs on every scroll step, so an unchanged frame is not set again.
    if (cell.frame() != frame) {
        cell.setFrame(frame);
    }
    // The last row of a section has no line under it: of 3 rows, rows 0 and 1 get one.
    bool line = separatorStyle_ == UITableViewCellSeparatorStyle::singleLine &&
                path.row < geometry_->numberOfRows(path.section) - 1;
    cell.showSeparator(line, separatorColor_, separatorInset_);
    cell.layoutIfNeeded();
}

std::shared_ptr<UITableViewCell> UITableView::requestCell(const IndexPath& path)
{
    auto source = dataSource();
    std::shared_ptr<UITableViewCell> cell = source ? source->cellForRowAt(*this, path) : nullptr;
    // An empty cell stands in, so the callers can use the result without a check and the row still
    // takes its place.
    if (!cell) {
        NSLog("UITableView: the data source gave no cell for %@; showing an empty one", describe(path));
        cell = make<UITableViewCell>(UITableViewCellStyle::default_, std::string());
    }
    // One cell shows one row: a cell handed out again for another row leaves the first.
    cell->table_ = weakOf(this);
    visible_->show(path, cell);
    // A cell reused within the same pass may still be a subview and then stays where it is; others
    // go in at the back, below section headers and whatever the caller added.
    if (cell->superview().get() != this) {
        insertManaged(cell, false);
    }
    // The selection belongs to the table, so a row that scrolls out and back gets its selected
    // look again, whichever cell now shows it.
    if (selected_ == path) {
        cell->setSelected(true, false);
    }
    return cell;
}

void UITableView::retireCell(const IndexPath& path)
{
    // The cell becomes available for reuse but is not removed from the table here. Every pass that
    // retires cells must end with detachLeavingCells().
    auto cell = visible_->retire(path);
    if (!cell) {
        return;
    }
    cell->table_.reset();
    cells_->enqueue(cell->reuseIdentifier(), cell, path);
}

void UITableView::detachLeavingCells()
{
    visible_->detachLeaving(this);
}

void UITableView::placeTableHeaderAndFooter()
{
    if (tableHeaderView_) {
        // Only position and width are set from the table; the height is the one read when the view
        // was handed over. tile() calls this again in its rounds because the footer moves with the
        // row heights.
        CGRect frame{0, 0, width(), tableHeaderHeight_};
        if (tableHeaderView_->frame() != frame) {
            tableHeaderView_->setFrame(frame);
        }
    }
    if (tableFooterView_) {
        CGRect frame{0, geometry_->tableFooterTop(), width(), tableFooterHeight_};
        if (tableFooterView_->frame() != frame) {
            tableFooterView_->setFrame(frame);
        }
    }
}

// ---- section headers and footers ----

CGRect UITableView::supplementaryFrame(bool header, int section) const
{
    if (!header) {
        return {0, geometry_->footerTop(section), width(), geometry_->footerHeight(section)};
    }
    CGFloat height = geometry_->headerHeight(section);
    CGFloat natural = geometry_->headerTop(section);
    // Plain headers stick to the top of the visible area, until the end of their section
    // pushes them up.
    CGFloat pinned = std::min(contentOffset().y + contentInset().top, geometry_->sectionBottom(section) - height);
    // Take a header 28 high at 1000 in a section ending at 1500, with no inset. At offset 900 it
    // stays at 1000, at 1200 it sticks at 1200, and at 1490 the section's end holds it at 1472, so
    // it slides out at the top.
    return {0, std::max(natural, pinned), width(), height};
}

std::shared_ptr<UIView> UITableView::requestSupplementary(bool header, int section)
{
    std::shared_ptr<UIView> view;
    if (auto delegate = tableDelegate()) {
        view = header ? delegate->viewForHeaderInSection(*this, section) : delegate->viewForFooterInSection(*this, section);
    }
    // The delegate's view wins over the data source's title. With neither, nothing is shown,
    // though the section keeps whatever height it was given.
    if (view) {
        return view;
    }
    auto source = dataSource();
    std::optional<std::string> title;
    if (source) {
        title = header ? source->titleForHeaderInSection(*this, section) : source->titleForFooterInSection(*this, section);
    }
    if (!title) {
        return nullptr;
    }
    auto titled = make<UITableViewHeaderFooterView>(std::string());
    titled->setBackgroundColor(UIColor::fromRGB(0xF7F7F7));
    titled->textLabel()->setText(*title);
    return titled;
}

void UITableView::tileSupplementaries()
{
    CGRect visible = bounds();
    struct Wanted {
        bool header;
        int section;
    };
    std::vector<Wanted> wanted;
    // A header counts for every section in sight, as it may be pinned there while its natural
    // place is scrolled away. A footer does not stick, so its own frame has to meet the visible
    // area.
    for (int s : geometry_->sectionsBetween(visible.minY(), visible.maxY())) {
        if (geometry_->headerHeight(s) > 0) {
            wanted.push_back({true, s});
        }
        if (geometry_->footerHeight(s) > 0 && supplementaryFrame(false, s).intersects(visible)) {
            wanted.push_back({false, s});
        }
    }
    auto isWanted = [&](const Supplementary& item) {
        return std::any_of(wanted.begin(), wanted.end(),
                           [&](const Wanted& w) { return w.header == item.header && w.section == item.section; });
    };
    for (auto& item : supplementaries_) {
        if (!isWanted(item)) {
            retireSupplementary(item);
        }
    }
    // Retiring empties an entry's view, which marks it for removal here. This happens before new
    // views are requested, so a retired one can be dequeued for another section.
    std::erase_if(supplementaries_, [](const Supplementary& item) { return !item.view; });
    for (const Wanted& w : wanted) {
        bool shown = std::any_of(supplementaries_.begin(), supplementaries_.end(), [&](const Supplementary& item) {
            return item.header == w.header && item.section == w.section;
        });
        if (shown) {
            continue;
        }
        // A nullptr answer is not remembered, so the question is put again on the next pass.
        if (auto view = requestSupplementary(w.header, w.section)) {
            supplementaries_.push_back({view, w.header, w.section});
            insertManaged(view, true);
        }
    }
    // All the shown views are placed again, not only the new ones, because scrolling alone moves a
    // pinned header.
    for (auto& item : supplementaries_) {
        CGRect frame = supplementaryFrame(item.header, item.section);
        if (item.view->frame() != frame) {
            item.view->setFrame(frame);
        }
        item.view->layoutIfNeeded();
    }
}

void UITableView::retireSupplementary(Supplementary& item)
{
    // The entry is emptied before the view leaves, so isManaged() no longer counts the view during
    // its removal.
    auto view = std::move(item.view);
    item.view.reset();
    if (!view) {
        return;
    }
    view->removeFromSuperview();
    // Plain views from the delegate have no reuse identifier and are let go; unlike cells, section
    // views leave the table at once.
    if (auto reusable = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(view)) {
        headers_->enqueue(reusable->reuseIdentifier(), reusable, std::nullopt);
    }
}

// ---- the subviews the table keeps ----

bool UITableView::isManaged(const UIView* view) const
{
    if (view == tableHeaderView_.get() || view == tableFooterView_.get()) {
        return true;
    }
    // Only a cell that visible_ holds counts, so a cell the caller added as an ordinary subview is
    // not taken for a row.
    if (auto cell = dynamic_cast<const UITableViewCell*>(view); cell && visible_->contains(cell)) {
        return true;
    }
    return std::any_of(supplementaries_.begin(), supplementaries_.end(),
                       [view](const Supplementary& item) { return item.view.get() == view; });
}

void UITableView::insertManaged(const std::shared_ptr<UIView>& view, bool aboveCells)
{
    if (!aboveCells) {
        insertSubview(view, 0);
        return;
    }
    // Just above the run of the table's own views at the bottom: above the cells, below
    // anything the caller added.
    const auto& children = subviews();
    std::size_t index = 0;
    // With two cells, a section header and a caller's button as children, the walk stops at index
    // 3 and the new view goes between header and button. The view is already recorded in
    // supplementaries_ at this point, so the comparison with `view` keeps the walk from passing it
    // if it is a child already.
    while (index < children.size() && children[index] != view && isManaged(children[index].get())) {
        ++index;
    }
    insertSubview(view, index);
}

// ---- sizes and looks ----

void UITableView::setRowHeight(CGFloat height)
{
    // Takes effect at the next pass, so setting several sizes in a row costs one rebuild.
    rowHeight_ = height;
    invalidateGeometry();
}

void UITableView::setEstimatedRowHeight(CGFloat height)
{
    estimatedRowHeight_ = height;
    invalidateGeometry();
}

void UITableView::setSectionHeaderHeight(CGFloat height)
{
    sectionHeaderHeight_ = height;
    invalidateGeometry();
}

void UITableView::setSectionFooterHeight(CGFloat height)
{
    sectionFooterHeight_ = height;
    invalidateGeometry();
}

void UITableView::setSectionHeaderTopPadding(CGFloat padding)
{
    sectionHeaderTopPadding_ = padding;
    invalidateGeometry();
}

void UITableView::setTableHeaderView(const std::shared_ptr<UIView>& view)
{
    if (view == tableHeaderView_) {
        return;
    }
    if (tableHeaderView_) {
        // The member is cleared before the removal, so the table no longer treats the view as its
        // own while it goes.
        auto old = std::move(tableHeaderView_);
        tableHeaderView_.reset();
        old->removeFromSuperview();
    }
    tableHeaderView_ = view;
    // The height comes from the view's frame at this moment; the table sets the width itself when
    // it places the view.
    tableHeaderHeight_ = view ? std::max<CGFloat>(0, view->frame().height()) : 0;
    if (view) {
        insertSubview(view, 0);
    }
    invalidateGeometry();
}

void UITableView::setTableFooterView(const std::shared_ptr<UIView>& view)
{
    if (view == tableFooterView_) {
        return;
    }
    if (tableFooterView_) {
        // Same order as for the header: forget the view first, then remove it.
        auto old = std::move(tableFooterView_);
        tableFooterView_.reset();
        old->removeFromSuperview();
    }
    tableFooterView_ = view;
    tableFooterHeight_ = view ? std::max<CGFloat>(0, view->frame().height()) : 0;
    if (view) {
        insertSubview(view, 0);
    }
    invalidateGeometry();
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style)
{
    separatorStyle_ = style;
    // A layout pass is enough, because placeRow() hands the separator settings to each visible
    // cell again; no heights change.
    setNeedsLayout();
}

void UITableView::setSeparatorColor(const UIColor& color)
{
    separatorColor_ = color;
    setNeedsLayout();
}

void UITableView::setSeparatorInset(const UIEdgeInsets& inset)
{
    separatorInset_ = inset;
    setNeedsLayout();
}

// ---- what the table shows ----

int UITableView::numberOfSections()
{
    updateIfNeeded();
    return geometry_->numberOfSections();
}

int UITableView::numberOfRows(int inSection)
{
    updateIfNeeded();
    return geometry_->numberOfRows(inSection);
}

CGRect UITableView::rectForRow(const IndexPath& indexPath)
{
    updateIfNeeded();
    if (!geometry_->contains(indexPath)) {
        return {};
    }
    // A self-sizing row that has not been in sight yet answers with its estimated height, so this
    // rectangle can change as the table scrolls.
    return {0, geometry_->rowTop(indexPath), width(), geometry_->rowHeight(indexPath)};
}

CGRect UITableView::rectForHeaderInSection(int section)
{
    updateIfNeeded();
    if (section < 0 || section >= geometry_->numberOfSections()) {
        return {};
    }
    // This is the header's natural place, not the pinned one it may be shown at; headerView()
    // gives the view with its actual frame.
    return {0, geometry_->headerTop(section), width(), geometry_->headerHeight(section)};
}

std::shared_ptr<UITableViewCell> UITableView::cellForRow(const IndexPath& indexPath)
{
    updateIfNeeded();
    // Gives nothing for a row out of sight; no cell is created for the question.
    return visible_->at(indexPath);
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells()
{
    updateIfNeeded();
    return visible_->cells();
}

std::vector<IndexPath> UITableView::indexPathsForVisibleRows()
{
    updateIfNeeded();
    return visible_->paths();
}

std::optional<IndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) const
{
    // Does not update the table first, so it answers for the rows as last tiled, which is what a
    // tap on a shown cell refers to.
    return visible_->pathOf(cell);
}

std::optional<IndexPath> UITableView::indexPathForRow(CGPoint point)
{
    updateIfNeeded();
    if (point.x < 0 || point.x >= width()) {
        return std::nullopt;
    }
    // rowsBetween() takes a range, so the point becomes the smallest one possible, from y to the
    // next representable number. A wider one could also catch the following row. A point that no
    // row covers gives an empty list.
    auto rows = geometry_->rowsBetween(point.y, std::nextafter(point.y, point.y + 1));
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.front();
}

std::shared_ptr<UIView> UITableView::headerView(int forSection)
{
    updateIfNeeded();
    // Only headers now on show are found; one scrolled away or without a view gives nullptr.
    for (const auto& item : supplementaries_) {
        if (item.header && item.section == forSection) {
            return item.view;
        }
    }
    return nullptr;
}

std::shared_ptr<UIView> UITableView::footerView(int forSection)
{
    updateIfNeeded();
    for (const auto& item : supplementaries_) {
        if (!item.header && item.section == forSection) {
            return item.view;
        }
    }
    return nullptr;
}

// ---- selection ----

void UITableView::selectRow(const std::optional<IndexPath>& indexPath, bool animated,
                            UITableViewScrollPosition scrollPosition)
{
    // An empty path clears the selection. Neither this nor selecting from code calls the delegate;
    // only cellWasTapped() does.
    if (!indexPath) {
        if (selected_) {
            deselectRow(*selected_, animated);
        }
        return;
    }
    updateIfNeeded();
    if (selected_ && *selected_ != *indexPath) {
        if (auto old = visible_->at(*selected_)) {
            old->setSelected(false, animated);
        }
    }
    // Stored even when the row has no cell at the moment; requestCell() marks the cell when the
    // row comes into sight.
    selected_ = indexPath;
    if (auto cell = visible_->at(*indexPath)) {
        cell->setSelected(true, animated);
    }
    if (scrollPosition != UITableViewScrollPosition::none) {
        scrollToRow(*indexPath, scrollPosition, animated);
    }
}

void UITableView::deselectRow(const IndexPath& indexPath, bool animated)
{
    // Ignores a row that is not the selected one, so a late call for an earlier row leaves the
    // current selection alone.
    if (selected_ != indexPath) {
        return;
    }
    selected_.reset();
    if (auto cell = visible_->at(indexPath)) {
        cell->setSelected(false, animated);
    }
}

void UITableView::cellWasTapped(UITableViewCell& cell)
{
    if (!allowsSelection) {
        return;
    }
    // A cell retired since it was touched no longer has a path, and its tap is dropped.
    auto path = indexPathForCell(cell);
    if (!path) {
        return;
    }
    auto keep = sharedOf(this);
    // Kept because selected_ is overwritten before the delegate hears which row lost the
    // selection.
    auto previous = selected_;
    if (previous && *previous != *path) {
        if (auto old = visible_->at(*previous)) {
            old->setSelected(false, false);
        }
    }
    selected_ = path;
    cell.setSelected(true, false);
    auto delegate = tableDelegate();
    if (!delegate) {
        return;
    }
    // The table's state is already final when the delegate is called, deselection first, so a
    // callback may select or deselect in turn. Tapping the selected row again reports only
    // didSelectRowAt.
    if (previous && *previous != *path) {
        delegate->didDeselectRowAt(*this, *previous);
    }
    delegate->didSelectRowAt(*this, *path);
}

void UITableView::scrollToRow(const IndexPath& indexPath, UITableViewScrollPosition scrollPosition, bool animated)
{
    updateIfNeeded();
    if (!geometry_->contains(indexPath)) {
        return;
    }
    CGFloat top = geometry_->rowTop(indexPath);
    CGFloat bottom = top + geometry_->rowHeight(indexPath);
    UIEdgeInsets inset = contentInset();
    // Positions are reckoned within the area between the insets. For a row from 880 to 924, a top
    // inset of 64 and a view 600 high, visibleHeight is 536, and the offset becomes 816 for top,
    // 570 for middle and 324 for bottom.
    CGFloat visibleHeight = bounds().height() - inset.top - inset.bottom;
    CGFloat y = contentOffset().y;
    switch (scrollPosition) {
    case UITableViewScrollPosition::top:
        y = top - inset.top;
        break;
    case UITableViewScrollPosition::middle:
        y = (top + bottom) / 2 - inset.top - visibleHeight / 2;
        break;
    case UITableViewScrollPosition::bottom:
        y = bottom - inset.top - visibleHeight;
        break;
    case UITableViewScrollPosition::none:
        // Moves as little as possible: a row already fully in sight leaves the offset unchanged,
        // otherwise its nearer edge is brought in. The upper edge is tested first, so a row taller
        // than the area that starts above it is shown from its top.
        if (top < y + inset.top) {
            y = top - inset.top;
        } else if (bottom > y + inset.top + visibleHeight) {
            y = bottom - inset.top - visibleHeight;
        }
        break;
    }
    CGPoint min = minimumContentOffset();
    CGPoint max = maximumContentOffset();
    // Clamping keeps the table inside its rest range, so a row near the end may stop short of the
    // place asked for. The horizontal offset stays as it is.
    setContentOffset({contentOffset().x, std::clamp(y, min.y, max.y)}, animated);
}
