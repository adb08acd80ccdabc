/*
 * Makes the base form row read-only by disabling its field once the base has set up its views, and
 * puts a fixed sign in the right view.
 */
#include "app/account/kyc/view/KycUnableEditCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"

void KycUnableEditCell::setupViews()
{
    KycCell::setupViews();
    field()->setEnabled(false);
}

std::shared_ptr<UIView> KycUnableEditCell::createRightView()
{
    std::shared_ptr<UILabel> label = chain<UILabel>()
                                         .text("⌵")
                                         .font(UIFontExt::roboto(14))
                                         .textColor(Color::subText())
                                         .txtAlignment(NSTextAlignment::center)
                                         .sizeToFit(true);
    // Measured before the label is stretched to the full 56: a sign 10 wide gets a container of
    // 42, with 16 free on either side.
    const CGFloat width = label->frame().width();
    auto container = make<UIView>(CGRect{0, 0, width + 32, 56});
    label->setFrame({16, 0, width, 56});
    container->addSubview(label);
    return container;
}
