#pragma once
// One product of the card-type picker, 85 × widthScale wide and 91 × widthScale high: the
// product's small card picture (its style's miniIcon) over its name, on the selection picture
// when the cell is marked. Assigning no product changes nothing; a product without a style
// leaves the picture as it was.
#include "app/base/cell/BaseCollectionViewCell.hpp"
#include "app/card/model/CardTypeModel.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class CardSelectCell : public BaseCollectionViewCell {
public:
    using BaseCollectionViewCell::BaseCollectionViewCell;

    CGSize itemSize() const override;

    const std::optional<CardTypeModel>& card() const { return card_; }
    void setCard(const std::optional<CardTypeModel>& card);
    bool selectFlag() const { return selectFlag_; }
    void setSelectFlag(bool selectFlag);

protected:
    void setupViews() override;

private:
    std::optional<CardTypeModel> card_;
    bool selectFlag_ = false;
    std::shared_ptr<UIImageView> selectImageView_;
    std::shared_ptr<UIImageView> cardImageView_;
    std::shared_ptr<UILabel> titleLabel_;
};
