#pragma once
// A form's answer to its request for an e-mail code, before it goes on to the code page (the
// sign-up form, the forgotten-password form).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class UIView;

// The code page's countdown (Common::codeSendAnswer): Common::kCodeResendSeconds for a sent
// code; for a wait (632: a code sent less than a minute ago still works) the server's seconds,
// told on the window, which the code page shares; nothing for any other refusal (631 too), told
// on `view` in the server's words (the form stays).
std::optional<int> codePageCountdown(const std::shared_ptr<UIView>& view, std::int64_t code, const std::string& msg);
