#pragma once
// The page's messages to the app, told with the document that sent them. The top frame's way to
// the app's script message handlers (window.webkit.messageHandlers.<name>.postMessage) is the
// extension's: each message goes to the app as a user message "vorlix.bridge" with the handler's
// name, the body as JSON text and the address of the document that posted it, read here as it
// posts (a page still running while the view loads another cannot pass for it). The app's reply
// is a script, run in that same document only while it is still the top frame's (dropped once
// another has come). Messages of a document that is no longer the top frame's go nowhere.
typedef struct _WebKitScriptWorld WebKitScriptWorld;
typedef struct _WebKitWebPage WebKitWebPage;
typedef struct _WebKitFrame WebKitFrame;

namespace bridge_messages {

// The user message's name, and its parameters' type: (handler name, JSON body, document address).
constexpr const char* kMessage = "vorlix.bridge";
constexpr const char* kParameters = "(sss)";
// The reply's parameters: the script to run in the sender's document ("" for none).
constexpr const char* kReply = "(s)";
// The engine's own handler (the page's place, WebKitPage.hpp): WebKit's own, left as it is.
constexpr const char* kOwnHandler = "vorlixPagePlace";

// The top frame's window of the page's world was made: its handlers become the extension's.
void topWindowCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame);

} // namespace bridge_messages
