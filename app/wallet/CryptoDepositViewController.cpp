/*
 * Builds a card for receiving a crypto asset and fills it from the list of networks the server
 * answers with. After loading, control runs from request to setInfos, which keeps the list and
 * picks its first entry, and on to setInfo, where network data reaches the views. A choice in the
 * network sheet joins that path at setInfo. The card must be built before setInfo runs with a
 * network, because the views are written through their pointers without a check.
 */
#include "app/wallet/CryptoDepositViewController.hpp"

#include "app/base/ImageTextView.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonImage.hpp"
#include "app/extensions/CommonTime.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/copy/TitleValueCopyView.hpp"
#include "app/wallet/USDTWithdrawSelectNetworkSheet.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void CryptoDepositViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
    request();
}

// Reads asset once, so the title does not follow a later change of it. A currency of "USDT" puts
// "USDT-" before the deposit word; an empty currency gives the bare word, not one with a leading
// dash.
void CryptoDepositViewController::setupViews()
{
    setTitle(asset && !asset->currency.empty() ? asset->currency + "-" + RS::deposit() : RS::deposit());
}

void CryptoDepositViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    std::shared_ptr<UIView> card = chain<UIView>().bgColor(Color::lightBackground()).cornerRadius(6).asChildOf(*tableHeaderView);
    // The 96 points taken off are 24 outside and 24 inside the card on both sides: a 375-point
    // screen leaves 279.
    titleView_ = make<ImageTextView>(nullptr, "", CommonViewPosition::left, CGSize{20, 20}, Color::text(),
                                     UIFontExt::roboto(12), 10, 0, screenWidth() - 96);
    codeContainer_ = chain<UIView>().bgColor(Color::background());
    // A 110-point image placed 5 points in leaves an even 5-point margin inside the 120-point
    // container.
    codeImageView_ = make<UIImageView>(CGRect{5, 5, 110, 110});
    codeContainer_->addSubview(codeImageView_);
    rechargeAddressView_ = make<TitleValueCopyView>(RS::recharge_Address(), "");
    mainNetworkView_ = make<TitleValueCopyView>(RS::main_Network(), "");
    addViewAction(*mainNetworkView_, [weak = weakOf(this)](UIView&) {
        if (auto self = weak.lock()) {
            self->showNetworkSheet();
        }
    });
    timeLabel_ = chain<UILabel>()
                     .text(RS::average_Arrival_Time(format(CommonTime::minute, 1)))
                     .textColor(Color::subText())
                     .font(UIFontExt::roboto(12))
                     .numOfLines(0);
    tipsLabel_ = chain<EdgeLabel>()
                     .edge({10, 10, 10, 10})
                     .text(RS::usdt_Deposit_Tips())
                     .font(UIFontExt::roboto(11))
                     .textColor(Color::systemBlue())
                     .bgColor(Color::systemBlue().withAlphaComponent(0.06))
                     .cornerRadius(6)
                     .numOfLines(0);
    appendSubviews(*card, {titleView_, codeContainer_, rechargeAddressView_, mainNetworkView_, timeLabel_, tipsLabel_});

    // The rows below hang from one another, and tipsLabel_ closes the chain at the card's bottom,
    // so the card takes its height from its content. Without that last link a longer tips text
    // would not make the card grow.
    card->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview().inset(24); });
    titleView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
    });
    codeContainer_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{120, 120});
        make.centerX().equalToSuperview();
        make.top().equalTo(titleView_->snp().bottom()).offset(24);
    });
    rechargeAddressView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(codeImageView_->snp().bottom()).offset(24);
    });
    mainNetworkView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(rechargeAddressView_->snp().bottom()).offset(24);
    });
    timeLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(16);
        make.right().equalToSuperview().offset(-16);
        make.top().equalTo(mainNetworkView_->snp().bottom()).offset(10);
    });
    tipsLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(timeLabel_);
        make.top().equalTo(timeLabel_->snp().bottom()).offset(24);
        make.bottom().equalToSuperview().offset(-24);
    });
}

void CryptoDepositViewController::request()
{
    showLoading(view());
    API::usdtDepositInfo().apiRequest<CryptoDepositInfoModel>(
        [weak = weakOf(this)](const APIModel<CryptoDepositInfoModel>& model, std::int64_t code, const std::string&) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // Done before the outcome is looked at, so that a failed answer also takes the
            // indicator away.
            hideLoading(self->view());
            if (Common::isSuccess(code) && model.asList()) {
                self->setInfos(*model.asList());
            }
        });
}

// Replaces the whole list and with it an earlier choice from the sheet: the first entry goes on
// display again, or no network when the list is empty.
void CryptoDepositViewController::setInfos(std::vector<CryptoDepositInfoModel> infos)
{
    infos_ = std::move(infos);
    setInfo(infos_.empty() ? std::nullopt : std::optional(infos_.front()));
}

void CryptoDepositViewController::setInfo(std::optional<CryptoDepositInfoModel> info)
{
    // Stored before the check below, so info() gives the new value even when the card is left as
    // it was. Setting asset afterwards does not fill the card by itself; setInfo has to be called
    // again.
    info_ = std::move(info);
    if (!asset || !info_) {
        return;
    }
    setImageUrl(titleView_->imageView(), asset->icon);
    titleView_->textL()->setText(asset->currency + "(" + info_->network + ")");
    codeImageView_->setImage(Common::qrcode(info_->address));
    rechargeAddressView_->update(info_->address);
    mainNetworkView_->update(info_->network);
}

void CryptoDepositViewController::showNetworkSheet()
{
    USDTWithdrawSelectNetworkSheet::present<CryptoDepositInfoModel>(
        infos_,
        [this](const CryptoDepositInfoModel& network) {
            return info_ && network.network == info_->network && network.address == info_->address;
        },
        [weak = weakOf(this)](const CryptoDepositInfoModel& network) {
            if (auto self = weak.lock()) {
                self->setInfo(network);
            }
        });
}
