#pragma once
// The benefit block of the card-product pages, screenWidth - 48 wide and 152 high at the origin
// when made with make<EquityView>(), showing the benefits of `cardType`. (Its size and product
// only: the benefit block's feature draws the benefits.)
#include "app/base/view/BaseView.hpp"
#include "app/card/model/CardTypeModel.hpp"

#include <optional>

class EquityView : public BaseView {
public:
    EquityView();
    explicit EquityView(CGRect frame) : BaseView(frame) {}

    const std::optional<CardTypeModel>& cardType() const { return cardType_; }
    void setCardType(const std::optional<CardTypeModel>& cardType) { cardType_ = cardType; }

private:
    std::optional<CardTypeModel> cardType_;
};
