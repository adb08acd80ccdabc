#include "platform/graphics/QRCodeGenerator.hpp"

#include <qrencode.h>

#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

namespace graphics {

namespace {

constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t white = 0xFFFFFFFFu;

// libqrencode keeps shared Reed-Solomon tables; one encoding at a time keeps it safe to call
// from any thread whatever the library's own build does.
std::mutex& encoderMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::shared_ptr<UIImage> qrCodeImage(const Data& message)
{
    if (message.empty() || message.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return nullptr;
    }
    QRcode* code = nullptr;
    {
        std::lock_guard lock(encoderMutex());
        // Version 0: the smallest that holds the data. The data goes in one 8-bit segment.
        code = QRcode_encodeData(static_cast<int>(message.size()), message.data(), 0, QR_ECLEVEL_M);
    }
    if (!code) {
        return nullptr; // too long for any version (ERANGE), or out of memory
    }
    const int modules = code->width;
    const int side = modules + 2 * qrQuietZoneModules;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), white);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // Bit 0 of each module byte is its colour (1 = dark); the other bits describe its role.
            if (code->data[y * modules + x] & 1) {
                pixels[static_cast<std::size_t>(y + qrQuietZoneModules) * side + (x + qrQuietZoneModules)] = black;
            }
        }
    }
    QRcode_free(code);
    return make<UIImage>(side, side, 1.0, std::move(pixels));
}

std::shared_ptr<UIImage> qrCodeImage(std::string_view text)
{
    return qrCodeImage(dataFromString(text));
}

} // namespace graphics
