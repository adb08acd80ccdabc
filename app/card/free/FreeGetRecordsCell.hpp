#pragma once
// One free-card participation on the records screen: a white card (corner 6, 24 in from each
// side, a 16-point gap below) with the start date ("Time: yyyy-MM-dd" in the device's zone; an
// empty or non-numeric createTime reads as 1970-01-01 UTC), the status dot and word
// (CardFreeActivityStatus.hpp; none for an unknown status) and, for every status but success,
// a progress track 100 wide with its fill and the amounts ("50.5/100": plain decimals, "0" for
// an empty amount). Rows size themselves (automatic height, estimate 108).
//
// The fill is 100 x the recharged amount over the required one, unclamped (150 of 100 is 150
// wide, past the track), and 0 when either amount is no finite number, the required amount is
// not above 0, or the quotient is negative or not finite: the layout never sees NaN or
// infinity, also for hidden bars. Each layout pass gives the fill one fresh light-to-blue
// gradient at its bounds.
//
// Assigning a participation refills the card; assigning none keeps it. Subclasses add their
// views in configViews() (base first) and close the card in layoutLast().
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/card/model/CardFreeActivityOngoingModel.hpp"

#include <memory>
#include <optional>

class UILabel;
class UIView;

class FreeGetRecordsCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override;
    CGFloat estimatedRowHeight() const override { return 108; }

    const std::optional<CardFreeActivityOngoingModel>& model() const { return model_; }
    void setModel(const std::optional<CardFreeActivityOngoingModel>& model);

    void layoutSubviews() override;

protected:
    void setupViews() override;
    // Builds the card's views and their constraints; run once, from setupViews().
    virtual void configViews();
    // Ties the card's bottom: 24 under the track.
    virtual void layoutLast();
    // Fills the card from the model (there is one).
    virtual void handle();

    std::shared_ptr<UIView> container_;
    std::shared_ptr<UIView> progressBackgroundView_;

private:
    std::optional<CardFreeActivityOngoingModel> model_;
    std::shared_ptr<UILabel> timeLabel_;
    std::shared_ptr<UILabel> progressLabel_;
    std::shared_ptr<UIView> progressView_;
    std::shared_ptr<UIView> statusDotView_;
    std::shared_ptr<UILabel> statusLabel_;
};
