/*
 * Runs the wallet screen as a cycle of loading and rebuilding: an appearance, or word that the
 * server is back, starts request(), which waits for two independent answers and then has the
 * header rebuilt on the main queue. New assets_ become visible only through that rebuild, while
 * transfers_ goes straight to the strip. setupTableHeaderViews creates the views and chains their
 * constraints from top to bottom, and viewDidLayoutSubviews then finishes what depends on their
 * real sizes. The view members therefore describe the latest header only.
 */
#include "app/wallet/WalletViewController.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonOperationButtons.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/network/API.hpp"
#include "app/network/APIManager.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/ServerReach.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "app/wallet/WalletSendAgainView.hpp"
#include "app/wallet/WalletShadow.hpp"
#include "platform/foundation/DispatchGroup.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <cstddef>

const std::shared_ptr<WalletSendAgainView>& WalletViewController::sendAgainView()
{
    // Payees may arrive before the first header is built. Creating the strip on demand gives
    // setTransfers and the header the same object, so that early list is not lost.
    if (!sendAgainView_) {
        sendAgainView_ = make<WalletSendAgainView>();
    }
    return sendAgainView_;
}

void WalletViewController::setTransfers(std::vector<TransferModel> transfers)
{
    transfers_ = std::move(transfers);
    // setDatas takes its vector by value, so the strip gets its own copy and transfers_ stays
    // intact for transfers().
    sendAgainView()->setDatas(transfers_);
}

void WalletViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
}

void WalletViewController::setupViews()
{
    view()->setBackgroundColor(Color::lightBackground1());
    table()->setBackgroundColor(Color::lightBackground1());
    auto title = make<UIImageView>(RI::icon_wallet_title());
    title->contentMode = UIViewContentMode::scaleAspectFit; // the word keeps its shape in the 147-point box
    title->setFrame({0, 0, 147, 24});
    navigationItem()->setLeftBarButtonItem(make<UIBarButtonItem>(title));
    auto scan = make<UIButton>(UIButtonType::custom);
    scan->setImage(RI::icon_wallet_scan(), UIControlState::normal);
    scan->setActionHandler(UIControlEvents::touchUpInside, [](UIControl&) { openEntry(walletOpeners().scan); });
    navigationItem()->setRightBarButtonItem(make<UIBarButtonItem>(scan));
    addObserver(ServerReach::changedNotification, sharedOf(this), &WalletViewController::serverReachChanged);
}

void WalletViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    changeNavigationBarBackgroundColor(*this, Color::lightBackground1());
    request();
}

void WalletViewController::request()
{
    DispatchGroup group;
    group.enter();
    AssetsManager::getAssets([weak = weakOf(this), group] {
        if (auto self = weak.lock()) {
            self->assets_ = AssetsManager::manager().assets;
        }
        // Outside the check on purpose: the group must be left even when the screen is gone, or
        // its enter would stay unmatched and the notify block would never run.
        group.leave();
    });
    group.enter();
    requestRecentTranfers([group] { group.leave(); });
    // Registered after both enters, since a group with nothing pending would notify at once. The
    // weak reference lets the screen go away during the wait, in which case the rebuild is
    // skipped.
    group.notify(DispatchQueue::main(), [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->resetTableHeaderViews();
            ServerReach::tellIfUnreachable();
        }
    });
}

void WalletViewController::serverReachChanged()
{
    // Losing the server changes nothing here; the line saying so appears only when a later rebuild
    // finds no assets.
    if (ServerReach::isReachable()) {
        request();
    }
}

// The request holds the screen until it answers.
void WalletViewController::requestRecentTranfers(std::function<void()> completion)
{
    API::transfersRecent(1, APIManager::pagesize)
        .apiRequest<TransferModel>([self = sharedOf(this), completion = std::move(completion)](
                                       const APIModel<TransferModel>& model, std::int64_t code, const std::string&) {
            // A success code without a list is handled like a failure: the present payees stay,
            // and the completion below still runs, which request() relies on to leave its group.
            if (Common::isSuccess(code) && model.asList()) {
                self->setTransfers(*model.asList());
            }
            // The parameter defaults to nullptr, and calling an empty std::function throws.
            if (completion) {
                completion();
            }
        });
}

void WalletViewController::deposit()
{
    if (auto asset = depositAsset(assets_)) {
        openEntry(walletOpeners().cryptoDeposit, *asset);
    }
}

void WalletViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    // Deposit reads assets_ at the moment of the tap, so it is bound to the screen, weakly because
    // the screen itself owns the buttons. The other three need nothing from the screen.
    buttons_ = {
        Common::createButton(RI::icon_wallet_deposit(), RS::deposit(), bindWeak(this, &WalletViewController::deposit)),
        Common::createButton(RI::icon_wallet_cvv(), RS::transfer(), [] { openEntry(walletOpeners().transfer); }),
        Common::createButton(RI::icon_wallet_transfer(), RS::exchange(), [] { openEntry(walletOpeners().exchange); }),
        Common::createButton(RI::icon_wallet_tocards(), RS::to_Cards(), [] { openEntry(walletOpeners().cardDeposit); }),
    };

    buttonContainer_ = make<UIView>();
    buttonContainer_->setBackgroundColor(Color::background());
    buttonContainer_->layer()->cornerRadius = 6;

    qrcodeButton_ = make<UIButton>(UIButtonType::custom);
    qrcodeButton_->setBackgroundColor(Color::theme());
    qrcodeButton_->layer()->cornerRadius = 6;
    qrcodeButton_->setTitle(RS::qr_Code(), UIControlState::normal);
    qrcodeButton_->setTitleColor(UIColor::white(), UIControlState::normal);
    qrcodeButton_->titleLabel()->setFont(UIFontExt::roboto(16));
    qrcodeButton_->setImage(RI::icon_wallet_code(), UIControlState::normal);
    qrcodeButton_->setActionHandler(UIControlEvents::touchUpInside,
                                    [](UIControl&) { openEntry(walletOpeners().receiveCode); });
    buttonContainer_->addSubview(qrcodeButton_);

    // One row of four, spread evenly across the card, 24 in from its inner edges.
    const CGFloat height = 50 + UIFontExt::roboto_medium(14).lineHeight();
    // 96 is the card's two outer margins plus its two inner ones, 24 each, and 248 is four buttons
    // of 62. On a 390-point screen the gap is 46 / 3, about 15.3, so the last button starts at 256
    // and ends at 318, which is 24 short of the 342-point card's edge.
    const CGFloat gap = (screenWidth() - 96 - 248) / 3;
    CGFloat bottom = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // A fifth button would wrap to column 0 of a second row, 20 below the first; bottom
        // follows the last button placed, so the card would grow with it.
        const auto column = static_cast<CGFloat>(i % 4);
        const auto row = static_cast<CGFloat>(i / 4);
        const CGRect frame{24 + column * (62 + gap), 30 + row * (height + 20), 62, height};
        buttons_[i]->setFrame(frame);
        buttonContainer_->addSubview(buttons_[i]);
        bottom = frame.origin.y + frame.size.height;
    }

    tableHeaderView->addSubview(buttonContainer_);
    buttonContainer_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalToSuperview().offset(20);
        // The 106 below the buttons is a gap of 36, the QR button's 46 and its bottom margin of
        // 24. Changing either of the QR button's values below changes that gap unless this sum
        // follows.
        make.height().equalTo(bottom + 106);
    });
    qrcodeButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(38);
        make.right().equalToSuperview().offset(-38);
        make.height().equalTo(46);
        make.bottom().equalToSuperview().offset(-24);
    });

    assetsViews_.clear();
    // Carries the lowest view placed so far, so that the tiles, the optional message and the strip
    // each hang from whatever precedes them, even with no assets.
    std::shared_ptr<UIView> above = buttonContainer_;
    for (const auto& asset : assets_) {
        auto tile = make<WalletAssetView>(asset);
        tableHeaderView->addSubview(tile);
        tile->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalToSuperview().offset(24);
            make.right().equalToSuperview().offset(-24);
            make.height().equalTo(62);
            // A tile joins assetsViews_ only after its constraints are made, so the list is empty
            // just for the first one. Two tiles start 16 and 88 (16 + 62 + 10) below the card.
            make.top().equalTo(above->snp().bottom()).offset(assetsViews_.empty() ? 16 : 10);
        });
        assetsViews_.push_back(tile);
        above = tile;
    }

    // Dropped at each rebuild, so a message from an earlier header is not kept once assets are
    // known.
    unreachableLabel_.reset();
    if (assets_.empty() && !ServerReach::isReachable()) {
        // No balances known: say why instead of an empty space.
        unreachableLabel_ = chain<UILabel>()
                                .text(RS::server_Unreachable())
                                .textColor(Color::subText())
                                .font(UIFontExt::roboto(14))
                                .numOfLines(0)
                                .txtAlignment(NSTextAlignment::center);
        tableHeaderView->addSubview(unreachableLabel_);
        unreachableLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalToSuperview().offset(24);
            make.right().equalToSuperview().offset(-24);
            make.top().equalTo(above->snp().bottom()).offset(24);
        });
        above = unreachableLabel_;
    }

    const auto& strip = sendAgainView();
    tableHeaderView->addSubview(strip); // out of the previous header, with its constraints there
    // The strip outlives its headers, so its constraints are remade rather than added to: the old
    // ones refer to views of the previous header.
    strip->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(above->snp().bottom()).offset(24);
        // Ties the last view to the header's bottom, completing the chain from which the header's
        // height can be worked out.
        make.bottom().equalToSuperview().offset(-20);
    });
    // The new views get their shadows and button arrangements in the next layout pass.
    view()->setNeedsLayout();
}

void WalletViewController::viewDidLayoutSubviews()
{
    BaseTableViewController::viewDidLayoutSubviews();
    if (tableHeaderView) {
        tableHeaderView->layoutIfNeeded(); // the header's views first: the shadows take their bounds
    }
    // Layout can run before the first header exists; the pointers are then null and the two lists
    // empty, so these steps do nothing.
    if (buttonContainer_) {
        makeShadow(*buttonContainer_, walletPanelShadow());
    }
    for (const auto& button : buttons_) {
        // Repeated in every pass because the placement of picture and title depends on the
        // button's current size.
        adjust(*button, UIButtonPosition::bottom, 8);
    }
    for (const auto& tile : assetsViews_) {
        makeShadow(*tile, walletPanelShadow());
    }
    if (qrcodeButton_) {
        adjust(*qrcodeButton_, UIButtonPosition::right, 10);
    }
}
