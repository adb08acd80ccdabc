/*
 * Builds the receive-code card and redraws its QR image whenever the amount or currency is set.
 * Both buttons end in a setter, setAmount() or setCurrency(), which stores the value and calls
 * createQrCode(). That method copies its input, works on a global queue and returns to the main
 * queue with the image. The rebuilds_ counter ties the two halves together, so that overlapping
 * rebuilds cannot show an older code.
 */
#include "app/wallet/CodeView.hpp"

#include "app/account/UserManager.hpp"
#include "app/base/ImageTextView.hpp"
#include "app/base/view/TitleValueLabelView.hpp"
#include "app/card/funding/DepositAssetSheet.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonImage.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageTint.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/popup/AlertTextFieldPopupView.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/ReceiveCode.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

constexpr CGFloat codeSideInset = 24;

// Gives the scan icon in the row's blue. The image is checked before it is dereferenced, so a
// missing resource gives a null icon.
std::shared_ptr<UIImage> scanIcon()
{
    const auto icon = RI::icon_wallet_scan();
    return icon ? imageWithTintColor(*icon, Color::systemBlue()) : nullptr;
}

} // namespace

void CodeView::initialize()
{
    BaseView::initialize();
    setupViews();
}

void CodeView::setupViews()
{
    setBackgroundColor(Color::background());
    layer()->cornerRadius = 6;
    setClipsToBounds(true); // the scan row's corners too

    scan_ = chain<UIView>().bgColor(Color::lightBackground());
    // The opener is looked up at each tap, not when the card is built, so one registered later
    // still takes effect.
    addViewAction(*scan_, [](UIView&) { openEntry(walletOpeners().scan); });
    scanImageTextView_ = make<ImageTextView>(scanIcon(), RS::scan_Code(), CommonViewPosition::left, CGSize{24, 24},
                                             Color::systemBlue(), UIFontExt::roboto(16), 12);
    scanArrowImageView_ = make<UIImageView>(RI::icon_arrow());
    appendSubviews(*scan_, {scanImageTextView_, scanArrowImageView_});

    // Without a user the name line is an empty string, and the card is laid out just the same.
    const auto& user = UserManager::manager().user();
    titleView_ = make<TitleValueLabelView>(user ? user->nickname : "", RS::scan_Pay_Me(),
                                           TitleValueLabelViewOptions{.spacing = 6,
                                                                      .sideMargin = 0,
                                                                      .topTextColor = Color::text(),
                                                                      .bottomTextColor = Color::subText(),
                                                                      .topFont = UIFontExt::roboto_medium(16),
                                                                      .bottomFont = UIFontExt::roboto(14)});
    codeImageView_ = make<UIImageView>();
    amountSettingButton_ = textButton(RS::amount_Setting(), {.textColor = Color::systemBlue(),
                                                             .font = UIFontExt::roboto(14),
                                                             .action = bindWeak(this, &CodeView::amountAction)});
    currencySettingButton_ = textButton(RS::currency_Setting(), {.textColor = Color::systemBlue(),
                                                                 .font = UIFontExt::roboto(14),
                                                                 .action = bindWeak(this, &CodeView::show)});
    // The views must be in the card before the constraints below, which tie them to the card and
    // to one another.
    appendSubviews(*this, {scan_, titleView_, codeImageView_, amountSettingButton_, currencySettingButton_});

    scan_->snp().makeConstraints([](ConstraintMaker& make) {
        make.top().left().right().equalToSuperview();
        make.height().equalTo(66);
    });
    scanImageTextView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.centerY().equalToSuperview();
        make.left().equalToSuperview().offset(codeSideInset);
    });
    scanArrowImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.size().equalTo(CGSize{16, 16});
        make.right().equalToSuperview().offset(-codeSideInset);
        make.centerY().equalToSuperview();
    });
    // Centring together with a fixed left inset also settles the width: on a card 327 wide the
    // title gets 327 - 2 * 24 = 279.
    titleView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(scan_->snp().bottom()).offset(16);
        make.centerX().equalToSuperview();
        make.left().equalToSuperview().offset(codeSideInset);
    });
    codeImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{225, 225});
        make.centerX().equalToSuperview();
        make.top().equalTo(titleView_->snp().bottom()).offset(24);
    });
    // Needs codeImageView_ to exist. Amount and currency are still empty here, so the first code
    // carries the user's id alone.
    createQrCode();
    amountSettingButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(codeSideInset);
        make.height().equalTo(18);
        make.top().equalTo(codeImageView_->snp().bottom()).offset(22);
        // Closes the chain of top edges that starts at the scan row. This is what gives the card
        // its height; without it the host would have to set one.
        make.bottom().equalToSuperview().offset(-34);
    });
    // Equal widths with three insets of 24 share out the row: on a card 327 wide each button gets
    // (327 - 72) / 2 = 127.5.
    currencySettingButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-codeSideInset);
        make.left().equalTo(amountSettingButton_->snp().right()).offset(codeSideInset);
        make.height().top().width().equalTo(amountSettingButton_);
    });
}

