#pragma once
// How the app's web process extension tells the app it is in place: as each page is made in a
// web process, once its rules are set, it sends the page's view a message of this name, with
// the text the app gave the extension as it started (WebKit's initialization data of the
// extensions: a token of the app's process, so that the message is the extension's answer to
// this app, not an older build's). The app loads no page in a view before that message came
// (platform/web/webkit/WebKitPage.hpp). As each document of a view comes (its web process may be
// another, swapped in for another site), the app asks the page again with a message named
// kAsk, which the extension answers with the kReady message.
namespace extension_handshake {

inline constexpr const char* kReady = "vorlix-extension-ready";
inline constexpr const char* kAsk = "vorlix-extension-there";

} // namespace extension_handshake
