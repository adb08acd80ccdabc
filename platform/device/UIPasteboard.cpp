/*
 * Holds one text, a change count and a list of writes in a state guarded by a mutex, and can work
 * with an attached clipboard. Reads prefer that clipboard; writes update the memory first and the
 * clipboard after. The attached functions are copied under the lock and called once it is
 * released, so they never run with the mutex held.
 */
#include "platform/device/UIPasteboard.hpp"

#include "platform/device/internal/StandInState.hpp"

namespace {

struct UIPasteboardFields {
    std::optional<std::string> text;
    std::int64_t changeCount = 0;
    std::vector<std::string> writes;
    UIPasteboard::SystemClipboard system;
};

using UIPasteboardState = StandInState<UIPasteboardFields>;

UIPasteboardState& uiPasteboardState()
{
    return UIPasteboardState::shared();
}

} // namespace

UIPasteboard& UIPasteboard::general()
{
    static UIPasteboard instance;
    return instance;
}

std::optional<std::string> UIPasteboard::string() const
{
    auto& s = uiPasteboardState();
    std::function<std::optional<std::string>()> read;
    {
        std::lock_guard lock(s.mutex);
        // An attached reader replaces the memory text altogether: when it returns nothing, so does
        // this method.
        if (!s.system.read) {
            return s.text;
        }
        read = s.system.read;
    }
    return read();
}

void UIPasteboard::setString(const std::string& text)
{
    auto& s = uiPasteboardState();
    std::function<void(const std::string&)> write;
    {
        std::lock_guard lock(s.mutex);
        s.text = text;
        // Counts writes made here, even of the same text; changes made to the attached clipboard
        // from elsewhere do not move it.
        ++s.changeCount;
        s.writes.push_back(text);
        write = s.system.write;
    }
    if (write) {
        write(text);
    }
}

void UIPasteboard::attachSystemClipboard(SystemClipboard clipboard)
{
    auto& s = uiPasteboardState();
    std::lock_guard lock(s.mutex);
    // Text already in memory is not written to the newly attached clipboard.
    s.system = std::move(clipboard);
}

std::int64_t UIPasteboard::changeCount() const
{
    auto& s = uiPasteboardState();
    std::lock_guard lock(s.mutex);
    return s.changeCount;
}

std::vector<std::string> UIPasteboard::callLog() const
{
    auto& s = uiPasteboardState();
    std::lock_guard lock(s.mutex);
    return s.writes;
}
