#pragma once
// Proving the user before a sensitive action (card lock, suspend, cancel, PIN, phone, card data,
// transfers, withdrawals) and deleting the account.
//
//     Common::userVerification(true, [card](const std::string&) { ... go ahead ... });
//     Common::userVerification(true, go, [weak] { ... the user gave up: enable the button ... });
//
// userVerification(true, ...) tries the device's biometric check first: when it passes, the
// completion runs once on the main queue with the empty text. When it fails, is cancelled, or
// cannot run (always, on Linux, unless a test says otherwise), the error's description shows as a
// toast (RS::face_Id_Not_Supported(), "Face ID is not supported on this device" in English, when
// it cannot run) and the e-mail code sheet (CvvCodeSheet) takes
// over with the server's check on: the completion gets the code once the server has accepted it
// and the sheet has gone. userVerification(false, ...) shows the sheet alone, which hands on
// every code unchecked and stays. The completion never hears of a failure; `abandoned`, when
// given, runs once on the main queue when the sheet hides without having handed on a code
// (a tap on the background). Nothing is remembered between calls; each asks again, and code
// sheets of calls in a row wait for each other in the popup queue.
#include "platform/foundation/NSError.hpp"

#include <functional>
#include <optional>
#include <string>

namespace Common {

void userVerification(bool biometrics = true, std::function<void(const std::string& code)> completion = nullptr,
                      std::function<void()> abandoned = nullptr);

// The device's biometric check, on a new context each call; exactly one call of the completion:
// on the main queue after the prompt's reply, or within this call, on the caller's queue, with
// the error RS::face_Id_Not_Supported() (empty domain, code 0) when the check cannot run. The
// reason shown in the system's prompt stays the fixed "请使用Face ID进行身份验证".
void authenticateWithFaceID(std::function<void(bool success, const std::optional<NSError>& error)> completion);

// Deletes the signed-in account behind an e-mail code: the code sheet without the biometric
// check, its code sent with the deletion request, one request at a time under the window's
// indicator. Accepted, the sheet goes and then the completion runs, once. Refused, the server's
// message shows as a toast and the sheet stays for another try. Only a code of ASCII digits is
// sent.
void desctruction(std::function<void()> completion = nullptr);

} // namespace Common
