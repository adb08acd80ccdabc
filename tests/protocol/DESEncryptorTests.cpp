#include "protocol/Secrets.hpp"
#include "protocol/DESEncryptor.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/security/Base64.hpp"
#include "platform/security/Cryptor.hpp"
#include "platform/security/Digest.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cstdlib>
#include <optional>
#include <random>
#include <string>

namespace {

// The self-test base key: bytes 0x00 to 0x17.
constexpr const char* kSelfTestKey = "000102030405060708090a0b0c0d0e0f1011121314151617";
constexpr const char* kStamp = "1700000000123";

std::string encipheredText(const std::string& plain, const std::string& stamp = kStamp)
{
    const auto out = DESEncryptor::encyptPostData(dataFromString(plain), stamp);
    return out ? stringFromData(*out) : "<nullopt>";
}

// Restores VORLIX_BASEKEY as the test found it, so that tests of other rooms in the same
// executable see the process's own configuration.
class DESEncryptorTest : public PlatformTest {
protected:
    void SetUp() override
    {
        if (const char* value = std::getenv("VORLIX_BASEKEY")) {
            saved_ = value;
        }
        useBaseKey(kSelfTestKey);
        PlatformTest::SetUp();
    }
    void TearDown() override
    {
        if (saved_) {
            ::setenv("VORLIX_BASEKEY", saved_->c_str(), 1);
        } else {
            ::unsetenv("VORLIX_BASEKEY");
        }
        PlatformTest::TearDown();
    }
    // Sets (or, with nullptr, removes) the variable and makes the process read it anew.
    static void useBaseKey(const char* value)
    {
        if (value) {
            ::setenv("VORLIX_BASEKEY", value, 1);
        } else {
            ::unsetenv("VORLIX_BASEKEY");
        }
        resetProcessState();
    }

private:
    std::optional<std::string> saved_;
};

} // namespace

// Known answers computed with `openssl enc -des-ede3 -nopad -K <request key>` on the hand-padded
// bytes, piped through `base64 -w0`; the request key was derived by hand from the rule.
TEST_F(DESEncryptorTest, KnownAnswersUnderTheSelfTestKey)
{
    ASSERT_EQ(baseKeyConfigurationError(), std::nullopt);
    EXPECT_EQ(hexString(DESEncryptor::generateKey(kStamp)), "003732003435003738003b39003d39003021103324103626");

    struct Case {
        std::string plain, data;
    };
    const Case cases[] = {
        {"", "SZnhpi3eO+w="},
        {"locked=false", "QjcazqGB6gMM/3gxI+m+KQ=="},
        {"cardId=12&locked=true", "29w9bjaMneGWx5LXE+GohOnl5evphTWc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(encipheredText(c.plain), c.data);
        EXPECT_EQ(stringFromData(DESEncryptor::decryptPostData(dataFromString(c.data), kStamp)), c.plain);
    }
}

// The compiled-in key (no VORLIX_BASEKEY); the answer comes from openssl as above, with the
// request key derived by hand from 6896d77e...e8bc.
TEST_F(DESEncryptorTest, KnownAnswerUnderTheCompiledInKey)
{
    useBaseKey(nullptr);
    ASSERT_EQ(baseKeyConfigurationError(), std::nullopt);
    EXPECT_EQ(hexString(basekey()), "6896d77ea248e88da86625096a66a412b1f3008d6acee8bc");
    EXPECT_EQ(hexString(DESEncryptor::generateKey(kStamp)), "20b7e730b27820bd9820353b22779310b1c300bd5a00f88d");
    EXPECT_EQ(encipheredText("locked=false"), "wCt9g4TgK7pPiVxPLtfYKw==");
}

TEST_F(DESEncryptorTest, KeyDerivationEdges)
{
    // An empty stamp leaves the base key as it is; a stamp longer than the key uses its first
    // 24 bytes only.
    EXPECT_EQ(hexString(DESEncryptor::generateKey("")), kSelfTestKey);
    const std::string longStamp(30, '\xff');
    EXPECT_EQ(DESEncryptor::generateKey(longStamp), DESEncryptor::generateKey(longStamp.substr(0, 24)));
    // The stamp matters only through the request key: one stamp, one cipher text.
    EXPECT_EQ(encipheredText("pageNo=0"), encipheredText("pageNo=0"));
    EXPECT_NE(encipheredText("pageNo=0", "1700000000124"), encipheredText("pageNo=0"));
}

// Padding always adds 1 to 8 bytes, so the cipher text is the next whole block above the length.
TEST_F(DESEncryptorTest, CipherTextLengths)
{
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 12}, {7, 12}, {8, 24}, {16, 32}, {21, 32}};
    for (const auto& [plainLength, base64Length] : cases) {
        SCOPED_TRACE(plainLength);
        const std::string text = encipheredText(std::string(plainLength, 'x'));
        EXPECT_EQ(text.size(), base64Length);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    }
}

