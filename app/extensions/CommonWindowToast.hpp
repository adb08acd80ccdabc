#pragma once
// Toasts and the loading indicator on the application's key window, for code that holds no view
// (the stores, the version check). Without a key window each does nothing.
#include <string>

namespace Common {

// The text as a toast in the centre of the key window; an empty text shows nothing.
void makeToastInWindow(const std::string& text);
// The activity indicator in the centre of the key window, and its removal.
void showLoading();
void hideLoading();

} // namespace Common
