#pragma once
// The receive code: the text inside the QR code a user shows so that another user can pay them.
// A code drawn by one copy of the app is read by another, so this is the only place that writes
// or reads it: the receive-code card writes, the scanner and the payee step read.
//
//     auto link = ReceiveCode::write(user.id, amount, currency);  // nothing for an id below 0
//     if (auto request = ReceiveCode::read(scanned)) { pay(request->userId, request->amount); }
//
// The text is Common::qrcodePrefix, "?t=" and the token: the payload enciphered by
// AESEncryptor::encrypt (AES-128 ECB, PKCS#7, the receive-code key, upper-case hexadecimal).
// The payload is "userId=<id>", then "&amount=<amount>" when the amount passes isAmount, then
// "&currency=<code>" when the code passes isCurrency, in that order whatever order they were
// set in. Nothing is escaped and the amount is written as typed ("007" stays "007").
//
// Reading takes a text only when it begins with the prefix (case-sensitive; more path may
// follow "/f2f"), parses as a URL, carries a query item "t" (the first one counts) whose value
// deciphers (either letter case), and its payload names a payee. The payload is split at every
// "&" and each piece at every "="; a piece of exactly two parts sets its key (a later one wins),
// others are ignored, as are unknown keys. "userId" must be one or more ASCII digits whose value
// fits a signed 64-bit id ("007" is 7), else the text is no receive code; "amount" is kept only
// when it passes isAmount and "currency" only when it is not empty, else each counts as absent.
// So every code the writer makes reads back to exactly what was written, and an id from an
// outside code is never empty and an amount never anything but a positive decimal.
//
// When the cipher fails (a refused VORLIX_RECEIVECODE_KEY) the token is empty: the link ends in
// "?t=" and no reader accepts it. Both directions run on any thread.
#include <cstdint>
#include <optional>
#include <string>

namespace Common {
// "https://", the service's built-in web host and "/f2f" (BaseUrl::builtInWebDomain): fixed in
// the build, so codes stay readable by other copies and in later runs.
extern const std::string qrcodePrefix;
} // namespace Common

// What a receive code asks for: whom to pay, and optionally how much and in which currency.
struct ReceiveCodeRequest {
    std::int64_t userId = 0;
    std::optional<std::string> amount;
    std::optional<std::string> currency;
    bool operator==(const ReceiveCodeRequest&) const = default;
};

class ReceiveCode {
public:
    ReceiveCode() = delete;

    // The link asking to pay `userId`; nothing when the id is below 0.
    static std::optional<std::string> write(std::int64_t userId, const std::optional<std::string>& amount,
                                            const std::optional<std::string>& currency);
    // The request of a receive code; nothing when the text is not one.
    static std::optional<ReceiveCodeRequest> read(const std::string& text);

    // The amount rule of both directions: one or more ASCII digits with at most one "." and
    // nothing else, above zero by decimal comparison ("5.", ".5" and "007" pass; ".", "0.00",
    // "-5", "1e3" and " 5" do not).
    static bool isAmount(const std::string& text);
    // The currency rule of the writer: not empty, UTF-8, and without "&" or "=", which the
    // reader would split on.
    static bool isCurrency(const std::string& text);
};