TEST_F(DESEncryptorTest, DecryptRoundTripsRandomBytes)
{
    std::mt19937 generator(20240601);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 70);
    for (int round = 0; round < 50; ++round) {
        Data plain(static_cast<std::size_t>(length(generator)));
        for (auto& b : plain) {
            b = static_cast<std::uint8_t>(byte(generator));
        }
        const std::string stamp = std::to_string(1700000000000LL + round * 7919);
        const auto cipher = DESEncryptor::encyptPostData(plain, stamp);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(DESEncryptor::decryptPostData(*cipher, stamp), plain);

        // White space inside the Base64 text (a text broken into lines) is skipped.
        std::string broken;
        for (std::size_t i = 0; i < cipher->size(); ++i) {
            broken.push_back(static_cast<char>((*cipher)[i]));
            if (i % 10 == 9) broken += "\r\n ";
        }
        EXPECT_EQ(DESEncryptor::decryptPostData(dataFromString(broken), stamp), plain);
    }
}

TEST_F(DESEncryptorTest, DecryptRefusesWhatIsNotAValidCipherText)
{
    const Data key = DESEncryptor::generateKey(kStamp);
    // One block enciphered as it is, its padding chosen by the test.
    auto blockWithTail = [&](Data block) {
        const auto out = CCCrypt(kCCEncrypt, kCCAlgorithm3DES, kCCOptionECBMode, key, std::nullopt, block);
        return base64EncodedString(out.output);
    };
    const std::string valid = encipheredText("cardId=12&locked=true");
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not Base64", "@@@@not base64!"},
        {"Base64 of seven bytes", base64EncodedString(Data(7, 1))},
        {"Base64 of twelve bytes", base64EncodedString(Data(12, 1))},
        {"a block cut short", valid.substr(0, valid.size() - 4)},
        {"pad byte 0", blockWithTail({'a', 'b', 'c', 'd', 'e', 'f', 'g', 0})},
        {"pad byte 9", blockWithTail({'a', 'b', 'c', 'd', 'e', 'f', 'g', 9})},
        {"pad bytes that disagree", blockWithTail({'a', 'b', 'c', 'd', 'e', 'f', 3, 2})},
        {"three bytes after the last block", valid + "QUJD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(DESEncryptor::decryptPostData(dataFromString(c.text), kStamp).empty());
    }
    // A block whose padding is right deciphers, so the cases above fail for the named reason.
    EXPECT_EQ(stringFromData(DESEncryptor::decryptPostData(
                  dataFromString(blockWithTail({'a', 'b', 'c', 'd', 'e', 'f', 2, 2})), kStamp)),
              "abcdef");
    // Another stamp gives another key: whatever comes out, it is not the plain text.
    EXPECT_NE(stringFromData(DESEncryptor::decryptPostData(dataFromString(valid), "1700000000124")),
              "cardId=12&locked=true");
}

TEST_F(DESEncryptorTest, RefusedBaseKeyConfigurationsFailTheCipher)
{
    const char* refused[] = {
        "000102030405060708090a0b0c0d0e0f101112131415161",   // 47 digits
        "000102030405060708090a0b0c0d0e0f10111213141516zz",  // not hexadecimal
        "000102030405060708090a0b0c0d0e0f1011121314151617ab", // 50 digits
        "",
    };
    for (const char* value : refused) {
        SCOPED_TRACE(value);
        useBaseKey(value);
        const auto error = baseKeyConfigurationError();
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("VORLIX_BASEKEY"), std::string::npos);
        EXPECT_NE(error->find("48 hexadecimal digits"), std::string::npos);
        if (*value) {
            EXPECT_EQ(error->find(value), std::string::npos) << "the message echoes the key";
        }
        EXPECT_TRUE(basekey().empty());
        EXPECT_EQ(DESEncryptor::encyptPostData(dataFromString("locked=false"), kStamp), std::nullopt);
        EXPECT_TRUE(DESEncryptor::decryptPostData(dataFromString("SZnhpi3eO+w="), kStamp).empty());
    }
    // Upper-case digits are hexadecimal too, and a reset reads the variable again.
    useBaseKey("000102030405060708090A0B0C0D0E0F1011121314151617");
    EXPECT_EQ(baseKeyConfigurationError(), std::nullopt);
    EXPECT_EQ(encipheredText(""), "SZnhpi3eO+w=");
}

TEST_F(DESEncryptorTest, GenerateStampIsEightToTwentyLowerCaseLetters)
{
    for (int i = 0; i < 20; ++i) {
        const std::string stamp = DESEncryptor::generateStamp();
        EXPECT_GE(stamp.size(), 8u);
        EXPECT_LE(stamp.size(), 20u);
        EXPECT_EQ(stamp.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << stamp;
    }
}
