/*
 * Supplies the topic classes with time, account numbers and picture addresses, the last by
 * rewriting a JSON record in place.
 */
#include "devserver/service/SandboxState.hpp"

#include "devserver/service/SandboxSupport.hpp"
#include "platform/foundation/Clock.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>

namespace devserver {

std::int64_t appClockMilliseconds()
{
    // Floor rounds down before 1970 too, where a plain cast would round towards zero.
    return static_cast<std::int64_t>(std::floor(Clock::current().now() * 1000.0));
}

std::int64_t SandboxState::now() const
{
    // Without a set clock this reads the system clock directly, not Clock::current().
    if (clock) {
        return clock();
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t SandboxState::accountId(const std::string& email)
{
    return accounts.findOrAdd(email).id;
}

void SandboxState::addPictureAddresses(nlohmann::json& record) const
{
    if (record.is_structured()) {
        for (auto& value : record) {
            addPictureAddresses(value);
        }
        return;
    }
    if (!record.is_string()) {
        return;
    }
    const std::string& text = record.get_ref<const std::string&>();
    if (text.starts_with("/files/")) {
        record = pictureBase + text;
    } else if (text.starts_with("{")) {
        // Unparsable text yields a discarded value instead of an exception and stays unchanged. A
        // parsed object is written back compactly, even when it held no path.
        auto inner = nlohmann::json::parse(text, nullptr, false);
        if (inner.is_object()) {
            addPictureAddresses(inner);
            record = sandbox::dumped(inner);
        }
    }
}

} // namespace devserver
