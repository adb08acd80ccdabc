/*
 * Lets the user type or scan a payee, looks that payee up and opens the confirmation for the one
 * found. Typed and scanned text meet in the same field, whose change event drives `updateNext`, so
 * the button needs no separate handling for scans. `lookingUp_` is raised for the length of a
 * request and blocks both the button and `nextAction`. The answer passes two checks, a usable
 * payee and not the user's own account, before a confirmation is made and pushed.
 */
#include "app/wallet/TransferViewController.hpp"

#include "app/account/UserManager.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "app/wallet/ReceiveCode.hpp"
#include "app/tools/OperationResult.hpp"
#include "app/wallet/TransferConfirmViewController.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

// The payee the look-up found is the signed-in user (found by e-mail or by user number).
bool isOwnAccount(const TransferModel& payee)
{
    // Without a signed-in user, or with a user id of 0 or below, no payee counts as the user's own
    // and the transfer goes on.
    const auto& user = UserManager::manager().user();
    return user && user->id > 0 && payee.userId == user->id;
}

} // namespace

void TransferViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
}

void TransferViewController::setupViews()
{
    setTitle(RS::transfer());
    // Record: the fund-flow records without an asset.
    navigationItem()->setRightBarButtonItem(make<UIBarButtonItem>(
        textButton(RS::record(), {.textColor = Color::text(),
                                  .font = UIFontExt::roboto(14),
                                  .action = [] { openEntry(walletOpeners().records, std::nullopt); }})));

    auto scan = make<UIButton>(UIButtonType::custom);
    scan->setFrame({0, 0, 52, 56});
    scan->setImage(RI::icon_wallet_scan(), UIControlState::normal);
    scan->setActionHandler(UIControlEvents::touchUpInside, bindWeak(this, &TransferViewController::scanAction));
    // The scan button is handed to the field view and not added to the screen here, unlike Next.
    field_ = make<CommonTitleFieldView>(RS::payee_Email_UID(), RS::payee_Email_UID(), scan, false);
    field_->setBackgroundColor(Color::background());
    nextButton_ = colorBackgroundButton(RS::btn_Next(), {.action = bindWeak(this, &TransferViewController::nextAction)});
    nextButton_->setEnabled(false);
    view()->addSubview(field_);
    view()->addSubview(nextButton_);

    field_->snp().makeConstraints([](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(36);
        make.left().right().equalToSuperview();
    });
    nextButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.height().equalTo(56);
        make.top().equalTo(field_->snp().bottom()).offset(32);
    });

    // An absent text arrives as an empty one. The subscription ends with `disposeBag`, and its
    // handler holds the screen weakly because the screen owns the field.
    rx::text(field_->textField).orEmpty()
        .subscribe([weak = weakOf(this)](const std::string&) {
            if (auto self = weak.lock()) {
                self->updateNext();
            }
        })
        .disposed(disposeBag);
}

void TransferViewController::scanAction()
{
    openEntry(walletOpeners().scanWithResult, std::function<void(const std::string&)>(
                                                  [weak = weakOf(this)](const std::string& text) {
                                                      if (auto self = weak.lock()) {
                                                          self->scanned(text);
                                                      }
                                                  }));
}

// A receive code for user 42 puts "42" into the field, and only the id is used from it here; an
// e-mail address that is no receive code goes in unchanged. The user still has to tap Next, as a
// scan starts no look-up.
void TransferViewController::scanned(const std::string& text)
{
    const auto code = ReceiveCode::read(text);
    field_->textField->setText(code ? std::to_string(code->userId) : text);
    field_->textField->sendActions(UIControlEvents::valueChanged); // a write by code is silent
}

// Reads both conditions afresh, so it must be called after each change of `lookingUp_`; text
// changes reach it through the subscription.
void TransferViewController::updateNext()
{
    nextButton_->setEnabled(!lookingUp_ && !field_->textField->text().value_or("").empty());
}

void TransferViewController::nextAction()
{
    // The text is copied before editing ends, so what is sent is what the field held at the tap.
    const auto text = field_->textField->text();
    if (!text || lookingUp_) {
        return;
    }
    view()->endEditing(true);
    // Raised before the request starts; a second tap then returns at the test above, even if it
    // comes before the disabled button shows.
    lookingUp_ = true;
    updateNext();
    showLoading(view());
    API::userInfoProfile(*text).apiRequest<TransferModel>(
        [weak = weakOf(this)](const APIModel<TransferModel>& model, std::int64_t code, const std::string& msg) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // The indicator, the flag and the button are restored before the answer is judged, so
            // each of the exits below leaves the screen ready for another look-up.
            hideLoading(self->view());
            self->lookingUp_ = false;
            self->updateNext();
            const auto payee = answeredPayee(model, code);
            if (!payee) {
                showToast(self->view(), answerFailureText(code, msg));
                return;
            }
            if (isOwnAccount(*payee)) {
                showToast(self->view(), RS::transfer_To_Yourself()); // told here, not after the code
                return;
            }
            auto confirm = make<TransferConfirmViewController>();
            // Set before the push because the confirmation hands it to its payee card while it
            // builds its views.
            confirm->transfer = *payee;
            push(*self, confirm);
        });
}
