#include "app/shell/web/WebViewMessageHandler.hpp"

#include "platform/device/WKWebView.hpp"

#include <string>

namespace {

// What the user-content controller holds under each name: the receiver, weakly. A page that goes
// away without disappearing first (its window dropped) is still released; its names go with it.
class WeakReceiver : public WKScriptMessageHandler {
public:
    explicit WeakReceiver(std::weak_ptr<WKScriptMessageHandler> receiver) : receiver_(std::move(receiver)) {}

    void userContentController(WKUserContentController& controller, const WKScriptMessage& message) override
    {
        if (auto receiver = receiver_.lock()) {
            receiver->userContentController(controller, message);
        }
    }

private:
    std::weak_ptr<WKScriptMessageHandler> receiver_;
};

} // namespace

void WebViewMessageHandler::addAll()
{
    auto receiver = messageHandler_.lock();
    auto webview = webview_.lock();
    if (!receiver || !webview) {
        return;
    }
    auto& controller = *webview->configuration()->userContentController;
    auto registered = std::make_shared<WeakReceiver>(receiver);
    for (auto name : allCases<CommonBridge>()) {
        const std::string raw(rawValue(name));
        if (!controller.handler(raw)) {
            controller.add(registered, raw);
        }
    }
}

void WebViewMessageHandler::removeAll()
{
    auto webview = webview_.lock();
    if (!webview) {
        return;
    }
    auto& controller = *webview->configuration()->userContentController;
    for (auto name : allCases<CommonBridge>()) {
        controller.removeScriptMessageHandler(std::string(rawValue(name)));
    }
}

bool WebViewMessageHandler::handle(const WKScriptMessage& message)
{
    auto name = fromRaw<CommonBridge>(message.name);
    if (!name) {
        return false;
    }
    auto self = sharedOf(this); // the close may release the page that owns this handler
    if (*name == CommonBridge::close && onCloseWebViewBlock) {
        auto close = onCloseWebViewBlock;
        close();
    }
    return true;
}
