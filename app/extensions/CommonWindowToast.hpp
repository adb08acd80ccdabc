#pragma once
// Toasts and the loading indicator on the application's key window, for code that holds no view
// (the stores, the version check, the hand-offs, the router). Without a key window each does
// nothing. The key window's indicator and a view's (UIViewLoading.hpp) never hide each other.
#include <optional>
#include <string>

namespace Common {

// The text as a toast in the centre of the key window, handed on as it is: an empty text shows
// an empty toast; an absent one gives the toast nothing to show.
void showToast(const std::optional<std::string>& text);
// The same through UIView.showToast: an absent or empty text shows nothing.
void makeToastInWindow(const std::string& text);
// The activity indicator in the centre of the key window, and its removal.
void showLoading();
void hideLoading();
// The same two under their other names.
void makeToastActivityInWindow();
void hideToastActivityInWindow();

} // namespace Common
