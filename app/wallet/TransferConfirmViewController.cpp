/*
 * Builds the transfer confirmation screen and takes one payment through its steps: editing,
 * proving the user, sending, and then done or back to editing. The field `step_` gates all of it:
 * `updateConfirm` reads it for the button, and the tap and the verification callbacks check it
 * before they act. The asset is asked of `payingAssetId` and the amount is read from the entry at
 * each use, so neither is stored at the tap. Two free functions at the end turn server answers
 * into a payee and into a result page; the payee one also serves the step before this screen.
 */
#include "app/wallet/TransferConfirmViewController.hpp"

#include "app/base/view/EdgeLabel.hpp"
#include "app/card/funding/DepositAmountSelectAssetView.hpp"
#include "app/card/funding/DepositAmountView.hpp"
#include "app/card/model/CardResponseModel.hpp"
#include "app/card/security/CommonVerification.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/OperationResult.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/PayeeInfoView.hpp"
#include "app/wallet/ReceiveCode.hpp"
#include "app/wallet/TransferViewController.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "platform/foundation/ClassName.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <algorithm>

void TransferConfirmViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
}

// The views are created first, the presets are applied next, the button state is computed once,
// and the layout comes last. The amount view's handlers call `updateConfirm`, which dereferences
// `confirmButton_`, so the button has to exist before any of them can fire.
void TransferConfirmViewController::setupViews()
{
    setTitle(RS::transfer());
    // Record: the fund-flow records without an asset.
    navigationItem()->setRightBarButtonItem(make<UIBarButtonItem>(
        textButton(RS::record(), {.textColor = Color::text(),
                                  .font = UIFontExt::roboto(14),
                                  .action = [] { openEntry(walletOpeners().records, std::nullopt); }})));

    titleLabel_ = chain<UILabel>().text(RS::payee_Email_UID()).textColor(Color::text()).font(UIFontExt::roboto_medium(16));
    payee_ = make<PayeeInfoView>();
    payee_->setTransfer(transfer);
    amountView_ = make<DepositAmountView>();
    amountView_->transferStyle();
    confirmButton_ = colorBackgroundButton(RS::btn_Confirm(),
                                           {.action = bindWeak(this, &TransferConfirmViewController::transferAction)});
    confirmButton_->setEnabled(false);
    // The handler is stored in a view this screen owns, so it holds the screen weakly; a strong
    // capture would be a cycle that keeps both alive. The new text is ignored because
    // `updateConfirm` reads the field itself.
    amountView_->amountChanged = [weak = weakOf(this)](const std::string&) {
        if (auto self = weak.lock()) {
            self->updateConfirm();
        }
    };
    amountView_->fitChanged = bindWeak(this, &TransferConfirmViewController::updateConfirm);
    for (const std::shared_ptr<UIView>& subview : {std::shared_ptr<UIView>(titleLabel_), std::shared_ptr<UIView>(payee_),
                                                   std::shared_ptr<UIView>(amountView_),
                                                   std::shared_ptr<UIView>(confirmButton_)}) {
        // Subviews go in before the constraints below, which refer to the superview and to each
        // other.
        view()->addSubview(subview);
    }
    // This runs before `assetChanged` is installed. That handler clears `unmatchedChipAsset_`, so
    // nothing done to the chip while presets are applied can be taken for a pick by the user.
    applyPresets();
    // A pick with the chip, also of the asset a preset currency did not match, is what the user
    // pays from.
    amountView_->assetChanged = [weak = weakOf(this)](const AssetBalanceModel&) {
        if (auto self = weak.lock()) {
            self->unmatchedChipAsset_.reset();
            self->updateConfirm();
        }
    };
    // Needed even without presets: it replaces the initial disabled state with the outcome of the
    // rule for whatever the entry and the chip now hold.
    updateConfirm();

    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.top().equalToSuperview().offset(36);
    });
    payee_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.top().equalTo(titleLabel_->snp().bottom()).offset(16);
        make.height().equalTo(72);
    });
    amountView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(payee_->snp().bottom()).offset(20);
    });
    confirmButton_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.height().equalTo(56);
        make.bottom().equalToSuperview().offset(-(bottomSafeAreaHeight() + 16));
    });
}

// Both presets are optional and independent of each other. Example: with the currency "EUR", no
// cached asset of that code and a chip showing asset 7, `unmatchedChipAsset_` becomes 7 and
// `payingAssetId` yields nothing while the chip still shows 7.
void TransferConfirmViewController::applyPresets()
{
    if (currency) {
        const auto& assets = AssetsManager::manager().assets;
        const auto match = std::find_if(assets.begin(), assets.end(),
                                        [&](const AssetBalanceModel& asset) { return asset.currency == *currency; });
        if (match != assets.end()) {
            amountView_->selectAssetView->setAsset(*match);
        } else if (const auto& shown = amountView_->selectAssetView->asset()) {
            unmatchedChipAsset_ = shown->assetId;
        } else {
            unmatchedChipAsset_ = -1;
        }
    }
    // An amount from outside (a scanned code) is taken only when it is one a code may carry.
    if (amount && ReceiveCode::isAmount(*amount)) {
        amountView_->setPresetAmount(*amount);
    }
}

