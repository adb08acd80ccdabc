#pragma once
// The request layer's helpers in the Common namespace: the success test and the error toast.
#include <cstdint>
#include <optional>
#include <string>

namespace Common {

// True exactly for code 200.
bool isSuccess(std::int64_t code);

// The text the error toast shows for a result: the message, for the codes 401, 402, 405 and
// 500 with a message that is present and not empty; nothing otherwise.
std::optional<std::string> errorToastText(std::int64_t code, const std::optional<std::string>& msg);

// What a screen shows itself after a failed request, so that every failure is told exactly
// once: nothing for a success, for a cancellation (the app asked for it) or when the request
// layer has already shown errorToastText(); otherwise the server's message, or the app's own
// network-error text when the message is empty or no readable answer came (noAnswerToastText).
// Code 402 counts as unshown: the request layer signs out without a word, and on a screen
// reached while signed out there is nobody to sign out at all.
std::optional<std::string> refusalText(std::int64_t code, const std::string& msg);

// Shows errorToastText() on the current screen, when there is one.
void handleErrorCode(std::int64_t code, const std::optional<std::string>& msg);

// What a screen shows for a request that got no answer it could read (a negative code: no
// connection, a time-out, a dropped or cut-off answer, a body that is no envelope): the app's
// network-error text in the app's language; the transport's own sentence, which is English
// whatever the language, goes to the log (API::send). Nothing for any other code (the server's
// own results) nor for a cancellation, which the app asked for.
std::optional<std::string> noAnswerToastText(std::int64_t code, const std::string& msg);

} // namespace Common
