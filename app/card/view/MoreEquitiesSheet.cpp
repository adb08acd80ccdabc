/*
 * Builds the benefit sheet and its rows in code. The constructors only store their data;
 * initialize() then creates the labels, button and table from it, so a list changed later would
 * not show. The sheet first creates its views, then adds them, then constrains them from top to
 * bottom, and last measures that chain to set its own height; each step depends on the one before.
 */
#include "app/card/view/MoreEquitiesSheet.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UILabelBuilders.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"

void MoreEquitiesItemView::initialize()
{
    UIView::initialize();
    setBackgroundColor(Color::lightBackground());
    layer()->cornerRadius = 6;
    setClipsToBounds(true);
    titleLabel_ = makeLabel(equity_.subtitle, {.font = UIFontExt::roboto_medium(14), .color = Color::text()}).asChildOf(*this);
    valueLabel_ = makeLabel(equity_.title, {.font = UIFontExt::roboto(14), .color = Color::text()}).asChildOf(*this);
    // Without a description subtitleLabel_ stays null, so the same flag guards its creation, its
    // constraints and the name's position.
    const bool described = !equity_.desc.empty();
    if (described) {
        subtitleLabel_ = makeLabel(equity_.desc, {.font = UIFontExt::roboto(12), .color = Color::subText()}).asChildOf(*this);
    }
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(20);
        if (described) {
            make.centerY().equalToSuperview();
        } else {
            make.top().equalToSuperview().offset(12);
        }
    });
    if (described) {
        subtitleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(titleLabel_->snp().left());
            make.top().equalTo(titleLabel_->snp().bottom()).offset(2);
            make.height().equalTo(18);
        });
    }
    valueLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-20);
        make.centerY().equalToSuperview();
    });
}

void MoreEquitiesSheet::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void MoreEquitiesSheet::setupViews()
{
    setBackgroundColor(Color::background());
    std::shared_ptr<UIView> grabBar = chain<UIView>().bgColor(Color::border()).cornerRadius(3);
    titleLabel_ = chain<UILabel>().text(RS::more_Equities()).textColor(Color::text()).font(UIFontExt::roboto(16));
    table_ = make<UITableView>(CGRect{}, UITableViewStyle::plain);
    table_->showsVerticalScrollIndicator = false;
    // The sheet holds the button and the button holds its action, so a strong capture here would
    // keep the sheet alive for good.
    gotItButton_ = colorBackgroundButton(RS::btn_IKnow(), {.action = [weak = weakOf(this)] {
                                                                if (auto self = weak.lock()) {
                                                                    self->dismiss();
                                                                }
                                                            }});

    auto rows = make<UIView>();
    // Stays 0 without rows. With three rows the last one starts at 160 and ends at 224, which
    // makes the header 240 high, less than the table's 304, so nothing needs to scroll.
    CGFloat bottom = 0;
    for (std::size_t i = 0; i < equities_.size(); ++i) {
        auto row = make<MoreEquitiesItemView>(equities_[i]);
        row->setFrame({24, 80 * static_cast<CGFloat>(i), screenWidth() - 48, 64});
        rows->addSubview(row);
        bottom = row->frame().maxY();
    }
    // The table header takes its height from its frame, not from constraints, so the frame is set
    // before the table gets the view.
    rows->setFrame({0, 0, screenWidth(), bottom + 16});
    table_->setTableHeaderView(rows);
    appendSubviews(*this, {grabBar, titleLabel_, table_, gotItButton_});

    grabBar->snp().makeConstraints([](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(12);
        make.width().equalTo(48);
        make.height().equalTo(6);
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(grabBar->snp().bottom()).offset(24);
    });
    table_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(titleLabel_->snp().bottom()).offset(32);
        make.height().equalTo(304);
    });
    gotItButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(table_->snp().bottom()).offset(36);
        // Closes the chain from the sheet's top to its bottom; without it the fitting height below
        // would not cover the content. An inset of 34 puts the button 54 above the edge.
        make.bottom().equalToSuperview().offset(-(20 + bottomSafeAreaHeight()));
        make.height().equalTo(56);
    });
    // The width is required and the height only a weak wish of 0, so the content's constraints
    // decide the height. This must follow the constraints above.
    const CGFloat height =
        systemLayoutSizeFitting({screenWidth(), 0}, UILayoutPriority::required, UILayoutPriority::fittingSizeLevel)
            .height;
    setFrame({0, 0, screenWidth(), height});
}

void MoreEquitiesSheet::layoutSubviews()
{
    BasePopupView::layoutSubviews();
    // Runs after the base layout, since the corners are cut from the bounds.
    corner(*this, UIRectCorner::topLeft | UIRectCorner::topRight, 24);
}
