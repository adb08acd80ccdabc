/*
 * Two views work together here: EquityItemView draws one benefit, and EquityView places up to four
 * of them under a heading with a button. Cards and card types both end in handleEquity, which
 * replaces equities_ and rebuilds the tiles from it. The button's action reads the same equities_
 * when tapped, so the sheet and the tiles come from one list. Inside a tile constraints do the
 * layout, while the tiles themselves are placed by frames computed here.
 */
#include "app/card/apply/EquityView.hpp"

#include "app/card/view/MoreEquitiesSheet.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageTint.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <algorithm>

namespace {

constexpr CGFloat kTileWidth = 62;

// The space between two tiles: that of four tiles over the block less 16 on each side.
CGFloat tileGap()
{
    // The block is 48 narrower than the screen. At 375 points this is (375 - 48 - 32 - 248) / 3 =
    // 15.67, which puts four tiles at x 16, 93.67, 171.33 and 249, the last ending at 311, 16
    // short of the block's 327.
    return (screenWidth() - 48 - 32 - 4 * kTileWidth) / 3;
}

// A caption may grow beyond its tile's sides, but no wider than the tile and one gap, so it
// never reaches its neighbour's caption; a longer text shrinks to fit.
void keepClearOfNeighbours(UILabel& caption)
{
    caption.setAdjustsFontSizeToFitWidth(true);
    // Shrinking stops at half the font size, so a title of 14 goes down to 7 at the smallest.
    caption.setMinimumScaleFactor(0.5);
    // At 375 points the limit is 62 + 15.67 - 4 = 73.67, while neighbouring centres are 77.67
    // apart, so two captions of full width still have 4 between them.
    caption.snp().makeConstraints([](ConstraintMaker& make) { make.width().lessThanOrEqualTo(kTileWidth + tileGap() - 4); });
}

} // namespace

// The texts are kept in members because the labels that show them are made later, in initialize.
EquityItemView::EquityItemView(std::optional<std::string> image, std::string title, std::string subtitle)
    : BaseView(CGRect{0, 0, kTileWidth, 84}), image_(std::move(image)), title_(std::move(title)), subtitle_(std::move(subtitle))
{
}

void EquityItemView::initialize()
{
    BaseView::initialize();
    imageView_ = make<UIImageView>();
    setImageUrl(imageView_, image_);
    titleLabel_ = chain<UILabel>().text(title_).textColor(Color::text()).font(UIFontExt::roboto(14));
    subtitleLabel_ = chain<UILabel>().text(subtitle_).textColor(Color::subText()).font(UIFontExt::roboto(12));
    appendSubviews(*this, {imageView_, titleLabel_, subtitleLabel_});
    imageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{42, 42});
        make.centerX().equalToSuperview();
        make.top().equalToSuperview();
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(imageView_->snp().bottom()).offset(8);
        // Picture 42, space 8, title 18 and subtitle 14 add up to 82, within the tile's height of
        // 84; a larger font or height here needs a higher tile.
        make.height().equalTo(18);
    });
    subtitleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        // Only the centre is tied to the tile, not the sides, which is what lets a caption spread
        // evenly past both edges.
        make.centerX().equalToSuperview();
        make.top().equalTo(titleLabel_->snp().bottom());
        make.height().equalTo(14);
    });
    keepClearOfNeighbours(*titleLabel_);
    keepClearOfNeighbours(*subtitleLabel_);
}

EquityView::EquityView() : BaseView(CGRect{0, 0, screenWidth() - 48, 152}), builds_(true) {}

void EquityView::initialize()
{
    BaseView::initialize();
    if (builds_) {
        setupViews();
    }
}

void EquityView::setupViews()
{
    layer()->cornerRadius = 6;
    setClipsToBounds(true);
    setBackgroundColor(Color::background());
    titleLabel_ = chain<UILabel>().text(RS::card_Equity()).textColor(Color::text()).font(UIFontExt::roboto(14));
    // The icon may be missing; the button then gets no image instead of a null being dereferenced
    // for the tint.
    const auto arrow = RI::icon_arrow();
    // The action holds this view weakly: the view owns the button and the button owns the action,
    // so a strong pointer would close a cycle and keep all three alive.
    moreButton_ = textButton(RS::more(), {.textColor = Color::systemBlue(),
                                          .font = UIFontExt::roboto(14),
                                          .image = arrow ? imageWithTintColor(*arrow, Color::systemBlue()) : nullptr,
                                          .action = [weak = weakOf(this)] {
                                              if (auto self = weak.lock()) {
                                                  make<MoreEquitiesSheet>(self->equities_)
                                                      ->showPopup(BasePopupView::Style::actionSheet);
                                              }
                                          }});
    appendSubviews(*this, {titleLabel_, moreButton_});
    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(16);
        make.top().equalToSuperview().offset(18);
    });
    moreButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-16);
        make.centerY().equalTo(titleLabel_->snp().centerY());
    });
}

void EquityView::layoutSubviews()
{
    BaseView::layoutSubviews();
    // Layout also runs for a block made with a frame, which has no button.
    if (moreButton_) {
        adjust(*moreButton_, UIButtonPosition::left, 6);
    }
}

// Setting a card leaves cardType_ alone, and setCardType leaves card_ alone. Both may therefore
// hold a value, while equities_ follows whichever was set last.
void EquityView::setCard(const std::optional<CardModel>& card)
{
    if (card) {
        card_ = card;
        handleEquity(card->u_styleConfig);
    }
}

void EquityView::setCardType(const std::optional<CardTypeModel>& cardType)
{
    if (cardType) {
        cardType_ = cardType;
        handleEquity(cardType->u_styleConfig);
    }
}

void EquityView::handleEquity(const std::optional<CardStyleInfo>& style)
{
    equities_ = style ? style->equitys : std::vector<CardEquity>{};
    const auto views = subviews(); // a copy: removing changes the list
    for (const auto& view : views) {
        // Selecting by type spares the heading and the button, which are subviews of the same
        // block.
        if (std::dynamic_pointer_cast<EquityItemView>(view)) {
            view->removeFromSuperview();
        }
    }
    CGFloat x = 16;
    // Only the tiles are limited to four; equities_ keeps the whole list for the sheet.
    const std::size_t kept = std::min<std::size_t>(equities_.size(), 4);
    for (std::size_t i = 0; i < kept; ++i) {
        const CardEquity& equity = equities_[i];
        auto tile = make<EquityItemView>(equity.icon, equity.title, equity.subtitle);
        addSubview(tile);
        const CGSize size = tile->frame().size;
        // The tile already has its size from its constructor. With a height of 84 the top is 134 -
        // 84 = 50, and 18 stay free below it in the block's 152.
        tile->setFrame({x, 134 - size.height, size.width, size.height});
        x += tileGap() + size.width;
    }
}
