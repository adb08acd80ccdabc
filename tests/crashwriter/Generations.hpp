#pragma once
// What the crash writer puts in each store, shared by the writer and the tests that read its
// files back: every value of one write names the same generation number, so a reader can tell
// a whole generation from a mix of two, a cut-off value or a damaged file.
//
//     generationText(7)            "g7;g7;g7;..." (kRepeats units)
//     generationOfText(text)       7, or nothing when the text is not one whole generation
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace generations {

// Units per value: large enough that one write spans several blocks and SQLite pages.
inline constexpr int kRepeats = 1024;

// The user-defaults key, the keychain service and accounts, the peer's account.
inline constexpr const char* kDefaultsKey = "crash.state";
inline constexpr int kDefaultsPages = 12;
inline constexpr const char* kKeychainService = "crash.generation";
inline constexpr int kKeychainItems = 6;
inline constexpr const char* kPeerEmail = "crash@example.com";

inline std::string keychainAccount(int index)
{
    return "item-" + std::to_string(index);
}

inline std::string peerToken(std::int64_t generation)
{
    return "token-" + std::to_string(generation);
}

inline std::string generationText(std::int64_t generation)
{
    const std::string unit = "g" + std::to_string(generation) + ";";
    std::string text;
    text.reserve(unit.size() * kRepeats);
    for (int i = 0; i < kRepeats; ++i) {
        text += unit;
    }
    return text;
}

inline std::optional<std::int64_t> generationOfText(std::string_view text)
{
    if (text.size() < 3 || text.front() != 'g') {
        return std::nullopt;
    }
    std::int64_t generation = -1;
    const auto [end, failure] = std::from_chars(text.data() + 1, text.data() + text.size(), generation);
    if (failure != std::errc() || generation < 0 || end == text.data() + text.size() || *end != ';') {
        return std::nullopt;
    }
    if (text != generationText(generation)) {
        return std::nullopt;
    }
    return generation;
}

} // namespace generations
