// What the app reads of its page process's answers (platform/web/PageWire.hpp): the process
// lays out pages from outside, so whatever it says is outside input too; and the pictures the
// page process reads from the app, whose bytes any site chose, decoded as it decodes them
// (PagePictures.hpp: PNG, JPEG, GIF, WebP, SVG).
//
// Input: a leading byte chooses what the rest is read as: 'L' a layout's body, 'P' a drawing's
// pixels, 'W' what a page makes a page process report (a run's text, its box and an address
// from the bytes), 'I' a picture's frame from the app, 'T' the work a page's layout is told to
// cost, anything else a frame's header (from the page process). The corpus holds a picture of
// each format (fuzz/page_answer/seeds.py).
// Properties: nothing crashes; what reads writes back to bytes that read the same; a layout
// keeps within the bounds the page view relies on (its runs, link areas, pictures and boxes
// drawn again counted, every frame finite, every address absolute; runs and links only with a
// new layout, boxes drawn again only without); pixels are as many as their size says; whatever a
// page makes of its text, boxes and addresses, what the page process writes reads; a picture read
// writes back the same, and decodes (or not) within the page's pixels, as many as its size says.
#include "fuzz/support/FuzzCheck.hpp"
#include "fuzz/support/ScratchProcess.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/PagePictures.hpp"
#include "platform/web/PageWire.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool finite(const CGRect& rect)
{
    return std::isfinite(rect.minX()) && std::isfinite(rect.minY()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height()) && rect.width() >= 0 && rect.height() >= 0;
}

void readLayout(std::string_view body, std::string_view input)
{
    const auto laidOut = page_wire::readLaidOut(body);
    if (!laidOut) {
        return;
    }
    fuzz::check(laidOut->runs.size() <= HTMLDocument::maxRuns && laidOut->links.size() <= HTMLDocument::maxLinkAreas &&
                    laidOut->pictures.size() <= page_wire::maxWantedPictures &&
                    laidOut->redrawn.size() <= page_wire::maxRedrawnBoxes,
                "a layout's counts are bounded", input);
    fuzz::check(laidOut->anew ? laidOut->redrawn.empty() : laidOut->runs.empty() && laidOut->links.empty(),
                "boxes drawn again only without a new layout, runs and links only with one", input);
    for (const auto& box : laidOut->redrawn) {
        fuzz::check(finite(box), "a box drawn again is finite", input);
    }
    fuzz::check(std::isfinite(laidOut->size.width) && std::isfinite(laidOut->size.height) && laidOut->size.width >= 0 &&
                    laidOut->size.height >= 0,
                "a layout's size is a size", input);
    for (const auto& run : laidOut->runs) {
        fuzz::check(finite(run.frame), "a run's frame is finite", input);
        fuzz::check(!run.link || run.link->isAbsolute(), "a run's link is an address", input);
    }
    for (const auto& area : laidOut->links) {
        fuzz::check(finite(area.frame) && area.link.isAbsolute(), "a link area is a box and an address", input);
    }
    for (const auto& picture : laidOut->pictures) {
        fuzz::check(picture.isAbsolute(), "a picture is an address", input);
    }
    const auto again = page_wire::readLaidOut(page_wire::encode(*laidOut));
    fuzz::check(again && again->runs.size() == laidOut->runs.size() && again->links.size() == laidOut->links.size() &&
                    again->pictures == laidOut->pictures && again->size == laidOut->size &&
                    again->anew == laidOut->anew && again->redrawn == laidOut->redrawn,
                "a layout read writes back the same", input);
}

// A layout as a page process may make it from a page: the bytes as a run's text (in no
// particular encoding), a box from their first numbers (any double), and addresses grown from
// them (past the wire's bound when the bytes ask).
void writeLayout(std::string_view body, std::string_view input)
{
    double numbers[4] = {0, 0, 1, 1};
    std::memcpy(numbers, body.data(), std::min(sizeof numbers, body.size()));
    const std::size_t repeat = body.empty() ? 1 : 1 + static_cast<unsigned char>(body[0]) * 512;
    std::string grown;
    for (std::size_t i = 0; i < repeat && grown.size() <= page_wire::maxAddressBytes + 1; ++i) {
        grown.append(body);
    }
    page_wire::LaidOut laidOut;
    laidOut.size = {375, 700};
    HTMLDocument::TextRun run;
    run.text = std::string(body);
    run.frame = {numbers[0], numbers[1], numbers[2], numbers[3]};
    run.link = URL::fromString("https://pages.example/?" + grown);
    laidOut.runs.push_back(run);
    if (auto address = URL::fromString("data:," + grown)) {
        laidOut.links.push_back({run.frame, *address});
        laidOut.pictures.push_back(*address);
    }
    fuzz::check(page_wire::readLaidOut(page_wire::encode(laidOut)).has_value(),
                "what a page process writes reads", input);
}

void readPixels(std::string_view body, std::string_view input)
{
    const auto pixels = page_wire::readPixels(body);
    if (!pixels) {
        return;
    }
    fuzz::check(pixels->width > 0 && pixels->height > 0 &&
                    pixels->pixels.size() == static_cast<std::size_t>(pixels->width) * static_cast<std::size_t>(pixels->height),
                "pixels are as many as their size", input);
    fuzz::check(page_wire::encode(*pixels) == body, "pixels write back the same", input);
}

// A picture's frame from the app, decoded as the page process decodes it.
void readPicture(std::string_view body, std::string_view input)
{
    auto picture = page_wire::readPicture(body);
    if (!picture) {
        return;
    }
    fuzz::check(page_wire::encode(*picture) == body, "a picture writes back the same", input);
    PagePictures pictures;
    const std::string address = picture->address.absoluteString();
    pictures.arrive(address, std::move(picture->bytes));
    pictures.decodeWhile([] { return true; });
    if (const auto image = pictures.picture(address)) {
        const auto pixels = static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight());
        fuzz::check(pixels > 0 && pixels <= UIImage::maxPixels && image->pixels().size() == pixels &&
                        pictures.pixelsLeft() == PagePictures::pagePixels - pixels,
                    "a picture decodes within its bounds", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        fuzz::useScratchProcess();
        return true;
    }();
    (void)ready;
    const std::string_view input = fuzz::asText(data, size);
    if (input.empty()) {
        return 0;
    }
    const std::string_view body = input.substr(1);
    switch (input[0]) {
    case 'L':
        readLayout(body, input);
        break;
    case 'P':
        readPixels(body, input);
        break;
    case 'W':
        writeLayout(body, input);
        break;
    case 'I':
        readPicture(body, input);
        break;
    case 'T':
        // What a page's layout costs, told before its answer.
        if (const auto working = page_wire::readWorking(body)) {
            fuzz::check(page_wire::encode(*working) == body, "a layout's work writes back the same", input);
        }
        break;
    default:
        if (const auto header = page_wire::readHeader(body, false)) {
            fuzz::check(header->second <= page_wire::maxAnswerBytes, "an answer's length is bounded", input);
        }
    }
    return 0;
}
