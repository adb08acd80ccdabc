#include "app/card/security/CvvCodeSheet.hpp"

#include "app/account/UserManager.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/network/API.hpp"
#include "app/network/CodeResendWait.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t kCodeLength = 6;

// The code in the field, without the white space a paste brings around it.
std::string typedCode(const std::string& text)
{
    return text_services::trimmingWhitespacesAndNewlines(text);
}

bool isSheetCode(const std::string& code)
{
    return code.size() == kCodeLength && isVerificationCode(code);
}

} // namespace

bool isVerificationCode(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

CvvCodeSheet::~CvvCodeSheet()
{
    if (timer_) {
        timer_->invalidate();
    }
}

void CvvCodeSheet::initialize()
{
    KeyboardSheetPopupView::initialize();
    setupViews();
    setupTimer();
}

void CvvCodeSheet::setupViews()
{
    getcodeButton_ = textButton(RS::kyc_Get_Code(), {.textColor = Color::systemBlue(),
                                                     .font = UIFontExt::roboto(14),
                                                     .action = bindWeak(this, &CvvCodeSheet::getCode)})
                         .disabledTitleColor(Color::subText());
    getcodeButton_->setTitle(std::to_string(count_) + "s", UIControlState::disabled);
    getcodeButton_->setFrame({{0, 0}, {getcodeButton_->frame().width() + 32, 56}});

    titleField_ = make<CommonTitleFieldView>(RS::kyc_Code(), RS::verify_Title(), getcodeButton_, false);
    titleField_->textField->keyboardType = UIKeyboardType::numberPad;
    continueButton_ = colorBackgroundButton(RS::btn_Continue(), {.action = bindWeak(this, &CvvCodeSheet::continueAction)});
    buildSheet(RS::verify_Title(), titleField_, continueButton_);

    rx::text(titleField_->textField).orEmpty().subscribe(bindWeak(this, &CvvCodeSheet::followField)).disposed(disposeBag);
}

// Continue follows the field, except while a verification runs.
void CvvCodeSheet::followField(const std::string& text)
{
    continueButton_->setEnabled(isSheetCode(typedCode(text)) && !verifying_);
}

// Parked at once: a sent code starts it.
void CvvCodeSheet::setupTimer()
{
    timer_ = Timer::scheduledTimer(1.0, true, bindWeak(this, &CvvCodeSheet::tick));
    timer_->setFireDate(Date::distantFuture());
}

void CvvCodeSheet::tick()
{
    --count_;
    getcodeButton_->setTitle(std::to_string(count_) + "s", UIControlState::disabled);
    if (count_ < 0) {
        timer_->setFireDate(Date::distantFuture());
        getcodeButton_->setEnabled(true);
        count_ = Common::kCodeResendSeconds;
    }
}

void CvvCodeSheet::didMoveToSuperview()
{
    KeyboardSheetPopupView::didMoveToSuperview();
    if (superview()) {
        shown_ = true;
    } else if (shown_ && !handedOn_ && abandonBlock) {
        DispatchQueue::main().async(std::exchange(abandonBlock, nullptr));
    }
}

void CvvCodeSheet::showPopup(Style type, std::shared_ptr<UIViewController> vc, Config config)
{
    KeyboardSheetPopupView::showPopup(type, std::move(vc), std::move(config));
    getCode();
}

// The button keeps its look while a send runs: disabled, it would show the countdown's title.
void CvvCodeSheet::getCode()
{
    if (sending_) {
        return;
    }
    sending_ = true;
    Common::showLoading();
    API::vcodeSendToCurrent(SendCodeType::email)
        .apiRequest<CommonResponse>([weak = weakOf(this)](const APIModel<CommonResponse>&, std::int64_t code, const std::string& msg) {
            Common::hideLoading();
            if (auto self = weak.lock()) {
                self->codeSent(code, msg);
            }
        });
}

// A code sent, or one still there to be used (a refused new code), starts the countdown; a
// refusal (631: too many wrong codes lately) is told and leaves the button as it was.
void CvvCodeSheet::codeSent(std::int64_t code, const std::string& msg)
{
    sending_ = false;
    const auto answer = Common::codeSendAnswer(code, msg);
    // Near the window's top: the verification's own toast (no Face ID) may still show at its
    // centre.
    if (auto window = UIApplication::shared().keyWindow(); window && answer.told) {
        ToastCenter::shared().showToast(window, *answer.told, ToastCenter::defaultDuration, ToastPosition::top);
    }
    if (!answer.countdown) {
        return;
    }
    count_ = *answer.countdown;
    getcodeButton_->setEnabled(false);
    timer_->setFireDate(Date::distantPast());
}

void CvvCodeSheet::continueAction()
{
    endEditing(true);
    const auto& user = UserManager::manager().user();
    if (!user || verifying_ || (verify_ && handedOn_) || isDismissing()) {
        return;
    }
    const std::string text = typedCode(titleField_->textField->text().value_or(""));
    if (!isSheetCode(text)) {
        return;
    }
    if (!verify_) {
        handedOn_ = true;
        if (continueBlock) {
            continueBlock(text);
        }
        return;
    }
    verifying_ = true;
    continueButton_->setEnabled(false);
    Common::showLoading();
    API::vcodeVerify(user->email, SendCodeType::email, text)
        .apiRequest<CommonResponse>(
            [weak = weakOf(this), text](const APIModel<CommonResponse>&, std::int64_t code, const std::string& msg) {
                Common::hideLoading();
                if (auto self = weak.lock()) {
                    self->verified(text, code, msg);
                }
            });
}

// A refused code is told once and cleared, so the next one is typed afresh; a request that got
// no answer keeps the code for another try.
void CvvCodeSheet::verified(const std::string& text, std::int64_t code, const std::string& msg)
{
    verifying_ = false;
    if (!Common::isSuccess(code)) {
        if (const auto told = Common::refusalText(code, msg)) {
            Common::showToast(told);
            if (code > 0) {
                titleField_->textField->setText(std::string());
            }
        }
        followField(titleField_->textField->text().value_or(""));
        return;
    }
    handedOn_ = true;
    dismiss([block = continueBlock, text] {
        if (block) {
            block(text);
        }
    });
}
