#pragma once
// The extension's side of the handshake (ExtensionHandshake.hpp): each page made from now on
// says the extension is in place, with the app's token from `userData` (a string).
#include <webkit2/webkit-web-extension.h>

void announceReadyOnEveryPage(WebKitWebExtension* extension, const GVariant* userData);
