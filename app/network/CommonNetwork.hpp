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

// What a screen shows itself for a refused request that the request layer left silent: the
// server's message (when not empty), or noAnswerToastText() when no answer came; nothing for a
// success, for sign-out (402) or when errorToastText() already spoke.
std::optional<std::string> refusalText(std::int64_t code, const std::string& msg);

// Shows errorToastText() on the current screen, when there is one.
void handleErrorCode(std::int64_t code, const std::optional<std::string>& msg);

// What a screen shows for a request that got no answer it could read (a negative code: no
// connection, a time-out, a dropped or cut-off answer, a body that is no envelope): the
// message, or the network-error text when there is none. Nothing for any other code (the
// server's own results, which the request layer and the screen handle) nor for a
// cancellation, which the app asked for.
std::optional<std::string> noAnswerToastText(std::int64_t code, const std::string& msg);

} // namespace Common
