/*
 * Tries the narrowest reading first: a receive link also begins with "http" and would otherwise
 * open as a web page.
 */
#include "app/wallet/ScanOutcome.hpp"

#include "platform/foundation/HtmlEscaping.hpp"

ScanOutcome scanOutcome(const std::string& text)
{
    if (auto request = ReceiveCode::read(text)) {
        return *request;
    }
    if (text.starts_with("http")) {
        if (auto url = URL::fromString(text)) {
            return *url;
        }
    }
    return ScannedTextPage{.html = "<font size=\"13\" color=\"black\">" + htmlEscaped(text) + "</font>"};
}

