#include "app/wallet/ScanOutcome.hpp"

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

std::string htmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}
