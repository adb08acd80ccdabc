#pragma once
// The bridge between one browser page and the app: registers the page's message names
// (CommonBridge) with its web view, hears what the page posts, and answers through page calls
// (PageCall.hpp). One per browser page, made by the page while it builds its web view:
//
//     messageHandler_ = make<WebViewMessageHandler>(webview_, sharedOf(this), sharedOf(this));
//     messageHandler_->onCloseWebViewBlock = [weak = weakOf(this)] { ... };
//     messageHandler_->addAll();     // about to appear
//     messageHandler_->removeAll();  // about to disappear
//
// It holds the web view, the receiver and the page's screen weakly and owns none of them. The
// user-content controller, too, reaches the receiver only weakly through the names, so a page
// dropped without disappearing (its window gone) is still released; it removes its names then.
//
// A message's body is a JSON object; a key of another kind than the message reads counts as
// absent. A query is answered by a page call (PageCall.hpp) to the function named by the body's
// "callback", which must be a plain name or dotted path (BridgeBody.hpp); without one nothing is
// replied, the message's other effects still happen. The seven messages that hand out the
// sign-in token, the user record, the device facts or enciphered bodies ("getToken",
// "getUserInfo", "userInfo", "generalHeader", "getGeneralUserAndDeviceInfo", "encryptParams",
// "encryptParamsWithJson") are performed only for a frame of the app's own origin
// (isTrustedFrame); any other frame gets nothing, and a warning naming the message and the
// frame's host is logged. A page held to public addresses has the app open and fetch public
// addresses only (HeldSender.hpp): its "openPage" of any other web address is refused with the
// toast "cannot open", its "showImages" shows only its pictures at public addresses, and its
// "showShareDialog" shares no picture from any other address.
#include "app/shell/web/CommonBridge.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/web/WKUserContentController.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class Json;
class UIViewController;
class WKWebView;

class WebViewMessageHandler : public NSObject {
public:
    WebViewMessageHandler(const std::shared_ptr<WKWebView>& webview,
                          const std::shared_ptr<WKScriptMessageHandler>& messageHandler,
                          const std::shared_ptr<UIViewController>& webviewController)
        : webview_(webview), messageHandler_(messageHandler), webviewController_(webviewController)
    {
    }

    // Set by "enablBackAndForward"; nothing reads it.
    bool disableBackAndForward = true;
    // Run by "close".
    std::function<void()> onCloseWebViewBlock;

    // Registers the receiver under every name, in the order of CommonBridge, when the receiver
    // and the web view still exist. A name already registered stays as it is (never twice).
    void addAll();
    // Removes every name, when the web view still exists.
    void removeAll();
    // Performs a received message: false for a name outside CommonBridge (nothing happens).
    bool handle(const WKScriptMessage& message);

private:
    // Runs a reply in the document that posted the message (WKScriptMessage::evaluateInSender).
    using Sender = decltype(WKScriptMessage::evaluateInSender);

    void perform(const WKScriptMessage& message, CommonBridge name, const std::string& callback);
    // `held`: the sender is held to public addresses (HeldSender.hpp), and so is what it opens.
    void openPage(const Json& body, bool held);
    void showDialog(const Json& body, const Sender& sender);
    void showImages(const Json& body, bool held);
    void share(const std::string& title, const std::string& link, const std::string& imageUrl, bool held);
    void encrypt(const Json& body, const std::string& callback, bool asJSON, const Sender& sender);
    void showLoading(const Json& body);
    void toast(const Json& body);
    // The text reply: "callback()" for an empty text, else callback("<text>"), in the document
    // that posted the message; nothing without a callback.
    void doCallback(const Sender& sender, const std::string& callback, const std::string& paramString);
    // The object reply: the compact JSON text of the object, "callback()" without one.
    void doCallback(const Sender& sender, const std::string& callback, const std::optional<Json>& params);

    std::weak_ptr<WKWebView> webview_;
    std::weak_ptr<WKScriptMessageHandler> messageHandler_;
    std::weak_ptr<UIViewController> webviewController_;
};
