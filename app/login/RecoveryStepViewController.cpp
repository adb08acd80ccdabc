/*
 * Holds what the steps of password recovery share: one layout and two ways to send a request.
 * Subclasses give the wording, the field and the button's action through texts(), makeField() and
 * continueAction(), and setupViews() calls on these while the view loads. From continueAction() a
 * subclass passes its request to sendCode() or send(), which show the loading state, report a
 * refusal and call the given next step only when the flow may go on.
 */
#include "app/login/RecoveryStepViewController.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/login/CodePageCountdown.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/CommonResponse.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void RecoveryStepViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
}

void RecoveryStepViewController::setupViews()
{
    // texts() and makeField() are virtual and reached from viewDidLoad, not from a constructor, so
    // the subclass's versions are the ones that run.
    const Texts text = texts();
    iconImageView_ = chain<UIImageView>(RI::icon_forget_pwd());
    iconImageView_->contentMode = UIViewContentMode::scaleAspectFit; // its 156 × 166 box is no picture's shape
    titleLabel_ = chain<UILabel>().text(text.title).textColor(Color::text()).font(UIFontExt::roboto(20));
    subtitleLabel_ = chain<UILabel>().text(text.subtitle).textColor(Color::subText()).font(UIFontExt::roboto(14)).numOfLines(0);
    textField_ = makeField();
    textField_->setPlaceholder(text.placeholder);
    textField_->setDelegate(sharedOf(this));
    // Although named through the base class, the action is virtual, so a tap runs the subclass's
    // continueAction.
    continueButton_ = colorBackgroundButton(text.button, {.action = bindWeak(this, &RecoveryStepViewController::continueAction)});
    appendSubviews(*view(), {iconImageView_, titleLabel_, subtitleLabel_, textField_, continueButton_});

    rx::text(textField_).orEmpty()
        .subscribe([weak = weakOf(this)](const std::string& value) {
            // Held weakly because the screen's own disposeBag keeps the subscription; a strong
            // capture would tie the two in a cycle.
            if (auto self = weak.lock()) {
                self->continueButton_->setEnabled(!value.empty());
            }
        })
        .disposed(disposeBag);

    // The icon, title, subtitle and field hang in a chain from the top of the view, each placed
    // from the one above; the button alone is fixed to the bottom.
    iconImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(40);
        make.size().equalTo(CGSize{156, 166});
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        // Centred with a left inset of 24, the title is as wide as the view less 48; the views
        // below take their widths the same way.
        make.left().equalToSuperview().offset(24);
        make.top().equalTo(iconImageView_->snp().bottom()).offset(20);
        make.height().equalTo(24);
    });
    // No height is set, so the subtitle can grow with its wrapped lines and push the field down.
    subtitleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.left().equalToSuperview().offset(24);
        make.top().equalTo(titleLabel_->snp().bottom()).offset(16);
    });
    textField_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.left().equalToSuperview().offset(24);
        make.top().equalTo(subtitleLabel_->snp().bottom()).offset(34);
        make.height().equalTo(56);
    });
    continueButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.left().equalToSuperview().offset(24);
        // Keeps the button 16 points above the bottom safe area: with an area of 34 its bottom
        // edge is 50 points up.
        make.bottom().equalToSuperview().offset(-(16 + bottomSafeAreaHeight()));
        make.height().equalTo(56);
    });
}

std::optional<bool> RecoveryStepViewController::textFieldShouldBeginEditing(UITextField& textField)
{
    textField.layer()->borderColor = Color::text();
    return true;
}

std::optional<bool> RecoveryStepViewController::textFieldShouldEndEditing(UITextField& textField)
{
    textField.layer()->borderColor = Color::subText();
    return true;
}

// For requests that have a code mailed. Success is not judged by the code alone: codePageCountdown
// decides, so a refusal that still leaves a usable code also leads on, with the seconds to wait.
void RecoveryStepViewController::sendCode(const API& api, std::function<void(int resendIn)> next)
{
    showLoading(view());
    api.apiRequest<CommonResponse>([weak = weakOf(this), next = std::move(next)](const APIModel<CommonResponse>&,
                                                                               std::int64_t code, const std::string& msg) {
        auto self = weak.lock();
        // Once the screen is gone, the answer is dropped: nothing is shown and next is not called.
        if (!self) {
            return;
        }
        hideLoading(self->view());
        // Called even when next is empty, because it also tells the user the outcome.
        const auto countdown = codePageCountdown(self->view(), code, msg);
        // Tests whether a countdown is present, not its value, so one of 0 seconds would still go
        // on.
        if (countdown && next) {
            next(*countdown);
        }
    });
}

// For the other requests: only a success code leads to next, and any refusal is shown on this
// screen, which stays as it is. As in sendCode, a screen that has gone ignores the answer.
void RecoveryStepViewController::send(const API& api, std::function<void()> next)
{
    showLoading(view());
    api.apiRequest<CommonResponse>([weak = weakOf(this), next = std::move(next)](const APIModel<CommonResponse>&,
                                                                               std::int64_t code, const std::string& msg) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        hideLoading(self->view());
        if (!Common::isSuccess(code)) {
            showToast(self->view(), Common::refusalText(code, msg));
        } else if (next) {
            next();
        }
    });
}
