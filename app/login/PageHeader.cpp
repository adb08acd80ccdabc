/*
 * Builds the two labels, constrains them to the screen's width and then measures the header once
 * to give it a fixed frame.
 */
#include "app/login/PageHeader.hpp"

#include "app/base/view/BaseView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

std::shared_ptr<UIView> pageHeader(const std::string& title, const std::string& subTitle)
{
    auto header = make<BaseView>();
    std::shared_ptr<UILabel> titleLabel = chain<UILabel>().text(title).font(UIFontExt::roboto_medium(24))
                                              .textColor(Color::text()).txtAlignment(NSTextAlignment::left)
                                              .sizeToFit(true).asChildOf(*header);
    std::shared_ptr<UILabel> subTitleLabel = chain<UILabel>().text(subTitle).font(UIFontExt::roboto(14))
                                                 .textColor(Color::subText()).txtAlignment(NSTextAlignment::left)
                                                 .sizeToFit(true).numOfLines(0).asChildOf(*header);
    titleLabel->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        // The header has no superview to take a width from, so the title states it. With the
        // 24-point insets the header comes out a screen wide: on a 390-point screen, 342 + 48.
        make.width().equalTo(screenWidth() - 48);
        make.right().equalToSuperview().offset(-24);
        make.top().equalToSuperview();
    });
    subTitleLabel->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(titleLabel);
        make.top().equalTo(titleLabel->snp().bottom()).offset(16);
        // Ties the header's bottom to the subtitle, so the measured height is title + 16 +
        // subtitle.
        make.bottom().equalToSuperview();
    });
    // Has to come after the constraints, which the measurement relies on. The frame is not updated
    // here if the screen's width changes later.
    header->setFrame({{0, 0}, header->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize)});
    return header;
}
