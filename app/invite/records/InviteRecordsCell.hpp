#pragma once
// One invitee, 80 points high: a white card (corner 6, 20 in from both sides, 16 below the row's
// top) with the 20 x 20 avatar, the name over the sign-up date ("yyyy-MM-dd" in the device's
// zone; an empty or non-numeric time reads as 1970-01-01 UTC), and on the right the reward
// ("+$12.50", a negative one with its own minus and no "+") or, without a reward, the status.
// A long name is cut before the right-hand text; name and date end at least 64 in from the
// card's right edge. Assigning a record refills the row, its avatar included (setPersonPhoto:
// the default avatar while the photo loads and without one, so a reused row never shows
// another invitee's); nothing keeps the row.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/invite/model/InviteRecordsModel.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;
class UIView;

class InviteRecordsCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 80; }

    const std::optional<InviteRecordsModel>& model() const { return model_; }
    void setModel(const std::optional<InviteRecordsModel>& model);

    const std::shared_ptr<UIView>& container() const { return container_; }
    const std::shared_ptr<UIImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<UILabel>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<UILabel>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<UILabel>& amountLabel() const { return amountLabel_; }

protected:
    void setupViews() override;

private:
    std::optional<InviteRecordsModel> model_;
    std::shared_ptr<UIView> container_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> nameLabel_;
    std::shared_ptr<UILabel> timeLabel_;
    std::shared_ptr<UILabel> amountLabel_;
};
