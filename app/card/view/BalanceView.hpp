#pragma once
// The white, rounded balance panel under the card carousel, for one card (screenWidth - 48
// wide; its owner gives it calculateHeight(card) of height):
//
//     balance_ = make<BalanceView>();
//     balance_->setCard(card);           // nothing keeps the panel as it was
//
// - "Balance(<currency>)" ("Balance(USD)" until a card is given) over the amount: "****" while
//   CardsManager::isSecurity() holds, else "0.00" without a card, else the card's symbol
//   followed at once by its balance ("$12.50"; no space, no grouping).
// - The eye button beside the amount (closed while balances are hidden) writes the opposite
//   flag; the write posts NotificationKeys::cardSecurity, on which every live panel, this one
//   included, redraws its amount and eye (also when the value stayed the same).
// - The status badge in the top-right corner: the card's raw status text, untranslated, in the
//   status's colours (clear for active, and for any text that maps to active).
// - The operation tiles, three a row from y 110 on (operations(u_status, card): those of the
//   style's list that the card's status allows, so none of deposit, withdraw, lock or card data
//   for a cancelled card or one not yet issued or delivered; or the presets of a locked,
//   suspended, delivered or not yet activated card): a tap
//   opens cardRouteLink(the operation's router, cardId) through the router. A new card removes
//   every tile of the one before first.
//
// The panel never calls updateHeader; its owner keeps it for its own use. make<BalanceView>(frame)
// builds nothing and subscribes to nothing.
#include "app/base/view/BaseView.hpp"
#include "app/card/model/CardModel.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EdgeLabel;
class ImageTextView;
class UIButton;
class UILabel;

class BalanceView : public BaseView {
public:
    BalanceView();
    explicit BalanceView(CGRect frame) : BaseView(frame) {}

    const std::optional<CardModel>& card() const { return card_; }
    void setCard(const std::optional<CardModel>& card);

    std::function<void()> updateHeader;

    // The height the panel needs for the card: 110, plus one row of tiles (50 + the line height
    // of Roboto-Medium 14, + 20) per three of the operations it draws for that card.
    static CGFloat calculateHeight(const std::optional<CardModel>& card);

protected:
    void initialize() override;

private:
    void setupViews();
    // The amount and the eye, from the privacy flag.
    void handle();
    // The tiles of the card's operations.
    void handleOperations();
    void securityTapped();

    bool builds_ = false; // made with the panel's own frame
    std::optional<CardModel> card_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> amountLabel_;
    std::shared_ptr<EdgeLabel> statusLabel_;
    std::shared_ptr<UIButton> securityButton_;
    std::shared_ptr<UIView> seperator_;
    std::vector<std::shared_ptr<ImageTextView>> operationButtons_;
};
