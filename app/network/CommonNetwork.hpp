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

// Shows errorToastText() on the current screen, when there is one.
void handleErrorCode(std::int64_t code, const std::optional<std::string>& msg);

// What a screen shows itself for a request that did not succeed, so that every failure ends in
// one message: nothing when the request layer has shown one (errorToastText), for the invalid
// token (the user is just signed out) or for a cancellation; otherwise the message, or the
// network-error text when there is none.
std::optional<std::string> failureToastText(std::int64_t code, const std::string& msg);

} // namespace Common
