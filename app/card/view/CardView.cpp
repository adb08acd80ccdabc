/*
 * Builds a card face from one picture view with labels laid on it, and fills it from either a card
 * or a product. The subviews are made once during initialization, and later assignments rewrite
 * their content. setCard and setCardType each store their model, drop the other kind and reduce it
 * to the same inputs for fill: a style and four strings. The stored card is also what a tap reads,
 * so display and navigation share one state. A face made from a bare frame has no subviews, and
 * the code that writes to them checks for that.
 */
#include "app/card/view/CardView.hpp"

#include "app/base/view/TitleValueLabelView.hpp"
#include "app/card/detail/CardDetailViewController.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/IntColor.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIColorHex.hpp"
#include "app/extensions/UIColorImage.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

constexpr const char* kCardHolder = "CARD HOLDER";
constexpr const char* kExpireDate = "EXP DATE";

// Returns a reference to one of its two arguments, so both must outlive the use of the result. In
// handle they are fields of card_ and of the local style, which last until fill returns. Only an
// empty text falls back; a single space counts as text.
const std::string& orElse(const std::string& text, const std::string& fallback)
{
    return text.empty() ? fallback : text;
}

// Shared by the holder and expiry blocks so that they match. The two colours are starting values:
// fill replaces them with the style's own.
TitleValueLabelViewOptions textBlockOptions()
{
    const CGFloat scale = widthScale();
    return {.spacing = 5 * scale,
            .sideMargin = 0,
            .topTextColor = UIColor::white().withAlphaComponent(0.5),
            .bottomTextColor = UIColor::white(),
            .topFont = UIFontExt::roboto(10 * scale),
            .bottomFont = UIFontExt::roboto_medium(10 * scale),
            .topAlign = NSTextAlignment::left,
            .bottomAlign = NSTextAlignment::left};
}

} // namespace

CGFloat cardScale()
{
    // The casts keep this a floating-point division; with plain integers 327 / 175 would give 1.
    // On a 375-point screen the face is 375 - 48 = 327 wide and so 327 / (327 / 175) = 175 high.
    static const CGFloat scale = CGFloat(327) / CGFloat(175);
    return scale;
}

// Sets builds_, which stays false in the frame constructor; initialize reads it to tell the two
// kinds of creation apart.
CardView::CardView() : BaseView(CGRect{0, 0, screenWidth() - 48, (screenWidth() - 48) / cardScale()}), builds_(true) {}

void CardView::initialize()
{
    BaseView::initialize();
    if (builds_) {
        setupViews();
    }
}

// Adds every subview before any constraint is made, because the constraints below refer to
// siblings as well as to the parent.
void CardView::setupViews()
{
    const CGFloat scale = widthScale();
    setBackgroundColor(UIColor::clear());
    // The action belongs to this view, so it holds the view weakly; a strong reference would let
    // the view keep itself alive.
    addViewAction(*this, [weak = weakOf(this)](UIView&) {
        if (auto self = weak.lock()) {
            self->tapped();
        }
    });

    cardImageView_ = chain<UIImageView>().cornerRadius(12 * scale).asChildOf(*this);
    cardImageView_->setUserInteractionEnabled(true);
    titleLabel_ = chain<UILabel>()
                      .text("")
                      .textColor(UIColor::white().withAlphaComponent(0.5))
                      .font(UIFontExt::roboto(14 * scale))
                      .asChildOf(*cardImageView_);
    titleLabel_->setHidden(true);
    cardNumberLabel_ = chain<UILabel>()
                           .text("")
                           .textColor(UIColor::white())
                           .font(UIFontExt::roboto_medium(18 * scale))
                           .asChildOf(*cardImageView_);
    holderView_ = make<TitleValueLabelView>(kCardHolder, "", textBlockOptions());
    cardImageView_->addSubview(holderView_);
    expireDateView_ = make<TitleValueLabelView>(kExpireDate, "", textBlockOptions());
    cardImageView_->addSubview(expireDateView_);

    // Over the picture and its texts: a cancelled card is shown washed out in grey.
    inactiveVeil_ = chain<UIView>().bgColor(asUIColor(0xEDEDED).withAlphaComponent(0.72)).asChildOf(*cardImageView_);
    inactiveVeil_->setHidden(true);
    inactiveVeil_->setUserInteractionEnabled(false); // a tap still opens the card
    inactiveVeil_->accessibilityIdentifier = "inactive card";

    cardImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().bottom().equalToSuperview();
        make.left().right().equalToSuperview();
    });
    inactiveVeil_->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24 * scale);
        make.top().equalToSuperview().offset(20 * scale);
        make.height().equalTo(22 * scale);
    });
    // The lower texts stack upwards from the bottom edge: the number ends 12 above the holder
    // block, which itself ends 20 above the picture's bottom (all times the scale). Moving the
    // holder block moves the number with it.
    cardNumberLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24 * scale);
        make.right().equalToSuperview().offset(-24 * scale);
        make.height().equalTo(22 * scale);
        make.bottom().equalTo(holderView_->snp().top()).offset(-12 * scale);
    });
    holderView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24 * scale);
        make.bottom().equalToSuperview().offset(-20 * scale);
    });
    // Placed from the holder block's right end, so a longer holder name pushes the expiry block
    // further right; its bottom follows the holder's to keep the two level.
    expireDateView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(holderView_->snp().right()).offset(56 * scale);
        make.bottom().equalTo(holderView_->snp().bottom());
    });
}