// Starts a rebuild from the values stored at this moment. It may be called again while an earlier
// rebuild is still running.
void CodeView::createQrCode()
{
    const auto& user = UserManager::manager().user();
    if (!user) {
        return;
    }
    // Comes after the user check, since only the block queued below hides the indicator again;
    // shown before an early return, it would stay up.
    Common::showLoading();
    // Creation takes number 1 and an amount set straight afterwards takes 2. When image 1 arrives
    // it finds 1 != 2 and is dropped, whichever of the two finishes first.
    const std::uint64_t rebuild = ++rebuilds_;
    // The values are copied into the closure, so the background work never reads members that the
    // main queue may be changing.
    DispatchQueue::global().async([weak = weakOf(this), rebuild, id = user->id, amount = amount_, currency = currency_] {
        const auto link = ReceiveCode::write(id, amount, currency);
        // A link that could not be written gives a null image. That null is still assigned below,
        // so the previous code does not stay up for values it no longer matches.
        std::shared_ptr<UIImage> image = link ? Common::qrcode(*link) : nullptr;
        DispatchQueue::main().async([weak, rebuild, image = std::move(image)] {
            const auto self = weak.lock();
            // A released card must not return here: no later rebuild of its own would hide the
            // indicator, so that case goes on to hideLoading().
            if (self && rebuild != self->rebuilds_) {
                return; // superseded: the latest rebuild hides the indicator with its own image
            }
            Common::hideLoading();
            if (self) {
                self->codeImageView_->setImage(image);
            }
        });
    });
}

void CodeView::amountAction()
{
    make<AlertTextFieldPopupView>(RS::amount_Setting(), RS::fill_Amount(), "0.00", true,
                                  [weak = weakOf(this)](const std::string& amount) {
                                      // The popup can outlive the card, in which case the typed
                                      // amount is dropped.
                                      if (auto self = weak.lock()) {
                                          self->setAmount(amount);
                                      }
                                  })
        ->showPopup();
}

void CodeView::show()
{
    auto sheet = make<DepositAssetSheet>();
    sheet->setSelectIndex(assetIndex_);
    // The sheet owns selectBlock, so it is captured weakly too; a strong pointer to itself would
    // keep it alive for good.
    sheet->selectBlock = [weak = weakOf(this), weakSheet = std::weak_ptr<DepositAssetSheet>(sheet)](std::int64_t index) {
        const auto self = weak.lock();
        const auto sheet = weakSheet.lock();
        if (self && sheet) {
            self->assetChosen(*sheet, index);
        }
    };
    sheet->showPopup(BasePopupView::Style::actionSheet);
}

void CodeView::assetChosen(const DepositAssetSheet& sheet, std::int64_t index)
{
    const auto asset = sheet.asset(index);
    if (!asset) {
        return; // a row the sheet does not have: nothing changes and nothing is rebuilt
    }
    // Remembered only once the sheet has confirmed the row, so the next sheet never opens with its
    // mark on a row that was refused.
    assetIndex_ = index;
    setCurrency(asset->currency);
}

void CodeView::setAmount(std::optional<std::string> amount)
{
    // Stored first, because createQrCode() copies amount_ as it starts; the other way round, the
    // code would lag one change behind.
    amount_ = std::move(amount);
    createQrCode();
}

void CodeView::setCurrency(std::optional<std::string> currency)
{
    currency_ = std::move(currency);
    createQrCode();
}
