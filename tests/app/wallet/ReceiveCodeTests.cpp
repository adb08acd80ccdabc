// The receive code's writer and reader: published vectors, the writer's rules, the reader's
// table, and round trips of everything the card can be given.
#include "protocol/AESEncryptor.hpp"
#include "app/wallet/ReceiveCode.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "tests/app/support/ReceiveCodeTestKey.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Text = std::optional<std::string>;

// Builds the request a read is expected to give; a field left out stands for one the reader must
// report as absent, not as empty text.
ReceiveCodeRequest asks(std::int64_t userId, Text amount = {}, Text currency = {})
{
    return {.userId = userId, .amount = std::move(amount), .currency = std::move(currency)};
}

// Tokens are made and opened here with AESEncryptor directly, so the writer can be tested without
// the reader and the reader without the writer. The last tests then run the two against each
// other.
class ReceiveCodeTest : public WithReceiveCodeTestKey<PlatformTest> {
protected:
    // The link of a payload as the writer forms it.
    static std::string link(const std::string& payload) { return Common::qrcodePrefix + "?t=" + token(payload); }
    // ECB mode takes no initialisation vector, so the same payload gives the same token each time;
    // the fixed vectors and the reader's table depend on that.
    static std::string token(const std::string& payload) { return AESEncryptor::encrypt(payload); }
    // The payload inside a written link.
    static Text payloadOf(const Text& link)
    {
        // Text that does not start exactly like a written link yields nothing, so a wrong prefix
        // shows up as a failed comparison in the test that asked.
        const std::string start = Common::qrcodePrefix + "?t=";
        if (!link || !link->starts_with(start)) {
            return std::nullopt;
        }
        return AESEncryptor::decrypt(link->substr(start.size()));
    }
};

