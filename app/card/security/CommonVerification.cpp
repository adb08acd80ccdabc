#include "app/card/security/CommonVerification.hpp"

#include "app/card/security/CvvCodeSheet.hpp"

#include "platform/device/LAContext.hpp"
#include "platform/foundation/DispatchQueue.hpp"

#include <memory>

namespace {

// The e-mail code sheet, handing the code it takes on to the completion.
void showCodeSheet(bool verify, const std::function<void(const std::string& code)>& completion)
{
    auto sheet = make<CvvCodeSheet>(verify);
    sheet->continueBlock = [completion](const std::string& code) {
        if (completion) {
            completion(code);
        }
    };
    sheet->showPopup(BasePopupView::Style::actionSheet);
}

} // namespace

namespace Common {

void userVerification(bool biometrics, std::function<void(const std::string& code)> completion)
{
    if (!biometrics) {
        showCodeSheet(false, completion);
        return;
    }
    authenticateWithFaceID([completion = std::move(completion)](bool success, const std::optional<NSError>&) {
        if (!success) {
            showCodeSheet(true, completion);
        } else if (completion) {
            completion("");
        }
    });
}

void authenticateWithFaceID(std::function<void(bool success, const std::optional<NSError>& error)> completion)
{
    auto context = std::make_shared<LAContext>();
    std::optional<NSError> unavailable;
    if (!context->canEvaluatePolicy(LAPolicy::deviceOwnerAuthenticationWithBiometrics, &unavailable)) {
        // Fixed texts, in this form whatever the app's language.
        NSError error{"", 0, "设备不支持Face ID"};
        DispatchQueue::main().async([completion, error] { completion(false, error); });
        return;
    }
    context->evaluatePolicy(LAPolicy::deviceOwnerAuthenticationWithBiometrics, "请使用Face ID进行身份验证",
                            [completion](bool success, const std::optional<NSError>& error) {
                                DispatchQueue::main().async([completion, success, error] { completion(success, error); });
                            });
}

} // namespace Common
