/*
 * Shows title and description rows in a table between a popup's title and its action buttons.
 * initialize() runs the base set-up, then setupViews() builds the card and makes the popup its own
 * table's data source and delegate. The table asks back for the row count and the cells, both
 * served from datas_, which is filled in the constructor and not changed here. The table's height
 * is fixed from the row count, up to a limit.
 */
#include "app/popup/AlertActionListPopupView.hpp"

#include "app/base/table/CommonSeparatorStyle.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/ActionButtonsLayout.hpp"
#include "app/popup/AlertPopupFitting.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"

#include <algorithm>

AlertActionListPopupView::AlertActionListPopupView(std::string title, std::vector<ListPopupModel> datas,
                                                   std::vector<AlertActionModel> actions)
    : AlertActionBasePopupView(std::move(title), std::move(actions)), datas_(std::move(datas))
{
}

void AlertActionListPopupView::initialize()
{
    AlertActionBasePopupView::initialize();
    setupViews();
}

void AlertActionListPopupView::setupViews()
{
    // Taken once for the button layout, so the popup's frame must already have its final width.
    CGFloat width = frame().width();
    makeCard(15);
    makeTitle(UIFontExt::medium(18), 1);
    // Kept without size or place: the popup closes by an action or a backdrop tap.
    closeB_ = chain<UIButton>()
                  .action([weak = weakOf(this)](UIControl&) {
                      // Held weakly, as the popup owns this button and would otherwise keep itself
                      // alive.
                      if (auto self = weak.lock()) {
                          self->dismiss();
                      }
                  })
                  .asChildOf(*container_);
    // Three rows give a table 3 * 45 = 135 high; twelve are cut to eight, 360 high, and the rest
    // scroll. Without rows the height is 0 and the buttons follow the title's gap directly.
    auto visibleRows = static_cast<CGFloat>(std::min<std::size_t>(datas_.size(), maxVisibleRows));
    table_ = make<UITableView>();
    table_->setDataSource(sharedOf(this));
    table_->setDelegate(sharedOf(this));
    commonSeparatorStyle(*table_);
    // The same constant sets the table's height below; if the two differed, the last visible row
    // would be cut or leave a gap.
    table_->setRowHeight(rowHeight);
    container_->addSubview(table_);
    makeActionButtons();

    // The title label is the one element of the column without a fixed height: it takes the
    // spare height of a short popup, its text centred in it.
    constrainCard();
    constrainTitle(15, 22);
    table_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.height().equalTo(visibleRows * rowHeight);
        make.top().equalTo(titleL_->snp().bottom()).offset(22);
    });
    // The table stands in for the text here: the buttons hang from its bottom edge.
    layoutActionButtons(table_, actionButtons_, width, compactActionButtons);
    fitAlertHeight(*this);
}

int AlertActionListPopupView::numberOfRowsInSection(UITableView&, int)
{
    // Counts every row, not only the visible ones, so the table can scroll to those beyond the
    // limit.
    return static_cast<int>(datas_.size());
}

std::shared_ptr<UITableViewCell> AlertActionListPopupView::cellForRowAt(UITableView& tableView,
                                                                       const IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(cellID);
    // Nothing to reuse yet: a new cell gets the styling that is the same for every row, so a
    // reused one needs no second pass.
    if (!cell) {
        cell = make<UITableViewCell>(UITableViewCellStyle::value1, cellID);
        cell->textLabel()->setTextColor(Color::text());
        cell->textLabel()->setFont(UIFontExt::system(13));
        cell->detailTextLabel()->setTextColor(Color::subText());
        cell->detailTextLabel()->setFont(UIFontExt::system(13));
        cell->selectionStyle = UITableViewCellSelectionStyle::none;
    }
    // at() throws for an index outside the data instead of reading past its end.
    const auto& row = datas_.at(static_cast<std::size_t>(indexPath.row));
    // Both texts are set on each call, even when empty, because a reused cell still shows its
    // former row.
    cell->textLabel()->setText(row.title);
    cell->detailTextLabel()->setText(row.desc);
    return cell;
}
