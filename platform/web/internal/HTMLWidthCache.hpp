#pragma once
// The widths of texts set in a page's fonts, as the measurer in use gave them, kept for the
// thread a page is laid out on (the page process's one): litehtml measures every word of a page
// in the font it is set in, and most words repeat, on the page and from one page to the next (a
// 1 MiB article holds some 150,000 words and a few thousand different ones). A measure is known
// by its font's face and size and its text; another measurer (a test's) starts anew. At most
// maxBytes of texts are kept: past them the cache starts anew, so a page of ever new words costs
// what it did without it.
#include "platform/ui/core/Geometry.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct HTMLMeasuredText {
    int width = 0;        // whole points, rounded up
    CGFloat baseline = 0; // below the top of its line (text of a fallback font sits lower)
};

class HTMLWidthCache {
public:
    static constexpr std::size_t maxBytes = 16 * 1024 * 1024;

    // The cache of the calling thread.
    static HTMLWidthCache& ofThisThread();

    // The text's measure in the font known by `font` under `measurer`, from `measure` the first time.
    HTMLMeasuredText measured(const void* measurer, std::string_view font, std::string_view text,
                              const std::function<HTMLMeasuredText()>& measure);

private:
    std::unordered_map<std::string, HTMLMeasuredText> known_; // by font, a NUL, and text
    std::string key_;                                         // the one looked up, reused
    const void* measurer_ = nullptr;
    std::size_t bytes_ = 0;
};