// Assigning none clears card_ but leaves cardType_ and the drawn face alone. A face that showed a
// card then still looks the same, yet a tap no longer opens anything.
void CardView::setCard(const std::optional<CardModel>& card)
{
    card_ = card;
    if (card_) {
        cardType_.reset();
    }
    handle();
}

// The mirror of setCard: none leaves a stored card in place, so a face that shows a card can still
// be tapped open.
void CardView::setCardType(const std::optional<CardTypeModel>& cardType)
{
    cardType_ = cardType;
    if (cardType_) {
        card_.reset();
    }
    handleType();
}

void CardView::handle()
{
    if (!card_) {
        return;
    }
    // The style is held in a local because orElse may return references into it, and they must
    // stay valid during the call to fill.
    const CardStyleInfo style = card_->u_styleConfig.value_or(CardStyleInfo{});
    fill(style, card_->name, orElse(card_->u_cardNumber, style.u_default_card_number),
         orElse(card_->cardHolder, style.default_card_holder), orElse(card_->u_expiredDate, style.default_valid_thru));
    // Set on every assignment, in both directions, so a face reused after a cancelled card loses
    // the veil. The pointer is null on a face made from a bare frame.
    if (inactiveVeil_) {
        inactiveVeil_->setHidden(card_->u_status != CardStatus::canceled);
    }
}

void CardView::handleType()
{
    if (!cardType_) {
        return;
    }
    const CardStyleInfo style = cardType_->u_styleConfig.value_or(CardStyleInfo{});
    if (inactiveVeil_) {
        inactiveVeil_->setHidden(true); // a product is never out of use
    }
    fill(style, cardType_->name, style.u_default_card_number, style.default_card_holder,
         style.default_valid_thru);
}

// Writes every text and colour without comparing with the old ones, which is what makes reuse for
// another model sound. The block titles keep the words given at creation and change only in
// colour.
void CardView::fill(const CardStyleInfo& style, const std::string& name, const std::string& number,
                    const std::string& holder, const std::string& expiry)
{
    if (!cardImageView_) {
        return; // the platform's creation builds nothing to fill
    }
    // An empty address clears the picture and stops a load still on its way. While the picture
    // is on its way the face is a plain card in the theme colour, so its light texts read.
    setImageUrl(cardImageView_, style.icon, asImage(Color::theme()));
    titleLabel_->setText(name);
    cardNumberLabel_->setText(number);
    holderView_->bottomLabel()->setText(holder);
    expireDateView_->bottomLabel()->setText(expiry);

    const UIColor main = hexColor(style.color);
    const UIColor light = hexColor(style.lightColor);
    titleLabel_->setTextColor(light);
    cardNumberLabel_->setTextColor(main);
    holderView_->topLabel()->setTextColor(light);
    holderView_->bottomLabel()->setTextColor(main);
    expireDateView_->topLabel()->setTextColor(light);
    expireDateView_->bottomLabel()->setTextColor(main);
}

// Looks at the current screen at the moment of the tap, so a face on a detail page does not stack
// a second one. The model is set before the push, so the page has its card when it is shown.
void CardView::tapped()
{
    if (!card_ || std::dynamic_pointer_cast<CardDetailViewController>(Common::currentViewController())) {
        return;
    }
    auto detail = make<CardDetailViewController>();
    detail->model = *card_;
    Common::push(detail, true);
}
