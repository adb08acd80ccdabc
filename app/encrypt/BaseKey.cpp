/*
 * Settles the base key on first use, from the environment or the compiled-in bytes, and keeps the
 * outcome as process state. basekey() and baseKeyConfigurationError() read the same record, so the
 * key and its error agree.
 */
#include "app/encrypt/BaseKey.hpp"

#include "platform/foundation/ProcessState.hpp"

#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

constexpr const char* kVariable = "VORLIX_BASEKEY";
constexpr std::size_t kKeyLength = 24;

// The key shared with our server. Arbitrary bytes, not text.
const Data& compiledBaseKey()
{
    static const Data key{0x68, 0x96, 0xd7, 0x7e, 0xa2, 0x48, 0xe8, 0x8d, 0xa8, 0x66, 0x25, 0x09,
                          0x6a, 0x66, 0xa4, 0x12, 0xb1, 0xf3, 0x00, 0x8d, 0x6a, 0xce, 0xe8, 0xbc};
    return key;
}

// Exactly one of the two is filled: a usable key has no error, a refused one leaves no bytes.
struct BaseKeyConfiguration {
    Data key;                         // empty when refused
    std::optional<std::string> error; // why it was refused
};

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::shared_ptr<BaseKeyConfiguration> readConfiguration()
{
    auto configuration = std::make_shared<BaseKeyConfiguration>();
    const char* value = std::getenv(kVariable);
    // Only an unset variable selects the compiled-in key. One set to an empty text goes on and is
    // refused for holding 0 characters.
    if (value == nullptr) {
        configuration->key = compiledBaseKey();
        return configuration;
    }
    // The message names the fault but never echoes the value: it is a key.
    const std::string_view text(value);
    const std::string expected = std::string(kVariable) + " must hold exactly 48 hexadecimal digits (24 bytes)";
    if (text.size() != 2 * kKeyLength) {
        configuration->error = expected + "; it holds " + std::to_string(text.size()) + " characters";
        return configuration;
    }
    // Filled apart from the record, so a bad digit halfway leaves no partial key behind.
    Data key;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigitValue(text[i]);
        const int low = hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            // Counts from 1 for the reader: with i at 4 and a bad second digit, character 6 is
            // named.
            const std::size_t position = (high < 0 ? i : i + 1) + 1;
            configuration->error = expected + "; character " + std::to_string(position) + " is not one";
            return configuration;
        }
        key.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    configuration->key = std::move(key);
    return configuration;
}

ProcessGlobal<BaseKeyConfiguration>& configuration()
{
    static ProcessGlobal<BaseKeyConfiguration> global(readConfiguration);
    return global;
}

} // namespace

const Data& basekey()
{
    return configuration().get().key;
}

std::optional<std::string> baseKeyConfigurationError()
{
    return configuration().get().error;
}
