/*
 * Shows a bottom sheet of action rows and runs the tapped row's block once the sheet has closed.
 * setupViews sizes the sheet from the number of rows and makes the sheet itself the table's data
 * source and delegate. The table's callbacks then read actions_, where a row's cellId decides
 * which cell shows it. Nothing here changes actions_ after construction, so an index taken at the
 * tap still means the same row when the dismissal ends.
 */
#include "app/popup/TextSheetPopupView.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonLog.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/base/cell/BaseTextCell.hpp"
#include "app/base/cell/BaseTextSwitchCell.hpp"
#include "app/popup/SheetTable.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <algorithm>

TextSheetPopupView::TextSheetPopupView(std::string title, std::vector<AnyCellModel> actions)
    : title_(std::move(title)), actions_(std::move(actions))
{
}

void TextSheetPopupView::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

bool TextSheetPopupView::knowsCell(const std::string& cellId)
{
    // These ids have to stay in step with the classes registered in setupViews: one accepted here
    // but not registered there would reach the dequeue in cellForRowAt.
    return cellId == cellID<BaseTextCell>() || cellId == cellID<BaseTextSwitchCell>();
}

void TextSheetPopupView::setupViews()
{
    setBackgroundColor(Color::background());
    auto visibleRows = static_cast<CGFloat>(std::min(actions_.size(), maxVisibleRows));
    // Three rows give 3 x 44 + 50 = 182 before the adapter, and eight rows count as five and give
    // 270. The 50 is the title area, the same as the table's top offset below.
    setFrame({0, 0, screenWidth(), Common::safeAreaBottomAdapter(visibleRows * rowHeight + 50)});
    corner(*this, UIRectCorner::topLeft | UIRectCorner::topRight, 15);

    titleL_ = chain<UILabel>().text(title_).textColor(Color::text()).font(UIFontExt::semibold(17)).numOfLines(1)
                  .sizeToFit(true).asChildOf(*this);
    closeB_ = chain<UIButton>()
                  .action([weak = weakOf(this)](UIControl&) {
                      if (auto self = weak.lock()) {
                          self->dismiss();
                      }
                  })
                  .asChildOf(*this);
    table_ = makeSheetTable(*this, rowHeight, actions_.size() > maxVisibleRows,
                            {AnyClass::of<BaseTextCell>(), AnyClass::of<BaseTextSwitchCell>()});
    addSubview(table_);

    titleL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.height().equalTo(21);
        make.top().equalToSuperview().offset(18);
        // Tied to the close button, so a long title ends 15 before it. Both views therefore have
        // to be in the sheet before this constraint is made.
        make.right().equalTo(closeB_->snp().left()).offset(-15);
    });
    closeB_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{44, 44});
        make.right().equalToSuperview();
        make.centerY().equalTo(titleL_);
    });
    table_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.bottom().equalToSuperview().offset(-Common::safeAreaBottomAdapter(0));
        make.top().equalToSuperview().offset(50);
    });
}

int TextSheetPopupView::numberOfRowsInSection(UITableView&, int)
{
    return static_cast<int>(actions_.size());
}

std::shared_ptr<UITableViewCell> TextSheetPopupView::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    const AnyCellModel& model = actions_.at(static_cast<std::size_t>(indexPath.row));
    // Dequeuing an id nothing registered would end the app: such a row shows empty instead.
    if (!knowsCell(model.cellId())) {
        Common::LOG(LogLevel::error, "TextSheetPopupView: no cell for the row's cellId", model.cellId());
        return make<UITableViewCell>(UITableViewCellStyle::default_, "");
    }
    auto cell = tableView.dequeueReusableCell(model.cellId(), indexPath);
    if (auto text = std::dynamic_pointer_cast<BaseTextCell>(cell)) {
        text->titleLabel()->setText(model.title());
        return text;
    }
    // The unchecked cast relies on knowsCell: only two ids get this far, and the text cell has
    // already returned.
    auto row = std::static_pointer_cast<BaseTextSwitchCell>(cell);
    const auto* switchModel = model.as<BaseCellSwitchModel>();
    // A row that names the switch cell but holds another kind of model passes nullopt on, instead
    // of a null pointer being read.
    row->setModel(switchModel ? std::optional(*switchModel) : std::nullopt);
    row->titleLabel->setTextColor(Color::subText());
    return row;
}

void TextSheetPopupView::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    auto index = static_cast<std::size_t>(indexPath.row);
    // Only the index and a weak reference travel with the completion, so waiting for the end of
    // the dismissal does not keep the sheet alive.
    dismiss([weak = weakOf(this), index] {
        auto self = weak.lock();
        if (!self || index >= self->actions_.size() || !knowsCell(self->actions_[index].cellId())) {
            return;
        }
        // Calling an empty std::function would throw, so a row without a block, or with another
        // kind of model, ends here.
        if (const auto* row = self->actions_[index].as<BaseCellModel>(); row && row->selectBlock) {
            row->selectBlock();
        }
    });
}
