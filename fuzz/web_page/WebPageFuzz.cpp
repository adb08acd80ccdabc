// A web page the in-app browser shows: any bytes as the page, laid out and drawn by the engine the
// web view's page process runs, its links and pictures resolved against the page's address, laid
// out first without its pictures and then again with every picture it asks for given (one pixel,
// what a background tiles), as the page process lays a page out again when its pictures arrive.
//
// Input: the page's bytes, whole.
// Properties: the laid-out page stays within its height and its text runs and link areas within
// their numbers; every run starts above the page's greatest height and says something; a link (of
// a run or an area) is an absolute address and never a script's.
#include "fuzz/support/FuzzCheck.hpp"
#include "fuzz/support/ScratchProcess.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/BitmapContext.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/HTMLDocument.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        fuzz::useScratchProcess();
        return true;
    }();
    (void)ready;
    const std::string_view input = fuzz::asText(data, size);

    static const auto pixel = UIImage::filled(UIColor(0.2, 0.4, 0.8, 1), {1, 1}, 1);
    bool arrived = false;
    HTMLPagePictures pictures;
    pictures.want = [](const URL&) {};
    pictures.picture = [&arrived](const URL&) { return arrived ? pixel : nullptr; };
    HTMLDocument page(input, URL::fromString("https://pages.example/docs/page.html"), std::move(pictures));
    page.layout({375, 700});
    arrived = true;
    const CGSize laidOut = page.layout({375, 700});
    fuzz::check(laidOut.height >= 0 && laidOut.height <= HTMLDocument::maxHeight, "the page's height is bounded", input);
    fuzz::check(page.textRuns().size() <= HTMLDocument::maxRuns, "the text runs are bounded", input);
    const auto isAddress = [](const URL& link) { return link.isAbsolute() && *link.scheme() != "javascript"; };
    for (const auto& run : page.textRuns()) {
        fuzz::check(!run.text.empty(), "a run says something", input);
        fuzz::check(run.frame.minY() < HTMLDocument::maxHeight, "a run starts on the page", input);
        if (const auto& link = run.link) {
            fuzz::check(isAddress(*link), "a link is an address", input);
        }
    }
    fuzz::check(page.linkAreas().size() <= HTMLDocument::maxLinkAreas, "the link areas are bounded", input);
    for (const auto& area : page.linkAreas()) {
        fuzz::check(isAddress(area.link), "a link is an address", input);
    }
    // Drawn as the screen shows its top, which is all of a long page that is drawn at once; at a
    // small scale to stay quick.
    BitmapContext canvas({375, 700}, 1);
    page.draw(canvas.context(), {0, 0, 375, 700});
    RunLoop::main().runUntilIdle();
    return 0;
}
