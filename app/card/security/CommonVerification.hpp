#pragma once
// Proving the user before a sensitive card action (lock, suspend, cancel, PIN, phone, card data).
//
//     Common::userVerification(true, [card](const std::string&) { ... go ahead ... });
//
// The biometric check first: when it passes, the completion runs on the main queue with the empty
// text. When it fails or cannot run (always, on Linux, unless a test says otherwise), the e-mail
// code sheet (CvvCodeSheet) takes over with the server's check on, and the completion gets the
// code once the server has accepted it and the sheet has gone. Without biometrics the sheet
// hands on every code unchecked. Closing the sheet ends the check: the completion never hears
// of a failure.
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
