#include "platform/web/PageWire.hpp"

#include "platform/foundation/TextServices.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/text/UIFont.hpp"
#include "platform/web/internal/HTMLContainer.hpp"
#include "platform/web/internal/HTMLPageBounds.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace page_wire {

static_assert(html_page::maxBytes + 64 * 1024 <= maxRequestBytes, "a page request carries the most a page is read to");

namespace {

class Writer {
public:
    void u8(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void u32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            u8(static_cast<std::uint8_t>(value >> shift));
        }
    }
    void f64(double value)
    {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    void text(std::string_view value)
    {
        u32(static_cast<std::uint32_t>(value.size()));
        bytes_.append(value);
    }
    void data(const Data& value) { text({reinterpret_cast<const char*>(value.data()), value.size()}); }
    // Text as the reader takes it: UTF-8 (each ill-formed sequence U+FFFD), at most `limit` bytes
    // (cut before a character that would not be whole).
    void readableText(std::string_view value, std::size_t limit)
    {
        std::string valid = text_services::validUTF8(value);
        if (valid.size() > limit) {
            std::size_t cut = limit;
            while (cut > 0 && (static_cast<unsigned char>(valid[cut]) & 0xC0) == 0x80) {
                --cut; // a continuation byte: the character starts before
            }
            valid.resize(cut);
        }
        text(valid);
    }
    void size(CGSize value)
    {
        f64(value.width);
        f64(value.height);
    }
    void rect(const CGRect& value)
    {
        f64(value.minX());
        f64(value.minY());
        f64(value.width());
        f64(value.height());
    }
    void pixels(const Pixels& value)
    {
        u32(static_cast<std::uint32_t>(value.width));
        u32(static_cast<std::uint32_t>(value.height));
        f64(value.scale);
        const std::size_t count = value.pixels.size();
        u32(static_cast<std::uint32_t>(count));
        const std::size_t at = bytes_.size();
        bytes_.resize(at + count * 4);
        if constexpr (std::endian::native == std::endian::little) {
            if (count > 0) {
                std::memcpy(bytes_.data() + at, value.pixels.data(), count * 4);
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                for (std::size_t b = 0; b < 4; ++b) {
                    bytes_[at + i * 4 + b] = static_cast<char>(value.pixels[i] >> (8 * b));
                }
            }
        }
    }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads what a Writer wrote; any read past the end, or of a value outside its bound, fails the
// reader for good, and every value read after that is zero or empty.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    bool ok() const { return ok_; }
    // Whether every byte was read and nothing failed.
    bool done() const { return ok_ && rest_.empty(); }
    bool fail()
    {
        ok_ = false;
        return false;
    }

    std::uint8_t u8()
    {
        if (!ok_ || rest_.empty()) {
            fail();
            return 0;
        }
        const auto value = static_cast<std::uint8_t>(rest_[0]);
        rest_.remove_prefix(1);
        return value;
    }
    std::uint32_t u32()
    {
        if (!ok_ || rest_.size() < 4) {
            fail();
            return 0;
        }
        std::uint32_t value = 0;
        for (int b = 0; b < 4; ++b) {
            value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(rest_[static_cast<std::size_t>(b)])) << (8 * b);
        }
        rest_.remove_prefix(4);
        return value;
    }
    // A count of at most `limit`.
    std::size_t count(std::size_t limit)
    {
        const std::uint32_t value = u32();
        if (value > limit) {
            fail();
            return 0;
        }
        return value;
    }
    bool flag()
    {
        const std::uint8_t value = u8();
        if (value > 1) {
            fail();
        }
        return value == 1;
    }
    // A finite number within [low, high].
    double f64(double low, double high)
    {
        const std::uint64_t lowBits = u32();
        const std::uint64_t bits = lowBits | (static_cast<std::uint64_t>(u32()) << 32);
        const double value = std::bit_cast<double>(bits);
        if (!std::isfinite(value) || value < low || value > high) {
            fail();
            return 0;
        }
        return value;
    }
    // UTF-8 text of at most `limit` bytes.
    std::string text(std::size_t limit)
    {
        const std::size_t length = count(limit);
        if (!ok_ || rest_.size() < length) {
            fail();
            return {};
        }
        std::string value(rest_.substr(0, length));
        rest_.remove_prefix(length);
        if (!text_services::isValidUTF8(value)) {
            fail();
            return {};
        }
        return value;
    }
    // Bytes of any kind, at most `limit` of them.
    Data data(std::size_t limit)
    {
        const std::size_t length = count(limit);
        if (!ok_ || rest_.size() < length) {
            fail();
            return {};
        }
        Data value(rest_.begin(), rest_.begin() + static_cast<std::ptrdiff_t>(length));
        rest_.remove_prefix(length);
        return value;
    }
    CGSize size(CGFloat high)
    {
        const CGFloat width = f64(0, high);
        return {width, f64(0, high)};
    }
    CGRect rect()
    {
        const CGFloat x = f64(-maxCoordinate, maxCoordinate);
        const CGFloat y = f64(-maxCoordinate, maxCoordinate);
        const CGFloat width = f64(0, maxCoordinate);
        return {x, y, width, f64(0, maxCoordinate)};
    }
    // An absolute address of at most `limit` bytes.
    std::optional<URL> address(std::size_t limit = maxAddressBytes)
    {
        const std::string written = text(limit);
        auto url = ok_ ? URL::fromString(written) : std::nullopt;
        if (!url || !url->isAbsolute()) {
            fail();
        }
        return url;
    }
    Pixels pixels()
    {
        Pixels value;
        value.width = static_cast<int>(count(maxPixelSide));
        value.height = static_cast<int>(count(maxPixelSide));
        value.scale = f64(1.0 / 64, maxScale);
        const std::size_t wanted = static_cast<std::size_t>(value.width) * static_cast<std::size_t>(value.height);
        if (count(wanted) != wanted || wanted == 0 || wanted > UIImage::maxPixels || !ok_ ||
            rest_.size() < wanted * 4) {
            fail();
            return {};
        }
        value.pixels.resize(wanted);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(value.pixels.data(), rest_.data(), wanted * 4);
        } else {
            for (std::size_t i = 0; i < wanted; ++i) {
                for (std::size_t b = 0; b < 4; ++b) {
                    value.pixels[i] |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(rest_[i * 4 + b])) << (8 * b);
                }
            }
        }
        rest_.remove_prefix(wanted * 4);
        return value;
    }

