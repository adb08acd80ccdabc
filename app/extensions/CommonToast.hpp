#pragma once
// Toasts on the current screen.
#include <string>

namespace Common {

// Shows the text as a toast on the view of the current screen. The app has no window yet, so
// there is no current screen and nothing is shown; the screens step shows it on the top screen.
void makeToastOnCurrentScreen(const std::string& text);

} // namespace Common
