/*
 * Shows a card's name on a tab, a button for the full benefit list and a row of small benefit
 * tiles. The tab and button are built once and placed by constraints, while the tiles are made
 * anew and placed by frame for each model. setModel feeds both: it writes the tab and passes the
 * style's benefits on to be stored and drawn. The stored list stays whole, since the button's
 * sheet reads it, and the row takes just its beginning. Rounding and button placement that depend
 * on laid-out sizes are redone in layoutSubviews.
 */
#include "app/card/view/DetailEquityView.hpp"

#include "app/base/view/EdgeLabel.hpp"
#include "app/card/view/MoreEquitiesSheet.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageTint.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <algorithm>

// The fixed 62 x 34 frame matters to the owner, which reads the tile's size to work out the row's
// spacing.
DetailEquityItemView::DetailEquityItemView(std::string title, std::string subtitle)
    : BaseView(CGRect{0, 0, 62, 34}), title_(std::move(title)), subtitle_(std::move(subtitle))
{
}

// The two lines take 18 + 14 = 32 of the tile's 34 points, leaving 2 below. Both are centred
// without side limits, so a long text spills over evenly on the left and right.
void DetailEquityItemView::initialize()
{
    BaseView::initialize();
    titleLabel_ = chain<UILabel>().text(title_).textColor(Color::text()).font(UIFontExt::roboto(14));
    subtitleLabel_ = chain<UILabel>().text(subtitle_).textColor(Color::subText()).font(UIFontExt::roboto(12));
    appendSubviews(*this, {titleLabel_, subtitleLabel_});
    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalToSuperview();
        make.height().equalTo(18);
    });
    subtitleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(titleLabel_->snp().bottom());
        make.height().equalTo(14);
    });
}

DetailEquityView::DetailEquityView() : BaseView(CGRect{0, 0, screenWidth() - 48, 140}), builds_(true) {}

void DetailEquityView::initialize()
{
    BaseView::initialize();
    if (builds_) {
        setupViews();
    }
}

void DetailEquityView::setupViews()
{
    setBackgroundColor(Color::background());
    corner(*this, UIRectCorner::bottomLeft | UIRectCorner::bottomRight, 14);
    titleLabel_ = chain<EdgeLabel>()
                      .text("Standard Card")
                      .textColor(Color::systemBlue())
                      .font(UIFontExt::roboto_medium(14))
                      .txtAlignment(NSTextAlignment::center)
                      .bgColor(Color::lightBackground())
                      .edge({0, 16, 0, 16});
    // The arrow may be null; tinting it would dereference it, so the button is then made with its
    // word alone.
    const auto arrow = RI::icon_arrow();
    moreButton_ = textButton(RS::more(), {.textColor = Color::systemBlue(),
                                          .font = UIFontExt::roboto(14),
                                          .image = arrow ? imageWithTintColor(*arrow, Color::systemBlue()) : nullptr,
                                          .action = [weak = weakOf(this)] {
                                              // Reads equitys_ at the time of the tap, so the
                                              // sheet gets the list of the latest card and not the
                                              // one present when the button was built. The weak
                                              // reference keeps the button's action from holding
                                              // its own parent.
                                              if (auto self = weak.lock()) {
                                                  make<MoreEquitiesSheet>(self->equitys_)
                                                      ->showPopup(BasePopupView::Style::actionSheet);
                                              }
                                          }});
    appendSubviews(*this, {titleLabel_, moreButton_});
    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(32);
        make.left().equalToSuperview();
        make.height().equalTo(34);
    });
    moreButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-16);
        make.centerY().equalTo(titleLabel_->snp().centerY());
    });
}

// The tab's width follows the card's name, so its mask has to be remade for the new bounds. Radius
// 17 is half the tab's height of 34, which makes the right end a half circle. A view made from a
// bare frame has neither tab nor button and stops at the check.
void DetailEquityView::layoutSubviews()
{
    BaseView::layoutSubviews();
    if (!titleLabel_) {
        return;
    }
    corner(*titleLabel_, UIRectCorner::topRight | UIRectCorner::bottomRight, 17);
    adjust(*moreButton_, UIButtonPosition::left, 8);
}

void DetailEquityView::setModel(const std::optional<CardModel>& model)
{
    if (!model) {
        return;
    }
    model_ = model;
    if (titleLabel_) {
        titleLabel_->setText(model->name);
    }
    // A card without a parsed style passes an empty list, which clears the previous card's tiles
    // instead of leaving them under the new name.
    setEquitys(model->u_styleConfig ? model->u_styleConfig->equitys : std::vector<CardEquity>{});
}

// Stores the list before drawing, so the sheet and the tiles come from the same benefits.
void DetailEquityView::setEquitys(std::vector<CardEquity> equitys)
{
    equitys_ = std::move(equitys);
    handleEquity(equitys_);
}

// Tiles are recognised by their type, so the tab and the button, which are subviews too, survive
// the clearing.
void DetailEquityView::handleEquity(const std::vector<CardEquity>& equitys)
{
    const auto views = subviews(); // a copy: removing changes the list
    for (const auto& view : views) {
        if (std::dynamic_pointer_cast<DetailEquityItemView>(view)) {
            view->removeFromSuperview();
        }
    }
    CGFloat x = 16;
    const std::size_t kept = std::min<std::size_t>(equitys.size(), 4);
    for (std::size_t i = 0; i < kept; ++i) {
        auto tile = make<DetailEquityItemView>(equitys[i].title, equitys[i].subtitle);
        addSubview(tile);
        const CGSize size = tile->frame().size;
        // The gap is worked out for four tiles even when fewer are shown. At 375 points it is (375
        // - 48 - 32 - 248) / 3, about 15.67, so tiles start at 16, 93.67, 171.33 and 249, and the
        // fourth ends at 311, 16 short of the block's 327. Two benefits take the first two places.
        // Each top is at 118 - 34 = 84.
        const CGFloat gap = (screenWidth() - 48 - 32 - 4 * size.width) / 3;
        tile->setFrame({x, 118 - size.height, size.width, size.height});
        x += gap + size.width;
    }
}