private:
    std::string_view rest_;
    bool ok_ = true;
};

template <typename T>
std::optional<T> whenDone(const Reader& reader, T value)
{
    if (!reader.done()) {
        return std::nullopt;
    }
    return value;
}

// A viewport or a page: as wide as a screen may be, as tall as a page may be.
constexpr CGFloat maxExtent = 2 * HTMLDocument::maxHeight;

// Whether an address goes over the wire as it is: within its bound, as UTF-8.
bool readable(const URL& address, std::size_t limit = maxAddressBytes)
{
    const std::string written = address.absoluteString();
    return written.size() <= limit && text_services::isValidUTF8(written);
}

// A link's address as the wire carries it: itself, or linkNotCarried past the wire's bound.
std::string carried(const URL& link)
{
    return readable(link) ? link.absoluteString() : std::string(linkNotCarried);
}

// Whether a box goes over the wire as it is: within the coordinates any page is drawn at.
bool readable(const CGRect& frame)
{
    const auto within = [](CGFloat value, CGFloat low) { return std::isfinite(value) && value >= low && value <= maxCoordinate; };
    return within(frame.minX(), -maxCoordinate) && within(frame.minY(), -maxCoordinate) &&
           within(frame.width(), 0) && within(frame.height(), 0);
}

} // namespace

std::string encode(const PageRequest& request)
{
    Writer out;
    out.readableText(request.html, maxRequestBytes);
    out.u8(request.address ? 1 : 0);
    if (request.address) {
        out.text(request.address->absoluteString());
    }
    out.size(request.viewport);
    return out.take();
}

std::string encode(const LayoutRequest& request)
{
    Writer out;
    out.size(request.viewport);
    return out.take();
}

