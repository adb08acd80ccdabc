#pragma once
// The web view's UI delegate: the page's JavaScript panels (alert, confirm, prompt). The page
// waits until the completion handler is called; the web view takes the first answer, and a
// handler dropped unanswered answers what a dismissed panel would (alert done, confirm false,
// prompt nothing), with a log line, so the page never hangs. Without a delegate the panels are
// answered at once the same way.
#include "platform/web/WKNavigation.hpp"

#include <functional>
#include <optional>
#include <string>

class WKWebView;

class WKUIDelegate {
public:
    virtual ~WKUIDelegate() = default;

    virtual void runJavaScriptAlertPanelWithMessage(WKWebView&, const std::string& message, const WKFrameInfo&,
                                                    std::function<void()> completionHandler);
    virtual void runJavaScriptConfirmPanelWithMessage(WKWebView&, const std::string& message, const WKFrameInfo&,
                                                      std::function<void(bool)> completionHandler);
    virtual void runJavaScriptTextInputPanelWithPrompt(WKWebView&, const std::string& prompt,
                                                       const std::optional<std::string>& defaultText,
                                                       const WKFrameInfo&,
                                                       std::function<void(std::optional<std::string>)> completionHandler);
    // The page asked to be printed: nothing prints here (the page goes on at once).
    virtual void webViewAskedToPrint(WKWebView&) {}
};
