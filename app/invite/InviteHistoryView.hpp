#pragma once
// The invite tab's statistics card: the title row "Your invite history" with its arrow, and two
// figures side by side, the total earned ("$0" until a record arrives; the currency text of
// totalProfit, "--" for an empty one) and the completed invitations out of all ("0/0", then
// "<inviteSuccess>/<inviteCount>"). A tap on the title row pushes the invitee list with the
// card's current record (none before one has arrived). White, corners rounded at 6; its width
// comes from the host, each figure (screenWidth − 120) / 2 wide.
#include "app/base/view/BaseView.hpp"
#include "app/invite/model/InviterModel.hpp"

#include <memory>
#include <optional>

class ImageTextView;
class TitleValueLabelView;

class InviteHistoryView : public BaseView {
public:
    using BaseView::BaseView;

    const std::optional<InviterModel>& model() const { return model_; }
    // A record updates the two figures; none changes nothing.
    void setModel(const std::optional<InviterModel>& model);

    const std::shared_ptr<ImageTextView>& titleView() const { return titleView_; }
    const std::shared_ptr<TitleValueLabelView>& totolEarned() const { return totolEarned_; }
    const std::shared_ptr<TitleValueLabelView>& complete() const { return complete_; }

protected:
    void initialize() override;

private:
    void setupViews();

    std::optional<InviterModel> model_;
    std::shared_ptr<ImageTextView> titleView_;
    std::shared_ptr<TitleValueLabelView> totolEarned_;
    std::shared_ptr<TitleValueLabelView> complete_;
};
