#pragma once
// The extension's side of the handshake (ExtensionHandshake.hpp): each page made from now on
// says the extension is in place, with the app's token from `userData` (a string), and says it
// again whenever the app asks.
#include <webkit2/webkit-web-extension.h>

#include <string>

void announceReadyOnEveryPage(WebKitWebExtension* extension, const GVariant* userData);
// The app's token, as given (empty before announceReadyOnEveryPage, or when none was given).
const std::string& appToken();
