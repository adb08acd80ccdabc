/*
 * Lays out and fills the profile rows, with or without an arrow. The base setupViews builds the
 * icon and the two labels, places the icon and title, and leaves the content label to the virtual
 * layout(), its last step. ProfileArrowCell overrides that step to make room for its arrow, while
 * setModel serves both kinds of row unchanged.
 */
#include "app/profile/view/ProfileCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIColorHex.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

bool showsArrow(const CellSettings& settings)
{
    const auto found = settings.find(CellModelSettings::showArrow);
    // Only the exact text "1" counts: a missing setting, an empty one or "true" gives false.
    return found != settings.end() && found->second == "1";
}

void ProfileCell::setupViews()
{
    BaseTableViewCell::setupViews();
    iconImageView_ = make<UIImageView>();
    iconImageView_->contentMode = UIViewContentMode::scaleAspectFit;
    contentView()->addSubview(iconImageView_);
    titleLabel_ = chain<UILabel>()
                      .textColor(Color::text())
                      .font(UIFontExt::roboto(14))
                      .compressionLess()
                      .asChildOf(*contentView());
    contentLabel_ = chain<UILabel>()
                        .textColor(Color::subText())
                        .font(UIFontExt::roboto(14))
                        .compressionMore()
                        .asChildOf(*contentView());

    iconImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().height().equalTo(32);
        make.left().equalToSuperview().offset(30);
        make.centerY().equalToSuperview();
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(16);
        make.centerY().equalToSuperview();
    });
    layout();
}

void ProfileCell::layout()
{
    contentLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalToSuperview();
        make.right().equalToSuperview().offset(-24);
        // A minimum, not a fixed gap, so short texts stay at their own ends. In a row 375 wide the
        // title starts at 30 + 32 + 16 = 78 and the content ends at 351, which leaves 351 - 78 - 8
        // = 265 for both texts.
        make.left().greaterThanOrEqualTo(titleLabel_->snp().right()).offset(8);
    });
}

void ProfileCell::setModel(std::optional<BaseCellImageModel> model)
{
    // Returns before storing, so model() keeps matching what the row shows.
    if (!model) {
        return;
    }
    model_ = std::move(model);
    iconImageView_->setImage(model_->image);
    titleLabel_->setText(model_->title);
    contentLabel_->setText(model_->content);
    const auto color = model_->settings.find(CellModelSettings::contentTextColor);
    contentLabel_->setTextColor(color != model_->settings.end() ? hexColor(color->second) : Color::subText());
}

void ProfileArrowCell::setupViews()
{
    // The arrow must exist before the base setupViews runs, because that ends in layout(), which
    // already uses the arrow.
    arrowImageView_ = make<UIImageView>(RI::icon_arrow());
    contentView()->addSubview(arrowImageView_);
    ProfileCell::setupViews();
}

// Replaces the base placement and must not call it as well: the base ties the content 24 from the
// right edge, which would contradict the 30 + 16 + 10 = 56 that the arrow requires.
void ProfileArrowCell::layout()
{
    arrowImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().height().equalTo(16);
        make.right().equalToSuperview().offset(-30);
        make.centerY().equalToSuperview();
    });
    contentLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalToSuperview();
        make.right().equalTo(arrowImageView_->snp().left()).offset(-10);
        make.left().greaterThanOrEqualTo(titleLabel_->snp().right()).offset(8);
    });
}
