#pragma once
// Proving the user before a sensitive card action (lock, suspend, cancel, PIN, phone, card data).
//
//     Common::userVerification(true, [card](const std::string&) { ... go ahead ... });
//
// So far the biometric check alone: when it passes, the completion runs on the main queue with
// the empty text; when it fails or cannot run, nothing happens (the e-mail code sheet that takes
// over then comes with the card security feature). The completion never hears of a failure.
#include "platform/foundation/NSError.hpp"

#include <functional>
#include <optional>
#include <string>

namespace Common {

void userVerification(bool biometrics = true, std::function<void(const std::string& code)> completion = nullptr);

// The device's biometric check; exactly one call of the completion, on the main queue. When the
// check cannot run, the error says the device does not support it.
void authenticateWithFaceID(std::function<void(bool success, const std::optional<NSError>& error)> completion);

} // namespace Common
