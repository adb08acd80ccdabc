#include "app/card/funding/CardDepositViewController.hpp"

#include "app/card/funding/DepositAmountView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void CardDepositViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
}

void CardDepositViewController::setupViews()
{
    cardLabel_ = chain<UILabel>().text(card.name + " •••• " + card.last4).textColor(Color::text())
                     .font(UIFontExt::roboto_medium(16)).asChildOf(*view());
    amountView_ = make<DepositAmountView>();
    view()->addSubview(amountView_);
    cardLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().lessThanOrEqualToSuperview().offset(-24);
        make.top().equalToSuperview().offset(statusBarHeight() + 44 + 16); // under the navigation bar
    });
    amountView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(cardLabel_->snp().bottom()).offset(24);
    });
}
