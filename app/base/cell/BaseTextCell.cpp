/*
 * Builds the text rows in layers: the base row places a title and a value, and each variant runs
 * the setup it inherits first, then adjusts those same labels' constraints. Variants with an image
 * view at the right end tie the value to that image, while the band variant only moves the side
 * offsets. The subclass steps therefore depend on the labels and their constraints already being
 * there.
 */
#include "app/base/cell/BaseTextCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

// The value's place before a trailing image view (replacing the plain row's).
void placeValueBefore(UILabel& value, UILabel& title, const std::shared_ptr<UIImageView>& image)
{
    // Remaking drops every constraint the value had, including its old right edge, which would
    // otherwise compete with the new one; centring and the 15-point gap are therefore stated
    // again. With an empty image 15 in, the value ends 15 + 10 = 25 from the right.
    value.snp().remakeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(image->snp().left()).offset(-10);
        make.centerY().equalToSuperview();
        make.left().greaterThanOrEqualTo(title.snp().right()).offset(15);
    });
}

} // namespace

// An image view without an image has no size of its own: it stays 0 x 0 (as sized to fit) until
// an image gives it one, which outweighs this.
void keepEmptyImageViewSmall(ConstraintMaker& make)
{
    make.size().greaterThanOrEqualTo(CGSize{0, 0});
    make.size().equalTo(CGSize{0, 0}).priority(1);
}

void BaseTextCell::setupViews()
{
    BaseTableViewCell::setupViews();
    titleLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::system(14)).sizeToFit(true).huggingMore();
    contentLabel_ =
        chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto_bold(14)).sizeToFit(true).huggingLess();
    appendSubviews(*contentView(), {titleLabel_, contentLabel_});

    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.centerY().equalToSuperview();
        // Weaker than a required constraint, so a tight row gives up this margin and keeps the
        // centring. A 38-point row leaves 38 - 2 * 12 = 14 points between the margins, and a
        // taller label simply exceeds them.
        make.top().greaterThanOrEqualToSuperview().offset(12).priority(500);
    });
    contentLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-15);
        make.centerY().equalToSuperview();
        make.left().greaterThanOrEqualTo(titleLabel_->snp().right()).offset(15);
        make.top().greaterThanOrEqualToSuperview().offset(12).priority(500);
    });
}

void BaseTextIndicatorCell::setupViews()
{
    BaseTextCell::setupViews();
    arrowImageView_ = chain<UIImageView>().asChildOf(*contentView());
    arrowImageView_->contentMode = UIViewContentMode::scaleAspectFit;
    arrowImageView_->sizeToFit();
    arrowImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-15);
        make.centerY().equalToSuperview();
        keepEmptyImageViewSmall(make);
    });
    placeValueBefore(*contentLabel(), *titleLabel(), arrowImageView_);
}

void BaseTextContainerCell::setupViews()
{
    BaseTextCell::setupViews();
    contentView()->setBackgroundColor(Color::lightBackground());
    container_ = chain<UIView>().bgColor(Color::background());
    // Index 0 puts the band behind the labels the base setup has already added; appended at the
    // end it would cover them.
    contentView()->insertSubview(container_, 0);
    container_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        make.top().bottom().equalToSuperview();
    });
    // Updating changes only the offset of the existing edge, so centring and the gap between the
    // labels stay. 30 is the band's inset of 15 plus the row's usual 15.
    titleLabel()->snp().updateConstraints([](ConstraintMaker& make) { make.left().equalToSuperview().offset(30); });
    contentLabel()->snp().updateConstraints([](ConstraintMaker& make) { make.right().equalToSuperview().offset(-30); });
}

void BaseTextContainerIndicatorCell::setupViews()
{
    BaseTextContainerCell::setupViews();
    arrowImageView_ = chain<UIImageView>().asChildOf(*contentView());
    arrowImageView_->sizeToFit();
    arrowImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-30);
        make.centerY().equalToSuperview();
        keepEmptyImageViewSmall(make);
    });
    // Comes last: it needs the image view in place, and it replaces the -30 right edge that the
    // container's setup gave the value.
    placeValueBefore(*contentLabel(), *titleLabel(), arrowImageView_);
}
