#pragma once
// One page of the card carousel: a card face filling the cell. Its item size (class-level) is
// the face's: screenWidth - 48 wide, that width / cardScale high.
#include "app/base/cell/BaseCollectionViewCell.hpp"

#include <memory>

class CardView;

class CardCycleCell : public BaseCollectionViewCell {
public:
    using BaseCollectionViewCell::BaseCollectionViewCell;

    CGSize itemSize() const override;
    const std::shared_ptr<CardView>& cardView() const { return cardView_; }

protected:
    void setupViews() override;

private:
    std::shared_ptr<CardView> cardView_;
};
