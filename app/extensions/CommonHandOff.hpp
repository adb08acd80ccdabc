#pragma once
// Handing an address to the system (other apps, the store, the browser, the telephone).
#include <string>

namespace Common {

// Makes a URL of the text and asks the system to open it. A text that is no URL, or a URL no
// handler takes, does nothing; the outcome is not awaited.
void open(const std::string& address);

} // namespace Common
