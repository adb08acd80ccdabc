/*
 * Creates random identifiers and writes them as text. The default constructor draws 16 bytes
 * through one process-wide source, guarded by a mutex, and then overwrites the version and variant
 * bits. That source is either a function set by tests or the system's generator, and a
 * process-state reset returns it to the latter.
 */
#include "platform/foundation/UUID.hpp"

#include "platform/foundation/ProcessState.hpp"

#include <mutex>
#include <random>
#include <sys/random.h>

namespace {

struct Source {
    std::mutex mutex;
    std::function<UUID::Bytes()> custom;
};

Source& source()
{
    // Built once, at first use, and never deleted, so the mutex outlives other static objects. The
    // reset hook may therefore keep the plain pointer.
    static Source* instance = [] {
        auto* s = new Source;
        onResetProcessState([s] {
            std::lock_guard lock(s->mutex);
            s->custom = nullptr;
        });
        return s;
    }();
    return *instance;
}

UUID::Bytes systemRandom()
{
    UUID::Bytes bytes{};
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The call may deliver fewer bytes than asked, so the loop continues from `done`.
        ssize_t n = ::getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (n <= 0) {
            // No kernel entropy call: fall back to the library's random device.
            std::random_device device;
            // Fills all 16 bytes again, including those already received.
            for (auto& b : bytes) {
                b = static_cast<std::uint8_t>(device());
            }
            return bytes;
        }
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

UUID::Bytes randomBytes()
{
    auto& s = source();
    std::lock_guard lock(s.mutex);
    // The custom function runs with the mutex held, so it must not create a random UUID or set the
    // source itself.
    return s.custom ? s.custom() : systemRandom();
}

} // namespace

UUID::UUID() : bytes_(randomBytes())
{
    // Replaces the high four bits and keeps the low four: 0xAB becomes 0x4B.
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0f) | 0x40); // version 4
    // Replaces the top two bits, so 0xFF becomes 0xBF.
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3f) | 0x80); // RFC 4122 variant
}

std::string UUID::uuidString() const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits: 32 digits and 4
        // hyphens fill the 36 reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += digits[bytes_[i] >> 4];
        text += digits[bytes_[i] & 0x0f];
    }
    return text;
}

void UUID::setRandomSourceForTesting(std::function<Bytes()> custom)
{
    auto& s = source();
    std::lock_guard lock(s.mutex);
    s.custom = std::move(custom);
}
