#include "app/card/security/CommonVerification.hpp"

#include "platform/device/LAContext.hpp"
#include "platform/foundation/DispatchQueue.hpp"

#include <memory>

namespace Common {

void userVerification(bool biometrics, std::function<void(const std::string& code)> completion)
{
    if (!biometrics) {
        return; // the e-mail code alone comes with the code sheet
    }
    authenticateWithFaceID([completion = std::move(completion)](bool success, const std::optional<NSError>&) {
        if (success && completion) {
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