std::string encode(const DrawRequest& request)
{
    Writer out;
    out.rect(request.clip);
    out.f64(request.scale);
    return out.take();
}

std::string encode(const Picture& picture)
{
    Writer out;
    out.text(picture.address.absoluteString());
    out.data(picture.bytes);
    return out.take();
}

std::string encode(const Pixels& pixels)
{
    Writer out;
    out.pixels(pixels);
    return out.take();
}

std::string encode(const LaidOut& laidOut)
{
    // What the page process writes is what the app reads from a sound one: text as UTF-8 within
    // its bound, a picture whose address is past the wire's bound left out, a link past it
    // carried as linkNotCarried, and a run or link box placed past any page's coordinates (a
    // page's style can put one there) left out.
    Writer out;
    out.size(laidOut.size);
    out.u8(laidOut.whole ? 1 : 0);
    out.u8(laidOut.anew ? 1 : 0);
    out.u8(laidOut.picturesWaiting ? 1 : 0);
    // A box far off is in no row the page is drawn in: nothing to draw again there.
    const auto redrawn = std::count_if(laidOut.redrawn.begin(), laidOut.redrawn.end(),
                                       [](const CGRect& box) { return readable(box); });
    out.u32(static_cast<std::uint32_t>(redrawn));
    for (const auto& box : laidOut.redrawn) {
        if (readable(box)) {
            out.rect(box);
        }
    }
    const auto runs = std::count_if(laidOut.runs.begin(), laidOut.runs.end(),
                                    [](const auto& run) { return readable(run.frame); });
    out.u32(static_cast<std::uint32_t>(runs));
    for (const auto& run : laidOut.runs) {
        if (!readable(run.frame)) {
            continue;
        }
        out.readableText(run.text, maxTextBytes);
        out.rect(run.frame);
        out.u8(run.link ? 1 : 0);
        if (run.link) {
            out.text(carried(*run.link));
        }
        out.text(run.font ? run.font->fontName() : "");
        out.f64(run.font ? run.font->pointSize() : 0);
        out.f64(run.color.redComponent());
        out.f64(run.color.greenComponent());
        out.f64(run.color.blueComponent());
        out.f64(run.color.alphaComponent());
    }
    const auto shownLink = [](const HTMLDocument::LinkArea& area) { return readable(area.frame); };
    const auto links = std::count_if(laidOut.links.begin(), laidOut.links.end(), shownLink);
    out.u32(static_cast<std::uint32_t>(links));
    for (const auto& area : laidOut.links) {
        if (shownLink(area)) {
            out.rect(area.frame);
            out.text(carried(area.link));
        }
    }
    // The pictures' addresses, in order, as long as they stay within their bounds together.
    std::vector<std::string> pictures;
    std::size_t pictureBytes = 0;
    for (const auto& address : laidOut.pictures) {
        if (readable(address, maxPictureAddressBytes)) {
            std::string written = address.absoluteString();
            pictureBytes += written.size();
            if (pictureBytes > maxPictureAddressesBytes) {
                break;
            }
            pictures.push_back(std::move(written));
        }
    }
    out.u32(static_cast<std::uint32_t>(pictures.size()));
    for (const auto& address : pictures) {
        out.text(address);
    }
    return out.take();
}

std::optional<PageRequest> readPageRequest(std::string_view body)
{
    Reader in(body);
    PageRequest request;
    request.html = in.text(maxRequestBytes);
    if (in.flag()) {
        request.address = in.address();
    }
    request.viewport = in.size(maxExtent);
    return whenDone(in, std::move(request));
}

std::optional<LayoutRequest> readLayoutRequest(std::string_view body)
{
    Reader in(body);
    LayoutRequest request{in.size(maxExtent)};
    return whenDone(in, request);
}

std::optional<DrawRequest> readDrawRequest(std::string_view body)
{
    Reader in(body);
    DrawRequest request;
    request.clip = in.rect();
    request.scale = in.f64(1.0 / 64, maxScale);
    return whenDone(in, request);
}

std::optional<Picture> readPicture(std::string_view body)
{
    Reader in(body);
    auto address = in.address(maxPictureAddressBytes);
    Data bytes = in.data(maxPictureBytes);
    if (!address) {
        return std::nullopt;
    }
    return whenDone(in, Picture{std::move(*address), std::move(bytes)});
}

