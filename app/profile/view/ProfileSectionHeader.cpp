/*
 * Adds the title label to the section header; its text is not set here but by whoever uses
 * titleLabel().
 */
#include "app/profile/view/ProfileSectionHeader.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void ProfileSectionHeader::setupViews()
{
    BaseHeaderFooterView::setupViews();
    titleLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto_medium(14)).asChildOf(*contentView());
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(30);
        make.height().equalTo(18);
        // Tied to the bottom, so the spare height, 28 - 18 - 2 = 8, lies above the title.
        make.bottom().equalToSuperview().offset(-2);
    });
}