// The tests run from cheap to specific, and an empty or absent text stops at the first, before it
// reaches the comparison. "0" is refused because it is not greater than "0"; "0.5" goes on to
// `amountFits`, which decides against the asset.
bool TransferConfirmViewController::amountPasses() const
{
    const std::string text = amountView_->field->text().value_or("");
    return !text.empty() && isGreatThan(text, "0") && amountView_->amountFits();
}

void TransferConfirmViewController::updateConfirm()
{
    // `payingAssetId()` counts here by whether it holds a value, not by the value, so an asset id
    // of 0 would still enable the button.
    confirmButton_->setEnabled(step_ == Step::editing && amountPasses() && payingAssetId());
}

// Returns nothing when the chip is empty or still shows the asset noted by `applyPresets`. With 7
// noted, a chip on 7 gives nothing and a chip on 9 gives 9; once the user picks 7 the note is gone
// and 7 is returned.
std::optional<std::int64_t> TransferConfirmViewController::payingAssetId() const
{
    const auto& asset = amountView_->selectAssetView->asset();
    if (!asset || (unmatchedChipAsset_ && asset->assetId == *unmatchedChipAsset_)) {
        return std::nullopt;
    }
    return asset->assetId;
}

void TransferConfirmViewController::transferAction()
{
    // The tap tests the rule again instead of relying on the button's state, and adds the payee:
    // one must be set, with an id above 0. `verified` dereferences `transfer` on the strength of
    // this test.
    if (step_ != Step::editing || !payingAssetId() || !amountView_->field->text() || !amountPasses() || !transfer ||
        transfer->userId <= 0) {
        return;
    }
    // The step changes before verification is requested, so a second tap is stopped by the test
    // above and the button goes off at once.
    step_ = Step::verifying;
    updateConfirm();
    Common::userVerification(
        true,
        [weak = weakOf(this)](const std::string&) {
            if (auto self = weak.lock()) {
                self->verified();
            }
        },
        [weak = weakOf(this)] {
            // Giving up reopens editing only while verification is still pending. A cancel that
            // arrives after sending began must not enable Confirm during the request.
            if (auto self = weak.lock(); self && self->step_ == Step::verifying) {
                self->step_ = Step::editing;
                self->updateConfirm();
            }
        });
}

void TransferConfirmViewController::verified()
{
    // Asked anew because the chip may have changed since the tap; the request pays from what is
    // selected now.
    const auto assetId = payingAssetId();
    if (step_ != Step::verifying || !assetId) {
        return; // a late or second completion, or nothing left to pay from
    }
    // Set before the request leaves, so another completion of the verification fails the test
    // above and cannot send a second payment.
    step_ = Step::sending;
    showLoading(view());
    // The nickname is captured by value because the result page needs it even when this screen,
    // and `transfer` with it, no longer exists.
    API::transfers(*assetId, std::to_string(transfer->userId), amountView_->field->text().value_or(""))
        .apiRequest<CardResponseModel>([weak = weakOf(this), nickname = transfer->nickname](
                                           const APIModel<CardResponseModel>& model, std::int64_t code,
                                           const std::string& msg) {
            const CardResponseModel* record = Common::isSuccess(code) ? model.asRecord() : nullptr;
            if (record) {
                // The outcome of a money request reaches the user, even when this screen is gone.
                Common::push(transferResult(*record, nickname));
            }
            // Comes after the push: on success `answered` takes this screen off the stack, and by
            // then the result page has been pushed.
            if (auto self = weak.lock()) {
                self->answered(record != nullptr, code, msg);
            }
        });
}

void TransferConfirmViewController::answered(bool succeeded, std::int64_t code, const std::string& msg)
{
    hideLoading(view());
    if (succeeded) {
        // No path leads from `done` back to `editing`, so Confirm stays off however the amount or
        // chip changes afterwards.
        step_ = Step::done;
        // Back from the result is where the transfer started: no payee step or other
        // confirmation of it stays behind to invite a second payment.
        removeClassInStackExceptSelf(*this, AnyClass::of<TransferViewController>());
        removeClassInStackExceptSelf(*this, AnyClass::of<TransferConfirmViewController>());
        // The two calls above spare this screen, so it is removed separately and last.
        removeCurrentInStack(*this);
        return;
    }
    showToast(view(), answerFailureText(code, msg));
    // The step goes back first because `updateConfirm` reads it; in the other order Confirm would
    // stay disabled after a refusal.
    step_ = Step::editing;
    updateConfirm();
}

// A successful code alone is not enough: a missing record or an id of 0 or below also counts as no
// payee, so callers have one case to handle.
std::optional<TransferModel> answeredPayee(const APIModel<TransferModel>& model, std::int64_t code)
{
    const TransferModel* payee = Common::isSuccess(code) ? model.asRecord() : nullptr;
    if (!payee || payee->userId <= 0) {
        return std::nullopt;
    }
    return *payee;
}

std::shared_ptr<ResultViewController> transferResult(const CardResponseModel& record, const std::string& nickname)
{
    auto result = make<ResultViewController>();
    // The nickname sentence is built whatever the status; `updateOperationResult` receives it
    // together with the raw status.
    updateOperationResult(*result, record.status, RS::transfer_Successful_Tip(nickname));
    // Amount and currency are those of the answer, not of the entry: "10" and "USDT" are joined to
    // "10 USDT" before they go into the pill's text.
    insertAmountPill(*result, RS::transfer_Amount(record.amount + " " + record.currency));
    return result;
}
