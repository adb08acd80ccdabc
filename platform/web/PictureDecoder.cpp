/*
 * Picks a decoder by the bytes a picture begins with, not by its address or a declared type.
 * decode asks formatOf first, then hands the same bytes and pixel limit to UIImage or to a
 * picture_formats function, so bytes that match no format reach no decoder.
 */
#include "platform/web/PictureDecoder.hpp"

#include "platform/ui/core/UIImage.hpp"
#include "platform/web/internal/PictureFormats.hpp"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace picture_decoder {

namespace {

bool startsWith(const Data& bytes, std::string_view prefix, std::size_t at = 0)
{
    // The length is compared first, so that std::equal stays within short input: "WEBP" at 8 needs
    // at least 12 bytes.
    return bytes.size() >= at + prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// Markup (after a byte order mark and blanks) that names an <svg> element near its start.
bool isSVG(const Data& bytes)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 4096));
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone leaves `first` at npos, which must be ruled out before it is used as an
    // index.
    return first != std::string_view::npos && text[first] == '<' && text.find("<svg") != std::string_view::npos;
}

} // namespace

std::optional<Format> formatOf(const Data& bytes)
{
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n")) {
        return Format::png;
    }
    if (startsWith(bytes, "\xFF\xD8\xFF")) {
        return Format::jpeg;
    }
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) {
        return Format::gif;
    }
    // RIFF also holds other kinds of file, such as WAV, so the name at byte 8 decides.
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8)) {
        return Format::webp;
    }
    if (isSVG(bytes)) {
        return Format::svg;
    }
    return std::nullopt;
}

std::shared_ptr<UIImage> decode(const Data& bytes, std::size_t maxPixels)
{
    const auto format = formatOf(bytes);
    if (!format) {
        return nullptr;
    }
    switch (*format) {
    case Format::png:
    case Format::jpeg: return UIImage::fromData(bytes, 1, maxPixels);
    case Format::gif: return picture_formats::decodeGIF(bytes, maxPixels);
    case Format::webp: return picture_formats::decodeWebP(bytes, maxPixels);
    case Format::svg: return picture_formats::decodeSVG(bytes, maxPixels);
    }
    return nullptr;
}

} // namespace picture_decoder
