#pragma once
// The general pasteboard: one text shared by the apps of the device. Here it lives in memory,
// per process, and is forgotten by resetProcessState(), unless a desktop clipboard is attached:
// then the text is read from and written to that clipboard (the memory copy and the log still
// follow every write).
//
//     UIPasteboard::general().setString(code);   // an empty text replaces the contents too
#include <cstdint>
#include <functional>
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

    // The desktop's clipboard, read and written on the main thread. Detach it with empty
    // functions; resetProcessState() detaches it too.
    struct SystemClipboard {
        std::function<std::optional<std::string>()> read;
        std::function<void(const std::string&)> write;
    };
    void attachSystemClipboard(SystemClipboard clipboard);

private:
    UIPasteboard() = default;
};
