#pragma once
// What the scanner does with a text it read when its opener did not ask for the text back: one
// of three outcomes, decided here so that every reader of outside codes decides alike.
//
//     const auto outcome = scanOutcome(text);
//     if (auto* pay = std::get_if<ReceiveCodeRequest>(&outcome)) { lookUp(pay->userId); }
//     else if (auto* page = std::get_if<URL>(&outcome)) { open(*page); }
//
// A receive code (ReceiveCode::read) asks to pay its payee. Any other text that begins with
// "http" (case-sensitive: "HTTP://x" is not) and is a valid URL (URL::fromString, strict: "http://a
// b" is not) is a web address, a rejected receive link included. Everything else is a small
// page that shows the text: the text escaped for HTML inside <font size="13" color="black">, so a
// scanned text never becomes markup or script.
#include "app/wallet/ReceiveCode.hpp"
#include "platform/foundation/URL.hpp"

#include <string>
#include <variant>

// The page that shows a scanned text as it reads.
struct ScannedTextPage {
    std::string html;
    bool operator==(const ScannedTextPage&) const = default;
};

using ScanOutcome = std::variant<ReceiveCodeRequest, URL, ScannedTextPage>;

ScanOutcome scanOutcome(const std::string& text);
