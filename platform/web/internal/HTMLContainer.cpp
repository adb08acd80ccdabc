/*
 * Gives litehtml what it needs from the platform to lay out and draw a page: fonts and text
 * widths, picture sizes, colours, borders, backgrounds and clips. create_font comes first; the
 * handle it returns comes back in text_width and draw_text, which share one cached measurement so
 * that a drawn run matches its measured box. Picture references are resolved against the declared
 * base or the page's address, asked for through one callback and looked up through another. While
 * drawing, clips nest as saved graphics states, and endDrawing unwinds those left open.
 */
#include "platform/web/internal/HTMLContainer.hpp"

#include "platform/foundation/TextServices.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/text/TextDrawing.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "platform/web/internal/HTMLStyleSheet.hpp"
#include "platform/web/internal/HTMLTableSpans.hpp"
#include "platform/web/internal/HTMLWidthCache.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

UIColor colorOf(const litehtml::web_color& color)
{
    return HTMLContainer::colorFor(color);
}

bool sameColor(const litehtml::web_color& a, const litehtml::web_color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

CGRect rectOf(const litehtml::position& pos)
{
    return CGRect(pos.x, pos.y, pos.width, pos.height);
}

// The app's face for a CSS font: its family list, weight and style.
UIFont faceFor(const std::string& families, int weight, bool italic, CGFloat size)
{
    // The list is only searched for "pingfang" in any letter case, so its place among the families
    // makes no difference; without it the face is a Roboto one.
    std::string lower = families;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool pingFang = lower.find("pingfang") != std::string::npos;
    // PingFang has no italic: its italic is Roboto's, which sets Chinese slanted by fallback.
    std::string name;
    // Weights fall into three bands: upright, 700 gives Roboto-Bold, 500 Roboto-Medium and 400
    // Roboto-Regular. With PingFang both upper bands give PingFangSC-Medium.
    if (weight >= 600) {
        name = italic ? "Roboto-BoldItalic" : pingFang ? "PingFangSC-Medium" : "Roboto-Bold";
    } else if (weight >= 500) {
        name = italic ? "Roboto-MediumItalic" : pingFang ? "PingFangSC-Medium" : "Roboto-Medium";
    } else {
        name = italic ? "Roboto-Italic" : pingFang ? "PingFangSC-Regular" : "Roboto-Regular";
    }
    return UIFont::font(name, size).value_or(UIFont::systemFont(size));
}

} // namespace

UIColor HTMLContainer::colorFor(const litehtml::web_color& color)
{
    return UIColor(color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

HTMLContainer::HTMLContainer(std::optional<URL> baseURL, Pictures pictures)
    : pageURL_(std::move(baseURL)), pictures_(std::move(pictures))
{
}

// Tries the declared base first, then the page's address. With neither, only an absolute reference
// resolves: "a.png" gives nothing, because there is no address to complete it.
std::optional<URL> HTMLContainer::resolve(const std::string& reference) const
{
    std::string trimmed = reference;
    litehtml::trim(trimmed);
    if (baseURL_) {
        return URL::fromString(trimmed, *baseURL_);
    }
    if (pageURL_) {
        return URL::fromString(trimmed, *pageURL_);
    }
    auto absolute = URL::fromString(trimmed);
    return absolute && absolute->isAbsolute() ? absolute : std::nullopt;
}

void HTMLContainer::set_base_url(const litehtml::tchar_t* base_url)
{
    if (base_url && *base_url) {
        // Resolved before it is stored, so a relative base is completed by the page's address, or
        // by an earlier base if one was set. A base that does not resolve leaves the former one in
        // place.
        if (auto base = resolve(base_url)) {
            baseURL_ = std::move(base);
        }
    }
}

// ---- text ----

litehtml::uint_ptr HTMLContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm)
{
    // Sizes a page may ask for are kept to what a screen can show.
    const CGFloat points = std::clamp(size, minFontSize, maxFontSize);
    auto font = std::make_unique<Font>(Font{faceFor(faceName ? faceName : "", weight,
                                                    italic == litehtml::fontStyleItalic, points),
                                            decoration, {}, {}});
    auto& metrics = font->metrics;
    // Both parts are rounded up to whole numbers so that the line has room for the glyphs. The
    // descender is negative below the baseline, hence the sign: an ascender of 14.2 and a
    // descender of -3.6 give 15, 4 and a height of 19.
    metrics.ascent = static_cast<int>(std::ceil(font->font.ascender()));
    metrics.descent = static_cast<int>(std::ceil(-font->font.descender()));
    metrics.height = metrics.ascent + metrics.descent;
    metrics.x_height = static_cast<int>(std::lround(metrics.ascent * 0.55));
    metrics.draw_spaces = decoration != litehtml::font_decoration_none; // an underline goes on under the spaces
    // The null character parts the name from the size, so that the two cannot run together into
    // another font's key.
    font->key = font->font.fontName() + '\0' + std::to_string(font->font.pointSize());
    if (fm) {
        *fm = metrics;
    }
    fonts_.push_back(std::move(font));
    // The handle is the font's place counted from 1, so 0 stays free to mean no font, which
    // draw_list_marker tests for. Fonts must keep their places in the list, since litehtml holds
    // on to the numbers.
    return fonts_.size();
}

HTMLMeasuredText HTMLContainer::measure(const char* text, litehtml::uint_ptr hFont)
{
    const Font& font = fontOf(hFont);
    const auto measurer = TextMeasurer::current();
    // The layout is handed to the thread's cache as a callback, beside the measurer, font key and
    // text that tell one measurement from another.
    return HTMLWidthCache::ofThisThread().measured(measurer.get(), font.key, text, [&] {
        const TextLayout line = measurer->layout(NSAttributedString(text, {.font = font.font}), {0, 0},
                                                 TextDrawingOptions{.numberOfLines = 1});
        HTMLMeasuredText measured;
        measured.width = static_cast<int>(std::ceil(line.size.width));
        measured.baseline = line.lines.empty() ? font.font.ascender() : line.lines.front().baseline;
        return measured;
    });
}

int HTMLContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont)
{
    return measure(text, hFont).width;
}

void HTMLContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos)
{
    auto& context = *reinterpret_cast<CGContext*>(hdc);
    const Font& font = fontOf(hFont);
    // The line's baseline comes from the box's bottom and the descent create_font reported: a box
    // from 100 to 120 with a descent of 4 puts it at 116.
    const CGFloat baseline = pos.bottom() - font.metrics.descent;
    const UIColor ink = colorOf(color);
    TextAttributes attributes{.font = font.font, .foregroundColor = ink};
    if (font.decoration & litehtml::font_decoration_underline) {
        attributes.underlineStyle = NSUnderlineStyle::single;
    }
    // Widths are whole points, rounded up: the run fits its box, on one line.
    const HTMLMeasuredText measured = measure(text, hFont);
    // The box is placed so that the text's own baseline falls on the line's: with 116 and a
    // measured baseline of 15 it starts at 101. A run whose fallback font stands taller measures a
    // larger baseline and starts higher. The extra width and height are slack, so that rounding
    // does not cut the run.
    const CGRect box(pos.x, baseline - measured.baseline, pos.width + 2, 2 * measured.baseline + font.font.lineHeight());
    context.drawText(NSAttributedString(text, attributes), box,
                     TextDrawingOptions{.numberOfLines = 1, .lineBreakMode = NSLineBreakMode::byClipping});
    // One sixteenth of the font size, but at least 1: size 32 gives 2, size 12 gives 1.
    const CGFloat thickness = std::max<CGFloat>(1, font.font.pointSize() / 16);
    if (font.decoration & litehtml::font_decoration_linethrough) {
        context.fillRect({CGFloat(pos.x), baseline - font.metrics.x_height / 2.0, CGFloat(pos.width), thickness}, ink);
    }
    if (font.decoration & litehtml::font_decoration_overline) {
        context.fillRect({CGFloat(pos.x), baseline - font.metrics.ascent, CGFloat(pos.width), thickness}, ink);
    }
}

int HTMLContainer::pt_to_px(int pt) const
{
    return static_cast<int>(std::lround(pt * 4.0 / 3.0)); // a CSS point is 4/3 of a CSS pixel
}

void HTMLContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    text = transformed(text, tt);
}

std::string HTMLContainer::transformed(const std::string& text, litehtml::text_transform tt)
{
    switch (tt) {
    case litehtml::text_transform_uppercase:
        return uppercased(text);
    case litehtml::text_transform_lowercase:
        return lowercased(text);
    case litehtml::text_transform_capitalize: {
        // The first character of each word in capitals, the rest as written.
        std::string out;
        bool wordStart = true;
        for (const auto& character : text_services::characters(text)) {
            out += wordStart ? uppercased(character) : character;
            // A word starts only after whitespace: "well-known fact" becomes "Well-known Fact".
            wordStart = character.find_first_not_of(" \t\n\r\f") == std::string::npos;
        }
        return out;
    }
    default:
        return text;
    }
}

void HTMLContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker)
{
    auto& context = *reinterpret_cast<CGContext*>(hdc);
    const CGRect box = rectOf(marker.pos);
    const UIColor ink = colorOf(marker.color);
    switch (marker.marker_type) {
    case litehtml::list_style_type_none:
        return;
    case litehtml::list_style_type_circle:
        context.stroke(CGPath::ellipse(box.insetBy(0.5, 0.5)), ink, CGStrokeStyle{});
        return;
    case litehtml::list_style_type_disc:
        context.fill(CGPath::ellipse(box), ink);
        return;
    case litehtml::list_style_type_square:
        context.fillRect(box, ink);
        return;
    default:
        // Every numbered style is told by its number.
        if (marker.font) {
            const std::string number = std::to_string(marker.index) + ".";
            const int width = text_width(number.c_str(), marker.font);
            litehtml::position pos = marker.pos;
            // The number ends at the marker's right edge and grows to the left: a right edge of 30
            // and a width of 12 start it at 18. Numbers of different lengths thus line up at the
            // full stop.
            pos.x = marker.pos.right() - width;
            pos.width = width;
            draw_text(hdc, number.c_str(), marker.font, marker.color, pos);
        }
        return;
    }
}

// ---- pictures ----

void HTMLContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool)
{
    if (!src || !pictures_.want) {
        return;
    }
    // Only reports the wanted address. The picture itself is looked up later by pictureOf, which
    // resolves the reference the same way.
    if (auto address = resolve(src)) {
        pictures_.want(*address);
    }
}

std::shared_ptr<UIImage> HTMLContainer::pictureOf(const std::string& src, const std::string&) const
{
    auto address = resolve(src);
    return address && pictures_.picture ? pictures_.picture(*address) : nullptr;
}

void HTMLContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz)
{
    if (auto picture = pictureOf(src ? src : "", baseurl ? baseurl : "")) {
        sz.width = static_cast<int>(std::ceil(picture->size().width));
        sz.height = static_cast<int>(std::ceil(picture->size().height));
    } else {
        sz.width = 0;
        sz.height = 0;
    }
}

void HTMLContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg)
{
    auto& context = *reinterpret_cast<CGContext*>(hdc);
    const CGRect clip = rectOf(bg.clip_box);
    // One radius, the top-left one, serves all corners here, in draw_borders and in set_clip, so
    // the three outlines agree.
    const CGFloat radius = bg.border_radius.top_left_x;
    if (bg.color.alpha > 0) {
        context.fill(CGPath::roundedRect(clip, radius), colorOf(bg.color));
    }
    // The tile loops below divide by the tile's width and height and step by them, so neither may
    // be zero.
    if (bg.image.empty() || bg.image_size.width <= 0 || bg.image_size.height <= 0) {
        return;
    }
    auto picture = pictureOf(bg.image, bg.baseurl);
    // litehtml gives the first tile's place in the page.
    const CGRect first(bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height);
    context.saveGState();
    context.clip(CGPath::roundedRect(clip, radius));
    if (!picture) {
        // Still on its way (or never to come): a placeholder holds its place.
        context.fillRect(first.intersection(clip), UIColor::fromWhite(0.93));
    } else {
        // Tiles from the first one outwards over the clip, each way the repeat allows.
        const bool acrossX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
        const bool acrossY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
        const CGFloat w = first.width();
        const CGFloat h = first.height();
        // Moves by whole tiles to one that starts at or just before the clip's edge: a first tile
        // at 10, 4 wide, with a clip from 0 gives 10 - 3 * 4 = -2. A first tile at -10 moves
        // forward to -2 instead, passing over tiles that would not show.
        const CGFloat startX = acrossX ? first.minX() - std::ceil((first.minX() - clip.minX()) / w) * w : first.minX();
        const CGFloat startY = acrossY ? first.minY() - std::ceil((first.minY() - clip.minY()) / h) * h : first.minY();
        constexpr int maxTiles = 4096; // a tiny picture over a large box stays a bounded amount of work
        int tiles = 0;
        // An axis that does not repeat runs once, since y equals startY only on the first round.
        // Both loops test the limit, so reaching it ends the tiling altogether.
        for (CGFloat y = startY; (acrossY ? y < clip.maxY() : y == startY) && tiles < maxTiles; y += h) {
            for (CGFloat x = startX; (acrossX ? x < clip.maxX() : x == startX) && tiles < maxTiles; x += w) {
                context.drawImage(*picture, {x, y, w, h});
                ++tiles;
            }
        }
    }
    context.restoreGState();
}

void HTMLContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool)
{
    auto& context = *reinterpret_cast<CGContext*>(hdc);
    const CGRect box = rectOf(draw_pos);
    const auto visible = [](const litehtml::border& side) {
        return side.width > 0 && side.style != litehtml::border_style_none && side.style != litehtml::border_style_hidden;
    };
    const auto styleOf = [](const litehtml::border& side) {
        CGStrokeStyle style;
        style.lineWidth = side.width;
        if (side.style == litehtml::border_style_dashed) {
            // Dashes and gaps scale with the width: a dashed side of 2 draws 6 and skips 6, a
            // dotted one draws 2 and skips 2.
            style.dashPattern = {3.0 * side.width, 3.0 * side.width};
        } else if (side.style == litehtml::border_style_dotted) {
            style.dashPattern = {1.0 * side.width, 1.0 * side.width};
        }
        return style;
    };
    const auto& top = borders.top;
    // Testing the top alone for visibility is enough, because the other sides must match its width
    // and style.
    const bool uniform = visible(top) && top.width == borders.right.width && top.width == borders.bottom.width &&
                         top.width == borders.left.width && top.style == borders.right.style &&
                         top.style == borders.bottom.style && top.style == borders.left.style &&
                         sameColor(top.color, borders.right.color) && sameColor(top.color, borders.bottom.color) &&
                         sameColor(top.color, borders.left.color);
    if (uniform && borders.radius.top_left_x > 0) {
        // A rounded box: one outline along the middle of its border.
        const CGFloat half = top.width / 2.0;
        // A stroke straddles its path, so the path lies half a width in and its radius shrinks by
        // as much: width 2 and radius 8 give an inset of 1 and a radius of 7, which keeps the
        // outer edge on the box.
        context.stroke(CGPath::roundedRect(box.insetBy(half, half), std::max<CGFloat>(0, borders.radius.top_left_x - half)),
                       colorOf(top.color), styleOf(top));
        return;
    }
    // Each side along its middle line, from corner to corner.
    const auto side = [&](const litehtml::border& border, CGPoint from, CGPoint to) {
        if (!visible(border)) {
            return;
        }
        CGPath line;
        line.moveTo(from);
        line.lineTo(to);
        context.stroke(line, colorOf(border.color), styleOf(border));
    };
    const CGFloat t = borders.top.width / 2.0;
    const CGFloat r = borders.right.width / 2.0;
    const CGFloat b = borders.bottom.width / 2.0;
    const CGFloat l = borders.left.width / 2.0;
    // The lines run the box's full length and overlap in the corners, where left and right, drawn
    // last, cover top and bottom.
    side(borders.top, {box.minX(), box.minY() + t}, {box.maxX(), box.minY() + t});
    side(borders.bottom, {box.minX(), box.maxY() - b}, {box.maxX(), box.maxY() - b});
    side(borders.left, {box.minX() + l, box.minY()}, {box.minX() + l, box.maxY()});
    side(borders.right, {box.maxX() - r, box.minY()}, {box.maxX() - r, box.maxY()});
}

// ---- clips and the viewport ----

void HTMLContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool, bool)
{
    // litehtml sets clips while it draws; the context in use is the one of that drawing.
    if (!clipping_) {
        return;
    }
    // Each clip gets its own saved state, as a clip is undone only by restoring. clips_ counts
    // these states, so that del_clip and endDrawing restore no more than were saved here.
    clipping_->saveGState();
    clipping_->clip(CGPath::roundedRect(rectOf(pos), bdr_radius.top_left_x));
    ++clips_;
}

void HTMLContainer::del_clip()
{
    // Mirrors set_clip: a clip that was ignored there must not restore a state here that the
    // drawing's caller saved.
    if (clipping_ && clips_ > 0) {
        clipping_->restoreGState();
        --clips_;
    }
}

void HTMLContainer::endDrawing(CGContext& context)
{
    // Restores the clips still open, so the context goes back to the caller with its states
    // balanced. Letting go of clipping_ afterwards makes later clip calls do nothing until a
    // drawing sets it again.
    while (clips_ > 0 && clipping_ == &context) {
        context.restoreGState();
        --clips_;
    }
    clipping_ = nullptr;
}

void HTMLContainer::get_client_rect(litehtml::position& client) const
{
    client = litehtml::position(0, 0, static_cast<int>(viewport_.width), static_cast<int>(viewport_.height));
}

std::shared_ptr<litehtml::element> HTMLContainer::create_element(const litehtml::tchar_t* tag,
                                                                 const litehtml::string_map& attributes,
                                                                 const std::shared_ptr<litehtml::document>& document)
{
    if (tag && std::strcmp(tag, "style") == 0) {
        return html_page::styleElement(document); // its sheet read as CSS reads it
    }
    return html_page::elementWithSpans(tag, attributes, document);
}

void HTMLContainer::get_media_features(litehtml::media_features& media) const
{
    // Media queries are answered from the same truncated viewport as get_client_rect, and the
    // device is given the window's size, so width and device-width conditions agree with the
    // layout.
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = static_cast<int>(viewport_.width);
    media.height = media.device_height = static_cast<int>(viewport_.height);
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void HTMLContainer::split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                               const std::function<void(const litehtml::tchar_t*)>& on_space)
{
    lineBreaks_.split(text ? text : "", on_word, on_space);
}

void HTMLContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "en";
    culture = "";
}
