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
// So far the bridge performs "close"; the other names are accepted and do nothing yet.
#include "app/shell/web/CommonBridge.hpp"
#include "platform/device/WKUserContentController.hpp"
#include "platform/foundation/Object.hpp"

#include <functional>
#include <memory>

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
    std::weak_ptr<WKWebView> webview_;
    std::weak_ptr<WKScriptMessageHandler> messageHandler_;
    std::weak_ptr<UIViewController> webviewController_;
};
