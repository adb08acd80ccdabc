#pragma once
// The summary box at the top of the card application: the product's small picture (50 x 50,
// 24 in from the left, centred), and to its right the product's name (y 22, 20 high) over
// "Issuing Fee: " and the product's fee in dollars (y 48, 18 high; "--" for an empty fee). The
// owner places it and gives it its height (88 on the form). Built whole from the product when
// made; only the remote picture (the style's miniIcon) arrives later, and stays empty without a
// style or with an empty address. The plain frame creation builds nothing.
#include "app/base/view/BaseView.hpp"
#include "app/card/model/CardTypeModel.hpp"

#include <optional>

class AddCardView : public BaseView {
public:
    explicit AddCardView(CGRect frame = {}) : BaseView(frame) {}
    explicit AddCardView(CardTypeModel cardType) : cardType_(std::move(cardType)) {}

protected:
    void initialize() override;

private:
    void setupViews();

    // Only until the box is built: it keeps no reference to the product.
    std::optional<CardTypeModel> cardType_;
};
