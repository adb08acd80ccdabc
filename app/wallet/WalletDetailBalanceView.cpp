/*
 * Lays out the balance panel and keeps its text, its button title and the button's target tied to
 * one stored asset. The views start with placeholder texts; setAsset stores the asset and
 * refreshes them, and depositAction later reads the same stored asset to choose the page.
 */
#include "app/wallet/WalletDetailBalanceView.hpp"

#include "app/base/ImageTextView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void WalletDetailBalanceView::initialize()
{
    BaseView::initialize();
    setupViews();
}

void WalletDetailBalanceView::setupViews()
{
    setBackgroundColor(UIColor::white());
    layer()->cornerRadius = 6;

    titleLabel_ = chain<UILabel>().text(RS::balance()).textColor(Color::subText()).font(UIFontExt::roboto(14));
    securityImageView_ = make<UIImageView>(RI::icon_wallet_detail_security());
    // Aspect fit keeps the picture's proportions inside the 110 x 24 box instead of stretching it.
    securityImageView_->contentMode = UIViewContentMode::scaleAspectFit; // a round badge in a wide box
    // The eye image at zero size: only the text shows.
    amountView_ = make<ImageTextView>(RI::icon_eye_open(), "0.00", CommonViewPosition::right, CGSize{0, 0},
                                      Color::text(), UIFontExt::roboto_medium(20), 0);
    depositButton_ = colorBackgroundButton(RS::deposit(), {.action = bindWeak(this, &WalletDetailBalanceView::depositAction)});
    appendSubviews(*this, {titleLabel_, securityImageView_, amountView_, depositButton_});

    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(16);
        make.top().equalToSuperview().offset(24);
    });
    securityImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-16);
        make.centerY().equalTo(titleLabel_);
        make.size().equalTo(CGSize{110, 24});
    });
    amountView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(titleLabel_->snp().bottom()).offset(40);
    });
    // The left inset and the shared centre together fix the width: a panel 327 wide gives a button
    // of 327 - 2 x 38 = 251. The top and bottom constraints close the vertical chain from the
    // title down, which is what gives the panel its height.
    depositButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(56);
        make.left().equalToSuperview().offset(38);
        make.centerX().equalToSuperview();
        make.top().equalTo(amountView_->snp().bottom()).offset(40);
        make.bottom().equalToSuperview().offset(-24);
    });
}

void WalletDetailBalanceView::setAsset(std::optional<AssetBalanceModel> asset)
{
    // The asset is stored before the test, so setting none also clears what a tap uses, while the
    // balance text and the button title keep their last values.
    asset_ = std::move(asset);
    if (!asset_ || isSecurity_) {
        return;
    }
    amountView_->textL()->setText(asset_->balance);
    // The title is chosen by the same isCrypto() test as the page in depositAction; change both
    // together, or the button will announce one thing and open another.
    depositButton_->setTitle(asset_->isCrypto() ? RS::deposit() : RS::pay_Collect(), UIControlState::normal);
}

void WalletDetailBalanceView::depositAction()
{
    // The button can be tapped before the first asset arrives or after it was cleared, and the
    // crypto opener needs a value to dereference.
    if (!asset_) {
        return;
    }
    if (asset_->isCrypto()) {
        openEntry(walletOpeners().cryptoDeposit, *asset_);
    } else {
        openEntry(walletOpeners().scan);
    }
}
