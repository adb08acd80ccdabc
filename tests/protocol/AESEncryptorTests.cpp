// The receive-code cipher. The vectors were computed independently with
//   printf '<plain>' | openssl enc -aes-128-ecb -K 30313233343536373839616263646566 | xxd -p
// under the test key "0123456789abcdef".
#include "protocol/AESEncryptor.hpp"
#include "protocol/Secrets.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cstdlib>
#include <random>
#include <gtest/gtest.h>

namespace {

// Sixteen ASCII bytes, exactly one AES-128 key.
constexpr std::string_view kTestKey = "0123456789abcdef";

// Works on its own copy. The cast to unsigned char matters because std::toupper is undefined for a
// negative char.
std::string upper(std::string hex)
{
    for (char& c : hex) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return hex;
}

// Runs the raw cipher under a key of the caller's choice and brings the lower-case hex to the
// upper case that encrypt() gives, so the two can be compared. "<failed>" is no hex text, so a
// failed cipher shows up as a plain mismatch instead of a read through an empty optional.
std::string encipherUnder(std::string_view key, const std::string& plain)
{
    auto cipher = AESEncryptor::CCCryptData(dataFromString(plain), kCCEncrypt, key);
    return cipher ? upper(AESEncryptor::convertDataToHexStr(*cipher)) : "<failed>";
}

TEST(AESEncryptorTest, KnownVectorsUnderTheTestKey)
{
    struct Case {
        const char* plain;
        const char* cipher;
    };
    // Padding always adds 1 to 16 bytes. Fifteen bytes still fit one block, while sixteen need a
    // second block of padding alone. ECB enciphers each block by itself, so that second block
    // equals the cipher text of the empty string: both end in 377222E0...3ED4.
    for (auto c : {Case{"userId=1001", "4143E8137710D42037D4D91AFAABCCE8"},
                   Case{"", "377222E061A924C591CD9C27EA163ED4"},
                   Case{"0123456789abcde", "E858CFB9F5546FAE3643FAFF7EE6E0C1"},
                   Case{"0123456789abcdef", "72727E881EDCFD0100A718687909B565377222E061A924C591CD9C27EA163ED4"}}) {
        EXPECT_EQ(encipherUnder(kTestKey, c.plain), c.cipher) << c.plain;
        auto plain = AESEncryptor::CCCryptData(*AESEncryptor::convertHexStrToData(c.cipher), kCCDecrypt, kTestKey);
        // The result is an optional, so for the empty text it must hold zero bytes; nullopt would
        // not compare equal.
        EXPECT_EQ(plain, dataFromString(c.plain)) << c.plain;
    }
}

TEST(AESEncryptorTest, UpperCaseWholeBlocksUnderTheAppKey)
{
    EXPECT_EQ(AESEncryptor::receiveCodeKey().size(), 16u);
    // Digits are (length / 16 + 1) * 32: 15 bytes give one block and 32 digits, 33 bytes give
    // three blocks and 96.
    for (auto [length, digits] : {std::pair{0u, 32u}, {15u, 32u}, {16u, 64u}, {33u, 96u}}) {
        const std::string cipher = AESEncryptor::encrypt(std::string(length, 'x'));
        EXPECT_EQ(cipher.size(), digits) << length;
        EXPECT_EQ(cipher, upper(cipher));
    }
    // Ties encrypt() to the raw cipher under the configured key without writing that key's value
    // into the test.
    EXPECT_EQ(AESEncryptor::encrypt("userId=1001"), encipherUnder(AESEncryptor::receiveCodeKey(), "userId=1001"));
}

TEST(AESEncryptorTest, HexHelpers)
{
    EXPECT_EQ(AESEncryptor::convertDataToHexStr({0x05, 0xAB, 0x00, 0xFF}), "05ab00ff");
    // The helpers are not inverses for empty input: no bytes become "", but "" is refused below.
    EXPECT_EQ(AESEncryptor::convertDataToHexStr({}), "");

    struct Case {
        const char* hex;
        std::optional<Data> bytes;
    };
    // The refused forms include ones that a strtol-style parser would let through, such as a sign
    // or an 0x prefix. One bad character refuses the whole text, with no partial result.
    for (const auto& c : {Case{"05ab", Data{0x05, 0xAB}}, Case{"05AB", Data{0x05, 0xAB}},
                          Case{"abc", Data{0x0A, 0xBC}}, // odd length: the first digit alone
                          Case{"7", Data{0x07}}, Case{"", std::nullopt}, Case{"0g", std::nullopt},
                          Case{"zz", std::nullopt}, Case{"0x12", std::nullopt}, Case{"12 34", std::nullopt},
                          Case{"-1", std::nullopt}, Case{"+1", std::nullopt}, Case{"12\n", std::nullopt}}) {
        EXPECT_EQ(AESEncryptor::convertHexStrToData(c.hex), c.bytes) << c.hex;
    }
}

TEST(AESEncryptorTest, DecryptRefusesWhatTheAppDidNotMake)
{
    const std::string cipher = AESEncryptor::encrypt("userId=1001");
    // The cuts below count on 32 digits: 30 of them are 15 bytes, short of a block, and 31 plus
    // "G" keep the right length with one wrong character.
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_EQ(AESEncryptor::decrypt(cipher), "userId=1001");

    // encrypt() writes upper case only, but decrypt() must read either case.
    std::string lower = cipher;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(AESEncryptor::decrypt(lower), "userId=1001");

    // 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it. Enciphered under the app's
    // own key, these bytes have right padding, so only the check of the text itself can refuse
    // them.
    const std::string notUTF8 =
        AESEncryptor::convertDataToHexStr(*AESEncryptor::CCCryptData({0xC3, 0x28, 0xFF}, kCCEncrypt,
                                                                    AESEncryptor::receiveCodeKey()));
    for (const std::string& text : {std::string(), cipher.substr(0, 30),         // 15 bytes
                                    cipher.substr(0, 31) + "G",                    // one non-hex digit
                                    " " + cipher,                                  // a blank
                                    encipherUnder(kTestKey, "userId=1001"),         // another key: bad padding
                                    notUTF8}) {
        EXPECT_EQ(AESEncryptor::decrypt(text), std::nullopt) << text;
    }
}

TEST(AESEncryptorTest, RoundTripOfRandomTexts)
{
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 random(20240501);
    // Pieces of one to four bytes, each valid UTF-8, so that block edges can fall inside a
    // character. The composed and the decomposed é differ in bytes, so any normalising on the way
    // would break the round trip.
    const std::vector<std::string> pieces{"a", "Z", "0", "=", "&", " ", "é", "e\xCC\x81", "中", "😀", "\n", "\x7F"};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < length; ++i) {
            text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        }
        const std::string cipher = AESEncryptor::encrypt(text);
        // The size counts bytes, not characters: 16 bytes of text give 64 digits.
        ASSERT_EQ(cipher.size(), (text.size() / 16 + 1) * 32) << text;
        ASSERT_EQ(AESEncryptor::decrypt(cipher), text) << text;
    }
}

