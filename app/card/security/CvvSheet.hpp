#pragma once
// The bottom sheet that shows one card's data once they have been fetched (Common::getCVV): a
// grab bar, the balance on a highlighted line ("Balance: 100"), then four rows of
// TitleValueCopyCell (holder, number, expiry, CVV), each with a copy button that puts the value
// exactly as shown on the pasteboard and toasts "Copied to clipboard!". No title, no buttons:
// a tap on the dimmed background closes it, and the data go with it (the pasteboard keeps what
// was copied).
//
//     make<CvvSheet>(record)->showPopup(BasePopupView::Style::actionSheet);
//
// Built whole at creation and never changed. It is as wide as the screen and as high as its
// content, 12 + 6 + 16 + 44 + 4 + 52 x 4 + the bottom safe-area inset (290 plus the inset); the
// table does not scroll. The top corners are rounded 24 at every layout pass, so the mask follows
// a change of size. Values are shown unmasked and ungrouped: the user asked to see them. Nothing
// of the sheet is logged.
#include "app/base/model/BaseCellModels.hpp"
#include "app/card/model/CardCvvModel.hpp"
#include "app/popup/BasePopupView.hpp"
#include "platform/ui/lists/UITableViewDelegate.hpp"

#include <memory>
#include <vector>

class EdgeLabel;
class UITableView;

class CvvSheet : public BasePopupView, public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit CvvSheet(CardCvvModel card) : card_(std::move(card)), datas_(card_.convertToCvvDatas()) {}

    const CardCvvModel& card() const { return card_; }

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void setupViews();

    CardCvvModel card_;
    std::vector<BaseCellModel> datas_;
    std::shared_ptr<UIView> indicator_;
    std::shared_ptr<EdgeLabel> balanceLabel_;
    std::shared_ptr<UITableView> table_;
};
