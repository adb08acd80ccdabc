/*
 * Proves the user by biometrics or an e-mail code, and deletes the account behind such a code.
 * userVerification tries authenticateWithFaceID and falls back to showCodeSheet; desctruction goes
 * to the sheet directly and sends each code through sendDeletion. A Deletion, shared by the
 * sheet's block and the request's callback, holds the state between tries.
 */
#include "app/card/security/CommonVerification.hpp"

#include "app/card/security/CvvCodeSheet.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "platform/device/LAContext.hpp"
#include "platform/foundation/DispatchQueue.hpp"

#include <memory>

namespace {

// The e-mail code sheet of a verification, shown as an action sheet.
std::shared_ptr<CvvCodeSheet> showCodeSheet(bool verify, std::function<void(const std::string& code)> continueBlock,
                                            std::function<void()> abandoned = nullptr)
{
    auto sheet = make<CvvCodeSheet>(verify);
    sheet->continueBlock = std::move(continueBlock);
    sheet->abandonBlock = std::move(abandoned);
    sheet->showPopup(BasePopupView::Style::actionSheet);
    return sheet;
}

// The deletion under way for one code sheet.
struct Deletion {
    // Weak because the sheet's continueBlock owns this Deletion; a strong pointer back would keep
    // both alive for good.
    std::weak_ptr<CvvCodeSheet> sheet;
    std::function<void()> completion;
    // Blocks a second request while one is unanswered; cleared by the answer, so a refused code
    // can be followed by another.
    bool sending = false;
    // Set once accepted and not cleared, so a tap while the sheet is leaving sends nothing more.
    bool done = false;
};

void sendDeletion(const std::shared_ptr<Deletion>& deletion, const std::string& code)
{
    // The sheet does not check codes in this mode and hands on every tap, so repeats are dropped
    // here.
    if (deletion->sending || deletion->done || !isVerificationCode(code)) {
        return;
    }
    deletion->sending = true;
    Common::showLoading();
    API::destruction(code).apiRequest<CommonResponse>(
        [deletion](const APIModel<CommonResponse>&, std::int64_t result, const std::string& msg) {
            Common::hideLoading();
            deletion->sending = false;
            if (!Common::isSuccess(result)) {
                // Nothing is shown when refusalText gives no text.
                if (auto text = Common::refusalText(result, msg)) {
                    Common::showToast(*text);
                }
                return;
            }
            deletion->done = true;
            const auto completion = deletion->completion;
            const auto finish = [completion] {
                if (completion) {
                    completion();
                }
            };
            // The completion waits for the sheet to go, or runs at once if the sheet no longer
            // exists.
            if (auto sheet = deletion->sheet.lock()) {
                sheet->dismiss(finish);
            } else {
                finish();
            }
        });
}

} // namespace

namespace Common {

void userVerification(bool biometrics, std::function<void(const std::string& code)> completion,
                      std::function<void()> abandoned)
{
    // Wraps the completion so that an empty one may be passed; both the biometric path and the
    // sheet use it.
    auto handOn = [completion](const std::string& code) {
        if (completion) {
            completion(code);
        }
    };
    if (!biometrics) {
        showCodeSheet(false, handOn, std::move(abandoned));
        return;
    }
    authenticateWithFaceID([handOn, abandoned](bool success, const std::optional<NSError>& error) {
        if (success) {
            // No code exists on this path, so the text is empty; abandoned is dropped without
            // being called.
            handOn("");
            return;
        }
        showToast(error ? std::optional<std::string>(error->localizedDescription()) : std::nullopt);
        // Verification is on here, unlike in the branch without biometrics: the server must accept
        // the code before handOn runs.
        showCodeSheet(true, handOn, abandoned);
    });
}

void authenticateWithFaceID(std::function<void(bool success, const std::optional<NSError>& error)> completion)
{
    auto context = std::make_shared<LAContext>();
    std::optional<NSError> unavailable;
    if (!context->canEvaluatePolicy(LAPolicy::deviceOwnerAuthenticationWithBiometrics, &unavailable)) {
        // The app's own text, in the app's language; the platform's reason is dropped.
        completion(false, NSError{"", 0, RS::face_Id_Not_Supported()});
        return;
    }
    context->evaluatePolicy(LAPolicy::deviceOwnerAuthenticationWithBiometrics, "请使用Face ID进行身份验证",
                            [completion](bool success, const std::optional<NSError>& error) {
                                // The reply is moved to the main queue, where the completion may
                                // touch the interface; error is copied because it is only a
                                // reference here.
                                DispatchQueue::main().async([completion, success, error] { completion(success, error); });
                            });
}

void desctruction(std::function<void()> completion)
{
    auto deletion = std::make_shared<Deletion>();
    deletion->completion = std::move(completion);
    // The sheet is stored after it has been shown; the block reads it only once a deletion has
    // been accepted.
    deletion->sheet = showCodeSheet(false, [deletion](const std::string& code) { sendDeletion(deletion, code); });
}

} // namespace Common