std::string encode(const Working& working)
{
    Writer out;
    out.u32(working.work);
    return out.take();
}

std::optional<Working> readWorking(std::string_view body)
{
    Reader in(body);
    Working working{in.u32()};
    return whenDone(in, working);
}

std::optional<Pixels> readPixels(std::string_view body)
{
    Reader in(body);
    Pixels pixels = in.pixels();
    return whenDone(in, std::move(pixels));
}

std::optional<LaidOut> readLaidOut(std::string_view body)
{
    Reader in(body);
    LaidOut laidOut;
    laidOut.size = in.size(maxExtent);
    laidOut.whole = in.flag();
    laidOut.anew = in.flag();
    laidOut.picturesWaiting = in.flag();
    // Boxes drawn again only without a new layout, which says nothing of runs or links.
    const std::size_t redrawn = in.count(laidOut.anew ? 0 : maxRedrawnBoxes);
    for (std::size_t i = 0; i < redrawn && in.ok(); ++i) {
        laidOut.redrawn.push_back(in.rect());
    }
    const std::size_t runs = in.count(laidOut.anew ? HTMLDocument::maxRuns : 0);
    for (std::size_t i = 0; i < runs && in.ok(); ++i) {
        HTMLDocument::TextRun run;
        run.text = in.text(maxTextBytes);
        run.frame = in.rect();
        if (in.flag()) {
            run.link = in.address();
        }
        const std::string fontName = in.text(maxFontNameBytes);
        const CGFloat fontSize = in.f64(0, HTMLContainer::maxFontSize);
        if (!fontName.empty()) {
            run.font = UIFont::font(fontName, fontSize);
            if (!run.font || fontSize <= 0) {
                in.fail();
            }
        }
        const double red = in.f64(0, 1);
        const double green = in.f64(0, 1);
        const double blue = in.f64(0, 1);
        run.color = UIColor(red, green, blue, in.f64(0, 1));
        laidOut.runs.push_back(std::move(run));
    }
    const std::size_t links = in.count(laidOut.anew ? HTMLDocument::maxLinkAreas : 0);
    for (std::size_t i = 0; i < links && in.ok(); ++i) {
        const CGRect frame = in.rect();
        if (auto link = in.address()) {
            laidOut.links.push_back({frame, std::move(*link)});
        }
    }
    // The pictures' addresses: within their bound together, each once (as the process writes
    // them), so that what the app keeps of them is bounded by what one answer may carry.
    const std::size_t pictures = in.count(maxWantedPictures);
    std::size_t pictureBytes = 0;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < pictures && in.ok(); ++i) {
        if (auto address = in.address(maxPictureAddressBytes)) {
            std::string written = address->absoluteString();
            pictureBytes += written.size();
            if (pictureBytes > maxPictureAddressesBytes || !seen.insert(std::move(written)).second) {
                in.fail();
                break;
            }
            laidOut.pictures.push_back(std::move(*address));
        }
    }
    return whenDone(in, std::move(laidOut));
}

std::string framed(Kind kind, std::string_view body)
{
    Writer out;
    out.u32(static_cast<std::uint32_t>(body.size()));
    out.u8(static_cast<std::uint8_t>(kind));
    std::string bytes = out.take();
    bytes.append(body);
    return bytes;
}

std::optional<std::pair<Kind, std::size_t>> readHeader(std::string_view header, bool fromApp)
{
    Reader in(header);
    const std::size_t length = in.count(fromApp ? maxRequestBytes : maxAnswerBytes);
    const auto kind = static_cast<Kind>(in.u8());
    if (!in.done()) {
        return std::nullopt;
    }
    const bool known = fromApp ? (kind == Kind::page || kind == Kind::picture || kind == Kind::layout ||
                                  kind == Kind::draw)
                               : (kind == Kind::ready || kind == Kind::laidOut || kind == Kind::drawn ||
                                  kind == Kind::working);
    if (!known) {
        return std::nullopt;
    }
    return std::pair{kind, length};
}

} // namespace page_wire
