/*
 * Supplies the two shared keys, each from its environment variable or, when that is unset, from
 * the compiled-in value. The first call to any of the public functions reads both variables
 * together into one process-wide record; the functions then hand out its fields. A refused value
 * leaves its key empty and a message beside it, so users of a key must test for emptiness or let
 * their cipher fail. The two keys are judged separately: a fault in one leaves the other usable.
 */
#include "protocol/Secrets.hpp"

#include "platform/foundation/ProcessState.hpp"

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

constexpr const char* kBaseKeyVariable = "VORLIX_BASEKEY";
constexpr std::size_t kBaseKeyLength = 24;
constexpr const char* kReceiveCodeKeyVariable = "VORLIX_RECEIVECODE_KEY";
constexpr std::size_t kReceiveCodeKeyLength = 16;

// The key shared with our server. Arbitrary bytes, not text.
const Data& compiledBaseKey()
{
    static const Data key{0x68, 0x96, 0xd7, 0x7e, 0xa2, 0x48, 0xe8, 0x8d, 0xa8, 0x66, 0x25, 0x09,
                          0x6a, 0x66, 0xa4, 0x12, 0xb1, 0xf3, 0x00, 0x8d, 0x6a, 0xce, 0xe8, 0xbc};
    return key;
}

// 16 ASCII letters and digits.
constexpr std::string_view kCompiledReceiveCodeKey = "Vx4RcvC0de7Lm2Qp";

// For each key, reading fills either the key or its error, not both.
struct Secrets {
    Data basekey;                            // empty when refused
    std::optional<std::string> baseKeyError; // why it was refused
    std::string receiveCodeKey;              // empty when refused
    std::optional<std::string> receiveCodeKeyError;
};

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void readBaseKey(Secrets& secrets)
{
    const char* value = std::getenv(kBaseKeyVariable);
    // Only an unset variable selects the compiled-in key. One set to an empty text goes on to the
    // length check and is refused as holding 0 characters.
    if (value == nullptr) {
        secrets.basekey = compiledBaseKey();
        return;
    }
    const std::string_view text(value);
    // The start of the message, shared by both refusals below; each adds its own ending.
    std::string expected = kBaseKeyVariable;
    expected += " must hold exactly 48 hexadecimal digits (24 bytes); ";
    if (text.size() != 2 * kBaseKeyLength) {
        expected += "it holds ";
        expected += std::to_string(text.size());
        expected += " characters";
        secrets.baseKeyError = std::move(expected);
        return;
    }
    Data key;
    // The length check above makes the size even, so i + 1 stays within the text.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            // Counted from 1, for a person to read: with i = 4 and a bad second digit, the message
            // says character 6. Where both digits are bad, the first is named.
            const std::size_t position = (high < 0 ? i : i + 1) + 1;
            expected += "character ";
            expected += std::to_string(position);
            expected += " is not one";
            secrets.baseKeyError = std::move(expected);
            return;
        }
        key.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    // Stored only once the whole text has been read, so a bad digit midway leaves the key empty
    // rather than partly filled.
    secrets.basekey = std::move(key);
}

void readReceiveCodeKey(Secrets& secrets)
{
    const char* value = std::getenv(kReceiveCodeKeyVariable);
    if (value == nullptr) {
        secrets.receiveCodeKey = kCompiledReceiveCodeKey;
        return;
    }
    const std::string_view text(value);
    // size() counts bytes, not letters: in UTF-8 an "é" takes two of the 16.
    if (text.size() != kReceiveCodeKeyLength) {
        std::string error = kReceiveCodeKeyVariable;
        error += " must hold exactly 16 bytes (the AES-128 key, as text); it holds ";
        error += std::to_string(text.size());
        error += " bytes";
        secrets.receiveCodeKeyError = std::move(error);
        return;
    }
    // Copies the text, so the key does not depend on the environment's memory afterwards.
    secrets.receiveCodeKey = text;
}

ProcessGlobal<Secrets>& secrets()
{
    // The reader builds the complete record before handing it over, so a key and its error come
    // from the same reading.
    static ProcessGlobal<Secrets> global([] {
        auto read = std::make_shared<Secrets>();
        readBaseKey(*read);
        readReceiveCodeKey(*read);
        return read;
    });
    return global;
}

} // namespace

const Data& basekey()
{
    return secrets().get().basekey;
}

const std::string& receiveCodeKeyBytes()
{
    return secrets().get().receiveCodeKey;
}

std::optional<std::string> baseKeyConfigurationError()
{
    return secrets().get().baseKeyError;
}

std::optional<std::string> receiveCodeKeyConfigurationError()
{
    return secrets().get().receiveCodeKeyError;
}

std::optional<std::string> secretsConfigurationError()
{
    const auto& read = secrets().get();
    if (read.baseKeyError && read.receiveCodeKeyError) {
        return *read.baseKeyError + "; " + *read.receiveCodeKeyError;
    }
    // With at most one error left, this gives that one, or nullopt when neither is set.
    return read.baseKeyError ? read.baseKeyError : read.receiveCodeKeyError;
}