// VORLIX_RECEIVECODE_KEY, restored as the test found it so that other tests in the same
// executable see the process's own configuration.
class ReceiveCodeKeyConfigurationTest : public PlatformTest {
protected:
    void SetUp() override
    {
        // Copies the value, since a later setenv may invalidate the pointer that getenv returned.
        if (const char* value = std::getenv(kVariable)) {
            saved_ = value;
        }
        PlatformTest::SetUp();
    }
    void TearDown() override
    {
        use(saved_ ? saved_->c_str() : nullptr);
        PlatformTest::TearDown();
    }
    // Sets (or, with nullptr, removes) the variable and makes the process read it anew.
    static void use(const char* value)
    {
        // An empty string is not nullptr: it sets the variable to nothing, which is a refused
        // configuration, while nullptr removes it and brings back the compiled-in key.
        if (value) {
            ::setenv(kVariable, value, 1);
        } else {
            ::unsetenv(kVariable);
        }
        resetProcessState();
    }

    static constexpr const char* kVariable = "VORLIX_RECEIVECODE_KEY";

private:
    // Empty when the variable was not set, which differs from set to an empty string.
    std::optional<std::string> saved_;
};

TEST_F(ReceiveCodeKeyConfigurationTest, TheVariableReplacesTheCompiledInKey)
{
    use(nullptr);
    EXPECT_EQ(receiveCodeKeyConfigurationError(), std::nullopt);
    // Made before the key changes, so that the last check has a well-formed code from another key.
    const std::string compiledCipher = AESEncryptor::encrypt("userId=1001");

    use("0123456789abcdef"); // the test key of the vectors above
    EXPECT_EQ(receiveCodeKeyConfigurationError(), std::nullopt);
    EXPECT_EQ(secretsConfigurationError(), std::nullopt);
    EXPECT_EQ(AESEncryptor::encrypt("userId=1001"), "4143E8137710D42037D4D91AFAABCCE8");
    EXPECT_EQ(AESEncryptor::decrypt("4143E8137710D42037D4D91AFAABCCE8"), "userId=1001");
    EXPECT_EQ(AESEncryptor::decrypt(compiledCipher), std::nullopt) << "a code under another key";
}

TEST_F(ReceiveCodeKeyConfigurationTest, AnythingButSixteenBytesIsRefusedAndTheCipherFails)
{
    // Lengths 0, 15, 17 and 32. The last is a valid AES-256 key length and must still be refused.
    for (const char* value : {"", "0123456789abcde", "0123456789abcdef0", "0123456789abcdef0123456789abcdef"}) {
        SCOPED_TRACE(value);
        use(value);
        const auto error = receiveCodeKeyConfigurationError();
        // Guards the dereferences below. TearDown still runs if it ends the test early.
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("VORLIX_RECEIVECODE_KEY must hold exactly 16 bytes"), std::string::npos) << *error;
        // Searching for an empty string succeeds at position 0, so the echo check has a meaning
        // only for a non-empty value.
        if (*value) {
            EXPECT_EQ(error->find(value), std::string::npos) << "the message echoes the key";
        }
        EXPECT_EQ(secretsConfigurationError(), error);
        EXPECT_TRUE(AESEncryptor::receiveCodeKey().empty());
        // The empty result cannot be confused with a real code, as even an empty text enciphers to
        // 32 digits.
        EXPECT_EQ(AESEncryptor::encrypt("userId=1001"), "");
        EXPECT_EQ(AESEncryptor::decrypt("4143E8137710D42037D4D91AFAABCCE8"), std::nullopt);
    }
}

} // namespace
