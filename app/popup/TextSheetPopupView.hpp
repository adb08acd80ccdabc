#pragma once
// A bottom sheet of action rows: a one-line title, an invisible 44 x 44 close area at the right
// end of the title line, and a table of rows (44 high, at most five in sight; from six on it
// scrolls). Each row is a row model whose cellId names BaseTextCell (its title shown) or
// BaseTextSwitchCell (a BaseCellSwitchModel, its title in the secondary text colour).
//
//     make<TextSheetPopupView>(RS::tips(), std::vector<AnyCellModel>{
//         BaseCellModel{.title = RS::btn_Save(), .cellId = cellID<BaseTextCell>(), .selectBlock = [] { ... }}})
//         ->showPopup(BasePopupView::Style::actionSheet);
//
// A tap on a row closes the sheet; once it has gone, a BaseCellModel row runs its selectBlock
// (read then, and not at all if the sheet has been released). Other rows, and the close area,
// only close it; one sheet runs at most one block. A row whose cellId is neither cell's shows
// an empty plain cell (with an error line) and only closes the sheet. The sheet adds the bottom
// home-indicator padding itself.
#include "app/base/model/AnyCellModel.hpp"
#include "app/popup/BasePopupView.hpp"
#include "platform/ui/lists/UITableViewDelegate.hpp"

#include <memory>
#include <string>
#include <vector>

class UIButton;
class UILabel;
class UITableView;

class TextSheetPopupView : public BasePopupView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr CGFloat rowHeight = 44;
    static constexpr std::size_t maxVisibleRows = 5;

    TextSheetPopupView(std::string title, std::vector<AnyCellModel> actions);

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

protected:
    void initialize() override;

private:
    void setupViews();
    // Whether the row's cellId names one of the two cells the sheet shows.
    static bool knowsCell(const std::string& cellId);

    std::string title_;
    std::vector<AnyCellModel> actions_;
    std::shared_ptr<UITableView> table_;
    std::shared_ptr<UILabel> titleL_;
    std::shared_ptr<UIButton> closeB_;
};
