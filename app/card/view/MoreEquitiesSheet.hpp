#pragma once
// The bottom sheet that lists every benefit of a card or card product: a grab bar, "More
// Equities", a 304-high table whose only content is its header view holding one row per
// benefit, and "Got it！", which closes it (as a tap on the dimmed background does). The opener
// creates it with the list and shows it at once, and is told nothing:
//
//     make<MoreEquitiesSheet>(equities)->showPopup(BasePopupView::Style::actionSheet);
//
// As wide as the screen (widthAdaptePercent() 1), as high as its content (12 + 6 + 24 + title +
// 32 + 304 + 36 + 56 + 20 + the bottom safe-area inset); only its top corners rounded (24), cut
// from the bounds at every layout pass. The rows are built once, from the list given at creation:
// x 24, screenWidth - 48 wide, 64 high, 80 apart from y 0; the header is the last row's bottom
// + 16 high (16 without rows), so four rows scroll by 16 and more scroll further.
//
// MoreEquitiesItemView is one row on Color::lightBackground() (radius 6, clipped): the benefit's
// `subtitle` (its name, medium 14) 20 from the left, its `title` (its value) 20 from the right and
// centred; with a `desc`, the name centred and the description (12, subText) 2 below it, else the
// name's top at 12. The icon is never shown. Labels are one line and unclipped: a long name and
// a long value may meet.
#include "app/card/model/CardEquity.hpp"
#include "app/popup/BasePopupView.hpp"

#include <memory>
#include <vector>

class UIButton;
class UILabel;
class UITableView;

class MoreEquitiesItemView : public UIView {
public:
    explicit MoreEquitiesItemView(CardEquity equity) : equity_(std::move(equity)) {}

protected:
    void initialize() override;

private:
    CardEquity equity_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
    std::shared_ptr<UILabel> valueLabel_;
};

class MoreEquitiesSheet : public BasePopupView {
public:
    explicit MoreEquitiesSheet(std::vector<CardEquity> equities) : equities_(std::move(equities)) {}

    CGFloat widthAdaptePercent() const override { return 1; }
    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void setupViews();

    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> gotItButton_;
    std::shared_ptr<UITableView> table_;
    std::vector<CardEquity> equities_;
};
