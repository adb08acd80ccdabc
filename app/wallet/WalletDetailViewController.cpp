/*
 * Assembles an asset's detail page and keeps its balance current. The asset is set before the view
 * loads, because the title, the icon and the choice of buttons are taken from it once in
 * setupViews. Later changes go through setAsset, which passes them on to the balance panel only. A
 * reload notification from the assets cache takes that same path, and the buttons hand over to the
 * wallet openers.
 */
#include "app/wallet/WalletDetailViewController.hpp"

#include "app/base/ImageTextView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonOperationButtons.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/WalletDetailBalanceView.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "app/wallet/WalletShadow.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <cstddef>

void WalletDetailViewController::setAsset(std::optional<AssetBalanceModel> asset)
{
    asset_ = std::move(asset);
    // Going through the accessor creates the panel if need be, so an asset can be set before the
    // view has loaded and the panel already holds it when it is added to the page.
    amountView()->setAsset(asset_);
}

const std::shared_ptr<WalletDetailBalanceView>& WalletDetailViewController::amountView()
{
    if (!amountView_) {
        amountView_ = make<WalletDetailBalanceView>();
    }
    return amountView_;
}

void WalletDetailViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
    // Observing starts after setupViews, so a reload is handled only once the page's views exist.
    addObserver(AssetsManager::reloadedNotification, sharedOf(this), &WalletDetailViewController::assetsReloaded);
}

void WalletDetailViewController::assetsReloaded()
{
    // The lookup goes by assetId and yields none when the page has no asset or the cache has no
    // such record; the page then keeps the asset it shows rather than blanking it.
    if (const auto current = asset_ ? AssetsManager::cached(asset_->assetId) : std::nullopt) {
        setAsset(current);
    }
}

void WalletDetailViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    changeNavigationBarBackgroundColor(*this, Color::lightBackground1());
}

void WalletDetailViewController::setupViews()
{
    view()->setBackgroundColor(Color::lightBackground1());
    auto titleView = make<ImageTextView>(nullptr, asset_ ? asset_->currency : "", CommonViewPosition::left,
                                         CGSize{24, 24}, Color::text(), UIFontExt::roboto(18), 10);
    setImageUrl(titleView->imageView(), asset_ ? asset_->icon : "");
    navigationItem()->setTitleView(titleView);
    navigationItem()->setRightBarButtonItem(make<UIBarButtonItem>(std::shared_ptr<UIView>(textButton(
        RS::record(), {.textColor = Color::text(),
                       .font = UIFontExt::roboto(14),
                       .action = bindWeak(this, &WalletDetailViewController::recordAction)}))));

    buttons_ = {
        Common::createButton(RI::icon_wallet_detail_tocards(), RS::to_Cards(), [] { openEntry(walletOpeners().cardDeposit); }),
        Common::createButton(RI::icon_wallet_detail_transfer(), RS::exchange(), [] { openEntry(walletOpeners().exchange); }),
    };
    // Decided once, at load: a crypto asset gives three buttons, another asset or none gives two.
    // A later setAsset does not add or remove Withdraw.
    if (asset_ && asset_->isCrypto()) {
        buttons_.push_back(Common::createButton(RI::icon_wallet_detail_withdraw(), RS::withdraw(),
                                                bindWeak(this, &WalletDetailViewController::withdrawAction)));
    }

    buttonContainer_ = make<UIView>();
    buttonContainer_->setBackgroundColor(Color::background());
    buttonContainer_->layer()->cornerRadius = 6;
    std::shared_ptr<UILabel> title =
        chain<UILabel>().text(RS::service()).textColor(Color::subText()).font(UIFontExt::roboto_medium(14));
    buttonContainer_->addSubview(title);

    // Three to a row, spread across the panel, 24 in from its inner edges.
    const CGFloat height = 50 + UIFontExt::roboto_medium(14).lineHeight();
    // What is left of the screen after the margins and three buttons, split over the two gaps
    // between them: 96 is 24 outside and 24 inside the panel on both sides, 186 is 3 x 62. On a
    // screen 390 wide the gap is (390 - 96 - 186) / 2 = 54, so the columns start at 24, 140 and
    // 256, and the third ends at 318, 24 short of the panel's 342.
    const CGFloat gap = (screenWidth() - 96 - 186) / 2;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // The remainder gives the column and the quotient the row: index 2 is the third column of
        // row 0, index 3 would start row 1. With two buttons the third column stays empty.
        const auto column = static_cast<CGFloat>(i % 3);
        const auto row = static_cast<CGFloat>(i / 3);
        buttons_[i]->setFrame({24 + column * (62 + gap), 54 + row * (height + 20), 62, height});
        buttonContainer_->addSubview(buttons_[i]);
    }

    view()->addSubview(amountView());
    view()->addSubview(buttonContainer_);
    amountView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalToSuperview().offset(36);
    });
    buttonContainer_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(amountView_->snp().bottom()).offset(16);
        if (!buttons_.empty()) {
            // The buttons are placed by frame, so they do not stretch the panel through
            // constraints; its height is taken from the last button's lower edge plus 24. The loop
            // above must therefore have set the frames first.
            const CGRect last = buttons_.back()->frame();
            make.height().equalTo(last.origin.y + last.size.height + 24);
        }
    });
    title->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(16);
        make.top().equalToSuperview().offset(24);
    });
}

void WalletDetailViewController::viewDidLayoutSubviews()
{
    BaseViewController::viewDidLayoutSubviews();
    // The panels get their sizes from constraints, so the shadows are applied after layout and
    // again whenever a pass may have changed them. The null tests cover a pass that comes before
    // the views are made.
    if (amountView_) {
        makeShadow(*amountView_, walletPanelShadow());
    }
    if (buttonContainer_) {
        makeShadow(*buttonContainer_, walletPanelShadow());
    }
    for (const auto& button : buttons_) {
        adjust(*button, UIButtonPosition::bottom, 8);
    }
}

void WalletDetailViewController::recordAction()
{
    // The optional is passed on as it is, since the records opener also accepts none.
    openEntry(walletOpeners().records, asset_);
}

void WalletDetailViewController::withdrawAction()
{
    // The button was built for a crypto asset, but setAsset may have cleared it since, and this
    // opener needs a value.
    if (asset_) {
        openEntry(walletOpeners().cryptoWithdraw, *asset_);
    }
}
