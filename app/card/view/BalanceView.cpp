/*
 * Draws a panel with a card's balance, its status and a grid of operation tiles. setCard stores
 * the card and redraws everything that depends on it, while a change of the shared privacy flag
 * reaches handle through a notification and touches only the amount and the eye. The panel is laid
 * out in two ways: constraints place the upper part, and computed frames place the tiles below it.
 * calculateHeight repeats the tile arithmetic without a view, so the two must change together.
 */
#include "app/card/view/BalanceView.hpp"

#include "app/base/ImageTextView.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/card/CardsManager.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonOperationButtons.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "platform/rx/NotificationStream.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <cstddef>

namespace {

// The height of one tile: the picture and the gap above a title of Roboto-Medium 14.
CGFloat tileHeight()
{
    // Shared by handleOperations and calculateHeight, so that the rows drawn and the height
    // reported agree.
    return 50 + UIFontExt::roboto_medium(14).lineHeight();
}

} // namespace

// Only this constructor sets builds_. With the other one the labels and buttons stay null, which
// is why initialize and setCard test the flag before touching them.
BalanceView::BalanceView() : BaseView(CGRect{0, 0, screenWidth() - 48, 154}), builds_(true) {}

void BalanceView::initialize()
{
    BaseView::initialize();
    if (!builds_) {
        return;
    }
    setupViews();
    // Subscribed after setupViews, because handle writes to the label and the button made there.
    rx::notification(toNotificationName(NotificationKeys::cardSecurity))
        .subscribe(bindWeak(this, &BalanceView::handle))
        .disposed(disposeBag);
}

void BalanceView::setupViews()
{
    setBackgroundColor(Color::background());
    layer()->cornerRadius = 6;
    setClipsToBounds(true);
    titleLabel_ = chain<UILabel>()
                      .text(RS::balance() + "(USD)")
                      .textColor(Color::subText())
                      .font(UIFontExt::roboto_medium(14));
    // The action holds the panel weakly: the panel owns the button and the button owns the action,
    // so a strong reference would keep all three alive.
    securityButton_ = chain<UIButton>()
                          .normalImage(RI::icon_eye_open())
                          .selectedImage(RI::icon_eye_close())
                          .action([weak = weakOf(this)](UIControl&) {
                              if (auto self = weak.lock()) {
                                  self->securityTapped();
                              }
                          });
    amountLabel_ = chain<UILabel>().text("0.00").font(UIFontExt::roboto_medium(18)).textColor(Color::text());
    seperator_ = chain<UIView>().bgColor(Color::separator());
    statusLabel_ = chain<EdgeLabel>().font(UIFontExt::roboto_medium(12)).edge({0, 15, 0, 15}).cornerRadius(4);
    appendSubviews(*this, {titleLabel_, securityButton_, amountLabel_, seperator_, statusLabel_});

    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(20);
        make.top().equalToSuperview().offset(20);
        make.height().equalTo(18);
    });
    amountLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(titleLabel_->snp().left());
        make.top().equalTo(titleLabel_->snp().bottom()).offset(16);
        make.height().equalTo(22);
    });
    securityButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{18, 18});
        make.centerY().equalTo(amountLabel_->snp().centerY());
        make.left().equalTo(amountLabel_->snp().right()).offset(16);
    });
    statusLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.top().right().equalToSuperview();
        make.height().equalTo(32);
    });
    // The line lies at y 92 (20 + 18 + 16 + 22 + 16), about 18 above the first row of tiles at
    // 110. A change to these offsets has to be matched in handleOperations and calculateHeight.
    seperator_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(10);
        make.right().equalToSuperview().offset(-10);
        make.height().equalTo(pixel());
        make.top().equalTo(amountLabel_->snp().bottom()).offset(16);
    });
    // Gives the amount and the eye their first state, since the flag may already be set before any
    // notification arrives.
    handle();
}

void BalanceView::setCard(const std::optional<CardModel>& card)
{
    if (!card) {
        return;
    }
    // Stored before the builds_ test, so card() answers even on a panel that draws nothing.
    card_ = card;
    if (!builds_) {
        return;
    }
    titleLabel_->setText(RS::balance() + "(" + card->currency + ")");
    statusLabel_->setText(card->status);
    statusLabel_->setTextColor(::textColor(card->u_status));
    statusLabel_->setBackgroundColor(::backgroundColor(card->u_status));
    handle();
    handleOperations();
}

void BalanceView::handle()
{
    // The flag is read afresh on each call, so the notification needs to carry no value.
    const bool hidden = CardsManager::manager().isSecurity();
    if (hidden) {
        amountLabel_->setText("****");
    } else {
        amountLabel_->setText(card_ ? card_->currencySymbol + card_->balance : "0.00");
    }
    securityButton_->setSelected(hidden);
}

void BalanceView::securityTapped()
{
    auto& manager = CardsManager::manager();
    manager.setIsSecurity(!manager.isSecurity());
}

void BalanceView::handleOperations()
{
    const auto operations = card_ ? ::operations(card_->u_status, *card_) : std::vector<CardOperation>{};
    // Each tile must leave the panel before the list is cleared: the superview holds its own
    // reference, so clearing alone would leave the old tiles on screen.
    for (const auto& tile : operationButtons_) {
        tile->removeFromSuperview();
    }
    operationButtons_.clear();

    const CGFloat height = tileHeight();
    // What is left for the two gaps: 96 is the 48 the panel is narrower than the screen plus 24
    // inside each edge, and 186 is three tiles of 62. On a screen 390 wide the gap is 54, the
    // tiles start at 24, 140 and 256, and the last ends at 318, 24 short of the panel's 342.
    const CGFloat gap = (screenWidth() - 96 - 186) / 2;
    for (std::size_t i = 0; i < operations.size(); ++i) {
        const CardOperation& operation = operations[i];
        // The action keeps its own copy of the operation, as the list ends with this call. The
        // card's id is read at the tap, from the card held then.
        auto tile = Common::createImageTextView(operation.icon, operation.title, {62, height},
                                                {.local = operation.local, .action = [weak = weakOf(this), operation] {
                                                     auto self = weak.lock();
                                                     if (self && self->card_) {
                                                         Router::router(cardRouteLink(operation.router, self->card_->cardId));
                                                     }
                                                 }});
        addSubview(tile);
        operationButtons_.push_back(tile);
        CGRect frame = tile->frame();
        frame.size.width = 62;
        // Column is i % 3 and row is i / 3: the fifth tile (i = 4) goes to column 1 of row 1, at y
        // 110 + height + 20.
        frame.origin.x = 24 + static_cast<CGFloat>(i % 3) * (62 + gap);
        frame.origin.y = 110 + static_cast<CGFloat>(i / 3) * (height + 20);
        tile->setFrame(frame);
    }
}

CGFloat BalanceView::calculateHeight(const std::optional<CardModel>& card)
{
    const std::size_t count = card ? operations(card->u_status, *card).size() : 0;
    // Returned early because count is unsigned: count - 1 would wrap round at zero.
    if (count == 0) {
        return 110;
    }
    // Rounds up to whole rows: three operations give 1, four give 2. Each row counts 20 more than
    // its tile, which after the last row becomes the space at the bottom.
    const auto rows = static_cast<CGFloat>((count - 1) / 3 + 1);
    return 110 + rows * (tileHeight() + 20);
}
