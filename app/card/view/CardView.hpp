#pragma once
// A card face: the card picture of the card's style with the card number and the "CARD HOLDER"
// and "EXP DATE" blocks laid over its lower part. It shows either one of the user's cards
// (setCard) or a card product (setCardType); the look (picture, text colours, placeholder texts)
// comes from the model's parsed style.
//
//     auto face = make<CardView>();   // screenWidth - 48 wide, cardScale its aspect
//     face->setCard(card);
//
// Filling: a card shows its number, holder and expiry (u_cardNumber, cardHolder,
// u_expiredDate), each falling back to the style's placeholder (u_default_card_number,
// default_card_holder, default_valid_thru) when empty; a product always shows the three
// placeholders. Numbers, holders and expiries use the style's `color`, the two titles its
// `lightColor` (hexColor: an empty or unreadable colour is clear). A model whose styleConfig
// did not parse is drawn with the default style (no picture, "#FFFFFFFF" colours, empty
// placeholders): every text and the picture are rewritten, so a reused face never keeps what
// it showed for another card. Assigning nothing changes nothing on the face. A cancelled card
// is greyed: a light grey veil (accessibilityIdentifier "inactive card") lies over its picture
// and texts; every other card, and every product, is shown in full colour.
//
// The model assigned last decides: assigning a card forgets the product and the reverse. A tap
// on a face that shows a card pushes that card's CardDetailViewController on the screen on
// display, unless that screen already is a card detail page; a product face or a blank face
// does nothing. Every length inside the face is the design's at 375 points times widthScale.
#include "app/base/view/BaseView.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/card/model/CardTypeModel.hpp"

#include <memory>
#include <optional>
#include <string>

class TitleValueLabelView;
class UIImageView;
class UILabel;

// A card's width divided by its height (327 / 175).
CGFloat cardScale();

class CardView : public BaseView {
public:
    // The face at the origin, screenWidth - 48 wide and that width / cardScale high, built and
    // blank until a model is assigned.
    CardView();
    // The platform's creation: no subviews are built.
    explicit CardView(CGRect frame) : BaseView(frame) {}

    const std::optional<CardModel>& card() const { return card_; }
    void setCard(const std::optional<CardModel>& card);
    const std::optional<CardTypeModel>& cardType() const { return cardType_; }
    void setCardType(const std::optional<CardTypeModel>& cardType);

protected:
    void initialize() override;

private:
    void setupViews();
    void handle();
    void handleType();
    // Writes the picture, the texts and the colours of one model (its style, or the default one).
    void fill(const CardStyleInfo& style, const std::string& name, const std::string& number,
              const std::string& holder, const std::string& expiry);
    void tapped();

    bool builds_ = false;
    std::optional<CardModel> card_;
    std::optional<CardTypeModel> cardType_;

    std::shared_ptr<UIImageView> cardImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> cardNumberLabel_;
    std::shared_ptr<TitleValueLabelView> holderView_;
    std::shared_ptr<TitleValueLabelView> expireDateView_;
    std::shared_ptr<UIView> inactiveVeil_;
};
