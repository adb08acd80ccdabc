/*
 * Finds QR codes by turning the image into one grey byte per pixel and scanning that with zbar.
 * The scanner and picture are made anew for each call, so calls share no state here. Each QR
 * symbol becomes a feature with its text, when the bytes are valid UTF-8, and its bounds converted
 * from pixels to points.
 */
#include "platform/graphics/QRCodeDetector.hpp"

#include "platform/foundation/TextServices.hpp"

#include <zbar.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace graphics {

namespace {

// The picture as 8-bit luma (zbar's Y800), composed over white.
std::vector<unsigned char> lumaOverWhite(const UIImage& image)
{
    const auto& pixels = image.pixels();
    std::vector<unsigned char> luma(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = pixels[i];
        // Premultiplied: over white each channel gains what the alpha leaves uncovered.
        const unsigned uncovered = 255 - (p >> 24);
        // Half-transparent black, 0x80000000, leaves 127 uncovered, so each channel becomes 127,
        // while a fully transparent pixel becomes 255.
        const unsigned r = ((p >> 16) & 0xFF) + uncovered;
        const unsigned g = ((p >> 8) & 0xFF) + uncovered;
        const unsigned b = (p & 0xFF) + uncovered;
        // The weights add up to 1000 and the 500 rounds to nearest: opaque pure red gives (76245 +
        // 500) / 1000 = 76. The cap matters for pixels whose channels exceed their alpha.
        luma[i] = static_cast<unsigned char>(std::min(255u, (299 * r + 587 * g + 114 * b + 500) / 1000));
    }
    return luma;
}

CGRect boundsOf(const zbar::zbar_symbol_t* symbol, double scale)
{
    const unsigned corners = zbar::zbar_symbol_get_loc_size(symbol);
    // Without a location the extremes below would keep their starting values, so the result is an
    // empty rectangle.
    if (corners == 0) {
        return {};
    }
    int minX = std::numeric_limits<int>::max(), minY = minX;
    int maxX = std::numeric_limits<int>::min(), maxY = maxX;
    for (unsigned i = 0; i < corners; ++i) {
        const int x = zbar::zbar_symbol_get_loc_x(symbol, i), y = zbar::zbar_symbol_get_loc_y(symbol, i);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Both end pixels count, hence the 1: x from 30 to 89 at scale 3 gives an origin of 10 and a
    // width of 20 points.
    return {minX / scale, minY / scale, (maxX - minX + 1) / scale, (maxY - minY + 1) / scale};
}

} // namespace

std::optional<std::vector<QRCodeFeature>> detectQRCodes(const UIImage& image)
{
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> luma = lumaOverWhite(image);

    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    // ZBAR_NONE addresses every symbology, so this must come before QR codes are switched back on.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // Binary: zbar hands over the code's bytes as they are. Left to itself it guesses an
    // encoding for codes without ECI and reads UTF-8 Chinese as Shift JIS.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_BINARY, 1);

    zbar::zbar_image_t* picture = zbar::zbar_image_create();
    zbar::zbar_image_set_format(picture, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(picture, static_cast<unsigned>(image.pixelWidth()),
                              static_cast<unsigned>(image.pixelHeight()));
    // zbar neither copies nor frees these bytes, as there is no cleanup handler, so luma has to
    // outlive the picture.
    zbar::zbar_image_set_data(picture, luma.data(), luma.size(), nullptr);

    std::vector<QRCodeFeature> features;
    // Zero means nothing was found and a negative result means the scan failed; both give an empty
    // list.
    if (zbar::zbar_scan_image(scanner, picture) > 0) {
        for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(picture); symbol;
             symbol = zbar::zbar_symbol_next(symbol)) {
            if (zbar::zbar_symbol_get_type(symbol) != zbar::ZBAR_QRCODE) {
                continue;
            }
            // The length is passed explicitly because binary data may contain zero bytes.
            std::string bytes(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
            QRCodeFeature feature;
            // A code with other bytes is still reported, with its bounds but no message.
            if (text_services::isValidUTF8(bytes)) {
                feature.messageString = std::move(bytes);
            }
            feature.bounds = boundsOf(symbol, image.scale());
            features.push_back(std::move(feature));
        }
    }
    // The symbols belong to the picture, so it is destroyed only after their data has been copied
    // out.
    zbar::zbar_image_destroy(picture);
    zbar::zbar_image_scanner_destroy(scanner);
    return features;
}

} // namespace graphics
