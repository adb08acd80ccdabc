#pragma once
// The general pasteboard: one text shared by the apps of the device. Here it lives in memory,
// per process, and is forgotten by resetProcessState().
//
//     UIPasteboard::general().setString(code);   // an empty text replaces the contents too
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class UIPasteboard {
public:
    static UIPasteboard& general();

    // The text on the pasteboard; nothing when nothing was ever put there.
    std::optional<std::string> string() const;
    void setString(const std::string& text);
    bool hasStrings() const { return string().has_value(); }
    // Grows by one with every change of the contents.
    std::int64_t changeCount() const;

    // Every text put there since the last reset, oldest first.
    std::vector<std::string> callLog() const;

private:
    UIPasteboard() = default;
};
