/*
 * Answers the page's panels at once when a delegate does not override them, so a waiting page goes
 * on with nothing shown.
 */
#include "platform/web/WKUIDelegate.hpp"

void WKUIDelegate::runJavaScriptAlertPanelWithMessage(WKWebView&, const std::string&, const WKFrameInfo&,
                                                      std::function<void()> completionHandler)
{
    completionHandler();
}

void WKUIDelegate::runJavaScriptConfirmPanelWithMessage(WKWebView&, const std::string&, const WKFrameInfo&,
                                                        std::function<void(bool)> completionHandler)
{
    // False is what a dismissed panel gives, so the page does not take an unhandled question for
    // consent.
    completionHandler(false);
}

void WKUIDelegate::runJavaScriptTextInputPanelWithPrompt(WKWebView&, const std::string&,
                                                         const std::optional<std::string>&, const WKFrameInfo&,
                                                         std::function<void(std::optional<std::string>)> completionHandler)
{
    completionHandler(std::nullopt);
}
