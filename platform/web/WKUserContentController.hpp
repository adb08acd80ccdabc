#pragma once
// The page's way into the app: script message handlers registered by name. A page posts a JSON
// value to a name (window.webkit.messageHandlers.<name>.postMessage(body)); the handler of that
// name receives it as a WKScriptMessage whose body keeps the JSON kinds apart (a Boolean is not
// a number).
//
// The controller holds each handler strongly until its name is removed: a handler that refers
// back to its owner (a screen) keeps it alive until then. Adding a name that is already
// registered is refused with an NSLog error line, and the first handler stays.
#include "platform/foundation/Json.hpp"
#include "platform/foundation/NSError.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/web/WKNavigation.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class WKUserContentController;
class WKWebView;

struct WKScriptMessage {
    std::string name;
    Json body;
    std::weak_ptr<WKWebView> webView;
    // The document that posted it (its address as it posted, not the view's).
    WKFrameInfo frameInfo;
    // Runs a script (the reply) in the document that posted the message, while it is still the
    // page's: once another document has come, the script is dropped. Set by the web view. The
    // completion hears how the script ended where the engine can tell (the scripted engine);
    // WebKit's does not say.
    using ScriptEnd = std::function<void(std::optional<Json> result, std::optional<NSError> error)>;
    std::function<void(const std::string& script, ScriptEnd completion)> evaluateInSender;
};

class WKScriptMessageHandler {
public:
    virtual ~WKScriptMessageHandler() = default;
    virtual void userContentController(WKUserContentController& controller, const WKScriptMessage& message) = 0;
};

class WKUserContentController : public NSObject {
public:
    WKUserContentController() = default;

    void add(std::shared_ptr<WKScriptMessageHandler> handler, const std::string& name);
    void removeScriptMessageHandler(const std::string& name);
    void removeAllScriptMessageHandlers();

    // The registered names, in the order they were added.
    std::vector<std::string> handlerNames() const;
    std::shared_ptr<WKScriptMessageHandler> handler(const std::string& name) const;

    // Hands a posted message to the handler of its name (kept alive for the call); false when
    // no handler has that name (the page's call fails).
    bool deliver(const WKScriptMessage& message);

private:
    std::vector<std::pair<std::string, std::shared_ptr<WKScriptMessageHandler>>> handlers_;
};