// Computed with `openssl enc -aes-128-ecb -K 30313233343536373839414243444546`. The prefix is
// the built-in web host: a code stays readable by other copies, whatever peer this one talks to.
TEST_F(ReceiveCodeTest, WrittenCodesMatchThePublishedVectors)
{
    EXPECT_EQ(Common::qrcodePrefix, "https://h5.vorlix.app/f2f");
    struct Case {
        std::int64_t userId;
        Text amount, currency;
        const char* token;
    };
    // Tokens are hex, two characters a byte, over whole 16-byte blocks. "userId=1024" is 11 bytes
    // and fills one block, 32 characters; with amount and currency the payload is 37 bytes, which
    // takes three blocks and 96 characters.
    const Case cases[] = {
        {1024, {}, {}, "005274F717420CBB2523B0E9CF77BB17"},
        {12345678, {}, {}, "AEE57C3DACE02A2A570C3E62EA9A89C2"}, // 15 bytes: one block
        {123456789, {}, {}, "A89FAE6F0E7889E21BA58EEE45F5DA5934AF336C9F031B3556738C63E61EA2F6"}, // 16: two
        {1024, "25.5", "USDT",
         "D3524C3CD642C40F980C0EF581A0B374F1565F8DB4E937277189104CE0235088280D67173EE00788FAAAF8088438DE2B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(ReceiveCode::write(c.userId, c.amount, c.currency), Common::qrcodePrefix + "?t=" + c.token);
    }
    // This is also the second half of the 16-byte vector above: a payload that ends on a block
    // boundary is followed by a block of padding alone.
    EXPECT_EQ(token(""), "34AF336C9F031B3556738C63E61EA2F6");
}

TEST_F(ReceiveCodeTest, TheWriterKeepsItsOrderAndWritesOnlyWhatReadsBack)
{
    struct Case {
        Text amount, currency;
        const char* payload;
    };
    // An amount is written as typed, "007" and "5." included, but only if it is digits with at
    // most one "." and worth more than zero. A currency is left out when it is empty, holds a
    // separator of the payload or is not valid UTF-8. Dropping one field leaves the other: "0"
    // with "USD" still writes the currency.
    const Case cases[] = {
        {{}, {}, "userId=1024"},
        {"25.5", {}, "userId=1024&amount=25.5"},
        {{}, "USDT", "userId=1024&currency=USDT"},
        {"100", "USD", "userId=1024&amount=100&currency=USD"},
        {"0", "USD", "userId=1024&currency=USD"},
        {"0.00", "USD", "userId=1024&currency=USD"},
        {"000", {}, "userId=1024"},
        {".", {}, "userId=1024"},
        {"", {}, "userId=1024"},
        {"0.01", {}, "userId=1024&amount=0.01"},
        {"007", {}, "userId=1024&amount=007"},
        {"5.", {}, "userId=1024&amount=5."},
        {".5", {}, "userId=1024&amount=.5"},
        {"-5", {}, "userId=1024"},
        {"1e3", {}, "userId=1024"},
        {" 5", {}, "userId=1024"},
        {"1.2.3", {}, "userId=1024"},
        {{}, "", "userId=1024"},
        {{}, "A&B", "userId=1024"},
        {{}, "A=B", "userId=1024"},
        {{}, "\xFF", "userId=1024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(payloadOf(ReceiveCode::write(1024, c.amount, c.currency)), c.payload);
    }
    // A negative id gives no link at all, whereas a bad amount or currency is merely left out; 0
    // is the lowest id accepted.
    EXPECT_EQ(ReceiveCode::write(-1, "5", "USD"), std::nullopt);
    EXPECT_EQ(payloadOf(ReceiveCode::write(0, {}, {})), "userId=0");
}

TEST_F(ReceiveCodeTest, TheReaderTable)
{
    const std::string seven = token("userId=7");
    std::string lowerSeven = seven;
    for (char& c : lowerSeven) {
        // std::tolower is undefined for negative values, which a plain char may hold, hence the
        // cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Case {
        std::string text;
        std::optional<ReceiveCodeRequest> request;
    };
    // The user id decides whether there is a request: missing, signed, non-numeric or too large
    // for 64 bits, it rejects the code. A bad amount or currency is dropped and the payee stays.
    // Unknown keys are skipped, the last userId wins, but the first "t" of the link does. The
    // prefix is compared with case, the token's hex without.
    const Case cases[] = {
        {link("userId=7"), asks(7)},
        {Common::qrcodePrefix + "?t=" + lowerSeven, asks(7)},
        {link("amount=5&userId=7"), asks(7, "5")},
        {link("userId=7&note=x"), asks(7)},
        {link("userId=7&amount=1=2"), asks(7)},
        {link("userId=7&userId=8"), asks(8)},
        {link("userId=007&currency=USD"), asks(7, {}, "USD")},
        {link("userId=7&amount=-5"), asks(7)},
        {link("userId=7&amount=100abc"), asks(7)},
        {link("userId=7&amount=1e3&currency="), asks(7)},
        {Common::qrcodePrefix + "/more?t=" + seven, asks(7)},
        {Common::qrcodePrefix + "?t=" + seven + "&t=00", asks(7)},
        {Common::qrcodePrefix + "?x=" + seven, std::nullopt},
        {Common::qrcodePrefix + "?t", std::nullopt},
        {Common::qrcodePrefix + "?t=", std::nullopt},
        {Common::qrcodePrefix + "?t=00112233445566778899AABBCCDDEEFF", std::nullopt},
        {Common::qrcodePrefix + "?t=ABC", std::nullopt},
        {Common::qrcodePrefix + "?t=XYZ1", std::nullopt},
        {link(""), std::nullopt},
        {link("amount=5"), std::nullopt},
        {link("userId="), std::nullopt},
        {link("userId=abc"), std::nullopt},
        {link("userId=-7"), std::nullopt},
        {link("userId=+7"), std::nullopt},
        {link("userId=7x"), std::nullopt},
        {link("userId=99999999999999999999"), std::nullopt},
        {"http://h5.vorlix.app/f2f?t=" + seven, std::nullopt},
        {"HTTPS://h5.vorlix.app/f2f?t=" + seven, std::nullopt},
        {link("userId=7") + " ", std::nullopt},
        {Common::qrcodePrefix + " ?t=" + seven, std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReceiveCode::read(c.text), c.request);
    }
}

TEST_F(ReceiveCodeTest, EverythingTheCardCanBeGivenReadsBackAsWritten)
{
    // A fixed seed, and a plain remainder instead of a library distribution, give the same
    // sequence on every platform, so a failing case can be repeated.
    std::mt19937_64 random(64);
    // Yields 0 to count - 1; count must not be 0, as it is the divisor.
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    // Amounts the amount popup lets through: digits with at most one ".".
    const auto amount = [&]() -> Text {
        if (pick(5) == 0) {
            return std::nullopt;
        }
        std::string text;
        const std::size_t length = pick(9);
        // For a length of 3 the dot falls on 0 to 4, and 3 or 4 leave the text without one. A
        // length of 0 gives an empty amount.
        const std::size_t dot = pick(length + 2); // past the end: no "."
        for (std::size_t i = 0; i < length; ++i) {
            // Half of the digits are drawn from 0 and 1 only, so amounts worth nothing, such as
            // "0.0", turn up often enough to exercise the dropping rule.
            text += i == dot ? '.' : static_cast<char>('0' + pick(pick(2) == 0 ? 2 : 10));
        }
        return text;
    };
    const auto currency = [&]() -> Text {
        const char* codes[] = {"USD", "USDT", "EUR", "", "人民币"};
        const std::size_t at = pick(6);
        return at == 5 ? Text{} : Text{codes[at]};
    };
    std::vector<std::int64_t> ids = {0, 1, 1024, std::numeric_limits<std::int64_t>::max()};
    for (int i = 0; i < 400; ++i) {
        // A shift of at least 1 clears the sign bit, and one of up to 63 leaves as little as a
        // single bit, so both small and very large ids occur.
        ids.push_back(static_cast<std::int64_t>(random() >> (1 + pick(63)))); // at or above 0
    }
    for (const auto id : ids) {
        const Text a = amount(), c = currency();
        SCOPED_TRACE(std::to_string(id) + " " + a.value_or("(none)") + " " + c.value_or("(none)"));
        const auto written = ReceiveCode::write(id, a, c);
        ASSERT_TRUE(written);
        // The expectation follows the writer's rules: an amount that isAmount refuses, or an empty
        // currency, must read back as absent.
        const auto expected = asks(id, a && ReceiveCode::isAmount(*a) ? a : Text{}, c && !c->empty() ? c : Text{});
        EXPECT_EQ(ReceiveCode::read(*written), expected);
    }
}

TEST_F(ReceiveCodeTest, AFailingCipherWritesALinkThatNoReaderTakes)
{
    ::setenv(kVariable, "short", 1); // refused: every cipher fails
    resetProcessState();
    const auto written = ReceiveCode::write(1024, "5", "USD");
    // With the cipher failing the token is empty, yet the writer still returns a link and not
    // nothing; it is the reader that turns down a "t" without a value.
    EXPECT_EQ(written, Common::qrcodePrefix + "?t=");
    EXPECT_EQ(ReceiveCode::read(*written), std::nullopt);
}

} // namespace
