#pragma once
// A web page laid out and drawn as a phone's browser shows a page whose scripts do not run: its
// HTML and CSS (its own <style> elements and style attributes, over the browser's stylesheet)
// laid out by litehtml, text set in the platform's fonts and measured by the measurer in use,
// drawn through a CGContext in points (a CSS pixel is a point). Pages are outside input: what is
// laid out is bounded first (internal/HTMLPageBounds.hpp), and the laid-out height is at most
// maxHeight. One thread only: the page process's (PageServer.hpp); the app shows pages through
// HTMLPageView, which has them laid out there.
//
//     HTMLDocument page(html, URL::fromString("https://example.com/a.html"), pictures);
//     page.layout({375, 700});
//     page.draw(context, visibleRect);
//     page.textRuns(); // what it says, in reading order
#include "platform/foundation/URL.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIColor.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CGContext;
class HTMLContainer;
class UIImage;
namespace litehtml {
class document;
}

// Where a page's pictures come from.
struct HTMLPagePictures {
    // The page wants the picture at this address (asked once per address and layout).
    std::function<void(const URL&)> want;
    // The picture when it is here, else nullptr (a placeholder holds an <img>'s place meanwhile).
    std::function<std::shared_ptr<UIImage>(const URL&)> picture;
};

class HTMLDocument {
public:
    // The tallest page laid out: a page of the most a page brings (internal/HTMLPageBounds.hpp,
    // 1 MiB) is at most about 3,000,000 points tall at a phone's width (one-word paragraphs; an
    // article of 1 MiB about 500,000); a page laid out taller is not whole.
    static constexpr CGFloat maxHeight = 4000000;

    // One line's worth of the text of one element: words of the same element on the same line.
    struct TextRun {
        std::string text;
        CGRect frame;              // in the page
        std::optional<URL> link;   // the address of the link it is part of
        std::optional<UIFont> font; // what it is set in
        UIColor color;             // and drawn in
    };

    // `address`: the page's own address, which its links and pictures are relative to.
    HTMLDocument(std::string_view html, std::optional<URL> address, HTMLPagePictures pictures = {});
    ~HTMLDocument();
    HTMLDocument(const HTMLDocument&) = delete;
    HTMLDocument& operator=(const HTMLDocument&) = delete;

    // Lays the page out to the viewport's width (its height is what media queries see); the
    // page's size, its height at most maxHeight.
    CGSize layout(CGSize viewport);
    CGSize size() const { return size_; }
    // Draws the part of the page inside `clip` (page coordinates) at the context's origin.
    void draw(CGContext& context, const CGRect& clip);

    // After layout: the text runs in reading order (at most maxRuns, those above maxHeight).
    // (An article of 1 MiB, its links and references runs of their own, holds about 40,000.)
    static constexpr std::size_t maxRuns = 60000;
    const std::vector<TextRun>& textRuns() const { return runs_; }
    // What laying the page out costs, in boxes (html_page::layoutWork of what is laid out: the
    // page, or its text), known once it is read and styled.
    double layoutWork() const { return work_; }
    // Whether the page was laid out as it is (within the bounds of internal/HTMLPageBounds.hpp,
    // and at most maxHeight tall), not as its text alone.
    bool whole() const { return whole_; }
    // After layout: the boxes inside links (pictures, blocks; not their text, which the runs
    // carry), in document order, so inner boxes after outer ones; at most maxLinkAreas.
    struct LinkArea {
        CGRect frame; // in the page
        URL link;
    };
    static constexpr std::size_t maxLinkAreas = 2000;
    const std::vector<LinkArea>& linkAreas() const { return linkAreas_; }

    // Where the pictures at these addresses (absolute, as `want` named them), here now, are
    // drawn on the page as last laid out: in the box of each <img> the page gave a width and a
    // height (no layout depends on the picture's size), over the whole page for a background.
    // needsLayout when one of them is an <img> that takes its size from its picture, or is found
    // in neither (a list's marker, say): only a new layout shows it as it is.
    struct PicturePlaces {
        std::vector<CGRect> boxes; // in the page
        bool needsLayout = false;
    };
    PicturePlaces placesOf(const std::set<std::string>& addresses) const;

private:
    void collectRuns();
    void collectLinkAreas();

    std::unique_ptr<HTMLContainer> container_;
    std::shared_ptr<litehtml::document> document_;
    CGSize size_;
    std::vector<TextRun> runs_;
    std::vector<LinkArea> linkAreas_;
    bool whole_ = true;
    double work_ = 0;
};
