// The receive code: any text a scanned code may hold, through ReceiveCode::read and the
// decipher under it (AESEncryptor::decrypt); and the same text given to the writer as an amount
// and a currency.
//
// Properties: garbage fails cleanly (no crash, nothing read past the text); a text that
// deciphers is exactly what enciphering its plain text gives again (upper case, an odd length
// read with its implied leading zero), so no two codes read as one; any UTF-8 text enciphers to
// a code that deciphers back to it; a text the reader accepts writes back to a code that reads
// to the same payee, amount and currency; a code the writer makes is never refused and reads
// back to what the writer's rules let in; and the scanner's outcome for the text is the
// reader's request when there is one, and a text page holds the text only escaped.
#include "protocol/AESEncryptor.hpp"
#include "app/wallet/ReceiveCode.hpp"
#include "app/wallet/ScanOutcome.hpp"
#include "fuzz/support/FuzzCheck.hpp"
#include "platform/foundation/TextServices.hpp"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

void checkCipher(const std::string& text, std::string_view input)
{
    if (auto plain = AESEncryptor::decrypt(text)) {
        fuzz::check(text_services::isValidUTF8(*plain), "a deciphered code is UTF-8", input);
        std::string canonical = text.size() % 2 == 1 ? "0" + text : text;
        for (auto& c : canonical) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        fuzz::check(AESEncryptor::encrypt(*plain) == canonical, "a deciphered code is the code of its text", input);
    }
    if (text_services::isValidUTF8(text)) {
        const std::string code = AESEncryptor::encrypt(text);
        fuzz::check(!code.empty() && AESEncryptor::decrypt(code) == text, "a text's code deciphers to the text", input);
    }
    if (auto bytes = AESEncryptor::convertHexStrToData(text)) {
        const std::string hex = AESEncryptor::convertDataToHexStr(*bytes);
        fuzz::check(AESEncryptor::convertHexStrToData(hex) == bytes, "hexadecimal reads back", input);
    }
}

void checkReader(const std::string& text, std::string_view input)
{
    const auto request = ReceiveCode::read(text);
    if (!request) {
        return;
    }
    fuzz::check(request->userId >= 0, "a payee id is a number of digits", input);
    fuzz::check(!request->amount || ReceiveCode::isAmount(*request->amount), "a read amount is above zero", input);
    fuzz::check(!request->currency || !request->currency->empty(), "a read currency is not empty", input);
    const auto written = ReceiveCode::write(request->userId, request->amount, request->currency);
    fuzz::check(written && ReceiveCode::read(*written) == request, "an accepted code writes back to itself", input);
}

void checkWriter(const std::string& text, std::string_view input)
{
    std::uint64_t bits = 0; // the id from the text's first bytes, at or above 0
    for (const char c : text.substr(0, 8)) {
        bits = bits << 8 | static_cast<unsigned char>(c);
    }
    const auto userId = static_cast<std::int64_t>(bits >> 1);
    const auto written = ReceiveCode::write(userId, text, text);
    const ReceiveCodeRequest expected{.userId = userId,
                                      .amount = ReceiveCode::isAmount(text) ? std::optional(text) : std::nullopt,
                                      .currency = ReceiveCode::isCurrency(text) ? std::optional(text) : std::nullopt};
    fuzz::check(written && ReceiveCode::read(*written) == expected, "a written code reads back as written", input);
}

// The page's text between the wrapper's tags, read back from its character references.
std::optional<std::string> pageText(const std::string& html)
{
    const std::string open = "<font size=\"13\" color=\"black\">";
    const std::string close = "</font>";
    if (!html.starts_with(open) || !html.ends_with(close) || html.size() < open.size() + close.size()) {
        return std::nullopt;
    }
    const std::string inner = html.substr(open.size(), html.size() - open.size() - close.size());
    if (inner.find_first_of("<>\"'") != std::string::npos) {
        return std::nullopt;
    }
    std::string text;
    for (std::size_t at = 0; at < inner.size();) {
        if (inner[at] != '&') {
            text += inner[at++];
            continue;
        }
        bool known = false;
        for (const auto& [reference, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'},
                                           {"&#39;", '\''}}) {
            if (inner.compare(at, std::string_view(reference).size(), reference) == 0) {
                text += c;
                at += std::string_view(reference).size();
                known = true;
                break;
            }
        }
        if (!known) {
            return std::nullopt;
        }
    }
    return text;
}

void checkOutcome(const std::string& text, std::string_view input)
{
    const auto outcome = scanOutcome(text);
    const auto request = ReceiveCode::read(text);
    fuzz::check(std::holds_alternative<ReceiveCodeRequest>(outcome) == request.has_value(),
                "a receive code is paid, and nothing else", input);
    if (const auto* page = std::get_if<ScannedTextPage>(&outcome)) {
        fuzz::check(pageText(page->html) == text, "a text page shows the text, escaped", input);
    }
    if (const auto* url = std::get_if<URL>(&outcome)) {
        fuzz::check(text.starts_with("http") && url->absoluteString() == text, "a web address is the text", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::asText(data, size);
    const std::string text(input);
    checkCipher(text, input);
    checkReader(text, input);
    checkWriter(text, input);
    checkOutcome(text, input);
    return 0;
}
