#pragma once
// One product of the card-type picker: the selection picture behind (shown while marked), the
// product's small card picture (68 x 36, 18 from the top) over its name (roboto 11, centred,
// wrapping, never left of the cell), both centred 1.5 left of the middle; every length times
// widthScale(). itemSize() is 85 x 91 times widthScale().
//
// The picture is fitted whole into its box (aspect fit), so a card keeps its proportions.
//
// setCard(product): nothing for none. Else the name, and the style's `miniIcon` is loaded when
// the product has a style, a grey card (cardThumbnailPlaceholder) showing until it arrives: a
// load of the same address already under way goes on, one of another address is dropped. A
// product without a style shows its name and no picture, any pending load dropped, so a reused
// cell never shows another product's picture (nor one delivered late).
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
