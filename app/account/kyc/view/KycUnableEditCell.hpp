#pragma once
// The read-only form row (country, birthday, document type: values the screen picks itself):
// a KycCell whose field is disabled, with a "⌵" at its right end. The field never edits and
// lets a tap through, so a tap selects the table row and the screen reacts in its row-selection
// handler.
#include "app/account/kyc/view/KycCell.hpp"

class KycUnableEditCell : public KycCell {
public:
    using KycCell::KycCell;

protected:
    void setupViews() override;
    // The "⌵" 16 from the left of a container as wide as it plus 32 and 56 high.
    std::shared_ptr<UIView> createRightView() override;
};
