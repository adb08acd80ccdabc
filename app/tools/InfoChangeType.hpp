#pragma once
// What the one-field editor (InfoChangeViewController.hpp) edits and how: its title, the current
// value from the user record, when the confirm button is on, and the request that saves it.
#include <functional>
#include <string>

enum class InfoChangeType { nickname };

namespace info_change {

// "Nickname".
std::string title(InfoChangeType type);
// The user record's nickname; "" without a record.
std::string text(InfoChangeType type);
// Off for "" and for the current value; on for anything else, blanks included.
bool buttonEnabled(InfoChangeType type, const std::string& text);
// Sends the text as typed, with the key window's loading indicator up while it runs. On success
// the completion runs first, then the user record (when there is one) is stored with the new
// value. A failure is told once (Common::refusalText): the server's message, or the app's
// network-error text, unless the request layer has already shown it.
void confirmAction(InfoChangeType type, const std::string& text, std::function<void()> completion);

} // namespace info_change
