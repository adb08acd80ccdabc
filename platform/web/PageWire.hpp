#pragma once
// What the app and its page process (vorlix-page, PageProcess.hpp) say to each other over the
// socket between them: length-prefixed frames, each a kind and a body of little-endian numbers,
// IEEE doubles and length-prefixed byte strings.
//
//     frame:  u32 body length, u8 kind, body
//
// The app sends a page (its HTML, address and viewport; answered by a layout), the pictures of
// the page as they arrive (their bytes as fetched, which the process decodes; no answer), a layout to a viewport (answered by a
// layout: after pictures, one for all that came before it) and a clip to draw at a scale
// (answered by its pixels). The process greets with `ready` once it can lay pages out, and tells
// what a page's layout will cost (`working`) before it answers the page.
//
// A layout request after pictures is answered without a new layout when none is needed: the
// pictures all went into boxes the page gave them (or the visit's processor time is spent,
// PageLimits.hpp). The answer then says so (`anew` false), carries no runs or links (the last
// layout's stand) and names the boxes drawn differently now, so that only the rows they touch
// are drawn again.
//
// Both sides read what the other wrote as outside input: every length, count, size and offset
// is checked against the bounds below before anything is taken from the bytes, and a frame
// that breaks one reads as nothing (never a crash, never a partial value).
#include "platform/foundation/Data.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/web/HTMLDocument.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace page_wire {

enum class Kind : std::uint8_t {
    // From the app.
    page = 1,    // PageRequest; answered by laidOut
    picture = 2, // Picture; no answer
    layout = 3,  // LayoutRequest; answered by laidOut
    draw = 4,    // DrawRequest; answered by drawn
    // From the page process.
    ready = 10,   // empty
    laidOut = 11, // LaidOut
    drawn = 12,   // Pixels
    working = 13, // Working: before the laidOut that answers a page (PageDeadline.hpp)
};

struct Frame {
    Kind kind = Kind::ready;
    std::string body;
};

inline constexpr std::size_t headerBytes = 5;
// One picture's bytes as the app fetched them (image_download::maxBytes, 8 MiB).
inline constexpr std::size_t maxPictureBytes = 8 * 1024 * 1024;
// One picture's address, which may hold the picture ("data:", up to 750 KiB of bytes), and all the
// pictures' addresses of one answer together (those past it are left out, as past maxWantedPictures).
inline constexpr std::size_t maxPictureAddressBytes = 1024 * 1024;
inline constexpr std::size_t maxPictureAddressesBytes = 8 * 1024 * 1024;
// The largest body each side reads: a request carries a page (at most 1 MiB) or one picture's
// bytes and its address; an answer a layout or a tile's pixels.
inline constexpr std::size_t maxRequestBytes = maxPictureBytes + maxPictureAddressBytes + 1024 * 1024;
inline constexpr std::size_t maxAnswerBytes = 16 * 1024 * 1024;

// Bounds of what an answer holds.
inline constexpr std::size_t maxTextBytes = 1024 * 1024;     // one run's text
inline constexpr std::size_t maxAddressBytes = 64 * 1024;    // one link's address
// What a link past maxAddressBytes (or not UTF-8) is carried as: an address nothing opens, so that
// a tap on it is refused in words (the app cannot open it), never passed over in silence.
inline constexpr const char* linkNotCarried = "about:invalid";
inline constexpr std::size_t maxFontNameBytes = 256;
inline constexpr std::size_t maxWantedPictures = 2000;
inline constexpr std::size_t maxRedrawnBoxes = 2000;
inline constexpr CGFloat maxCoordinate = 1e7; // any frame's edges, in points
// Pixels on a side of a tile (and at most UIImage::maxPixels in all), and the largest scale it is
// drawn at.
inline constexpr int maxPixelSide = 65536;
inline constexpr double maxScale = 8;

// ---- the app's requests ----

struct PageRequest {
    std::string html;
    std::optional<URL> address;
    CGSize viewport;
};

struct LayoutRequest {
    CGSize viewport;
};

struct DrawRequest {
    CGRect clip; // in the page
    double scale = 1;
};

// Premultiplied ARGB pixels (UIImage's), width × height of them at a scale.
struct Pixels {
    int width = 0;
    int height = 0;
    double scale = 1;
    std::vector<std::uint32_t> pixels;
};

// A picture of the page as the app fetched it: its bytes, which the page process decodes (the app
// decodes none of a page's pictures), at most maxPictureBytes.
struct Picture {
    URL address;
    Data bytes;
};

// ---- the page process's answers ----

// A page read and styled, before its first layout: what the layout will cost (its boxes,
// html_page::layoutWork), by which the app grants the layout its time (PageDeadline.hpp).
struct Working {
    std::uint32_t work = 0;
};


struct LaidOut {
    CGSize size;
    bool whole = true; // laid out as it is, not as its text (HTMLDocument::whole)
    // Whether the page was laid out for this answer; when not, runs and links are empty (those of
    // the last layout stand) and `redrawn` holds the boxes that look different since.
    bool anew = true;
    std::vector<CGRect> redrawn; // in the page; only when not anew
    std::vector<HTMLDocument::TextRun> runs;
    std::vector<HTMLDocument::LinkArea> links; // boxes inside links
    std::vector<URL> pictures; // the addresses the page wants, in the order the layout met them
    // Pictures the process has (sent, or written into the page) wait to be decoded: ask for a
    // layout, which decodes them (as many as its time allows) and shows them.
    bool picturesWaiting = false;
};

std::string encode(const PageRequest& request);
std::string encode(const LayoutRequest& request);
std::string encode(const DrawRequest& request);
std::string encode(const Picture& picture);
std::string encode(const LaidOut& laidOut);
std::string encode(const Pixels& pixels);
std::string encode(const Working& working);

std::optional<PageRequest> readPageRequest(std::string_view body);
std::optional<LayoutRequest> readLayoutRequest(std::string_view body);
std::optional<DrawRequest> readDrawRequest(std::string_view body);
std::optional<Picture> readPicture(std::string_view body);
std::optional<LaidOut> readLaidOut(std::string_view body);
std::optional<Pixels> readPixels(std::string_view body);
std::optional<Working> readWorking(std::string_view body);

// A frame's header and body as bytes to write.
std::string framed(Kind kind, std::string_view body);
// The header of a frame: its kind and body length, when the kind is one `fromApp` (or the page
// process) sends and the length within what that side may send.
std::optional<std::pair<Kind, std::size_t>> readHeader(std::string_view header, bool fromApp);

} // namespace page_wire
