/*
 * Sets attributed text as Pango layouts and draws their lines with Cairo. newLayout() turns a byte
 * range and the runs over it into a layout; setParagraph() and setSingleLine() give it its width
 * and pass its lines to lineOf(), which converts the measurements to points and hands out a
 * handle. drawLine() finds the layout again by that handle, so a line is drawn through the setter
 * that made it, while that setter lives. The Pango context is shared through FontRegistry, whose
 * lock is taken at construction. Attachment images are painted by a callback during drawing.
 */
#include "platform/ui/internal/PangoLineSetter.hpp"

#include "platform/ui/internal/TextRanges.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6"; // U+2026

// Pango's units are integers: a size beyond their range saturates (and no number is 0).
int pangoUnits(CGFloat points)
{
    const double units = points * PANGO_SCALE + 0.5;
    // Two infinite line widths reach this case: setParagraph() subtracts them for the indent and
    // gets NaN, which becomes an indent of 0.
    if (std::isnan(units)) {
        return 0;
    }
    // The added 0.5 rounds positive sizes to the nearest unit: 12.7 points is 13004.8 units and
    // becomes 13005. Clamping comes before the cast because converting a double outside int's
    // range is undefined.
    return static_cast<int>(std::clamp(units, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

// A layout's width: a width beyond Pango's units (an unbounded width, the largest float) is no
// limit at all, which Pango spells -1.
int pangoWidth(CGFloat points)
{
    // NaN fails the comparison too and so counts as no limit.
    return points * PANGO_SCALE + 0.5 < double(std::numeric_limits<int>::max()) ? pangoUnits(points) : -1;
}

// Maps 0 to 1 onto 0 to 65535, so 0.5 gives 32768. The component must lie in that range, or the
// result does not fit 16 bits.
guint16 channel(double component)
{
    return static_cast<guint16>(component * 65535 + 0.5);
}

PangoUnderline pangoUnderline(NSUnderlineStyle style)
{
    switch (style) {
    case NSUnderlineStyle::none:
        return PANGO_UNDERLINE_NONE;
    case NSUnderlineStyle::single:
    case NSUnderlineStyle::thick: // Pango has no thick line: a single one stands in
        return PANGO_UNDERLINE_SINGLE;
    case NSUnderlineStyle::double_:
        return PANGO_UNDERLINE_DOUBLE;
    }
    return PANGO_UNDERLINE_NONE;
}

PangoEllipsizeMode pangoEllipsize(NSLineBreakMode mode)
{
    switch (mode) {
    case NSLineBreakMode::byTruncatingHead:
        return PANGO_ELLIPSIZE_START;
    case NSLineBreakMode::byTruncatingMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakMode::byTruncatingTail:
        return PANGO_ELLIPSIZE_END;
    // Wrapping and clipping modes do not ellipsize, which setSingleLine() also takes as the sign
    // not to append an ellipsis.
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

// Attachment images ride on shape attributes as a heap copy of their shared pointer.
gpointer copyImage(gconstpointer data)
{
    // Pango calls this when it copies an attribute, and destroyImage() when it frees one. Each
    // attribute thus owns its own shared pointer, and the image lives as long as a layout refers
    // to it.
    return new std::shared_ptr<UIImage>(*static_cast<const std::shared_ptr<UIImage>*>(data));
}

void destroyImage(gpointer data)
{
    delete static_cast<std::shared_ptr<UIImage>*>(data);
}

// Pango calls this for each attachment while drawing, with the current point at the
// attachment's origin on the baseline.
void drawAttachment(cairo_t* cr, PangoAttrShape* attr, gboolean doPath, gpointer)
{
    // Nothing is painted when Pango asks for a path. Data is null for an attachment without an
    // image, which still takes up its space in the line.
    if (doPath || !attr->data) {
        return;
    }
    const auto& image = *static_cast<const std::shared_ptr<UIImage>*>(attr->data);
    // Cairo gets a bare pointer and reads width times height pixels from it, so a shorter buffer
    // must be turned away here.
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0 ||
        image->pixels().size() < static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight())) {
        return;
    }
    double x = 0, y = 0;
    // Read before translating and scaling, since the point is reported in the coordinates those
    // calls change.
    cairo_get_current_point(cr, &x, &y);
    double width = static_cast<double>(attr->logical_rect.width) / PANGO_SCALE;
    double height = static_cast<double>(attr->logical_rect.height) / PANGO_SCALE;
    if (width <= 0 || height <= 0) {
        return;
    }
    // Cairo only reads the pixels of a source surface.
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image->pixels().data()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, image->pixelWidth(),
                                                                   image->pixelHeight(), image->pixelWidth() * 4);
    cairo_save(cr);
    cairo_translate(cr, x + static_cast<double>(attr->logical_rect.x) / PANGO_SCALE,
                    y + static_cast<double>(attr->logical_rect.y) / PANGO_SCALE);
    // Stretches the pixels to the attachment's rectangle: an image 40 pixels wide in a width of 20
    // points is scaled by 0.5.
    cairo_scale(cr, width / image->pixelWidth(), height / image->pixelHeight());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// Limits an attribute to the bytes from `from` up to but not including `to`, counted in the
// layout's text. The list takes ownership of the attribute, so callers do not free it.
void insert(PangoAttrList* list, PangoAttribute* attribute, std::size_t from, std::size_t to)
{
    attribute->start_index = static_cast<guint>(from);
    attribute->end_index = static_cast<guint>(to);
    pango_attr_list_insert(list, attribute);
}

} // namespace

PangoLineSetter::PangoLineSetter(const NSAttributedString& text)
    : lock_(FontRegistry::shared().lock()), text_(text.string()), runs_(text.runs())
{
    // Installed on the shared context, so it has to be in place before a layout with attachments
    // is drawn.
    pango_cairo_context_set_shape_renderer(FontRegistry::shared().pangoContext(), drawAttachment, nullptr, nullptr);
}

PangoLineSetter::~PangoLineSetter()
{
    // Runs before the members are destroyed, so lock_ is still there while the layouts are
    // released.
    for (PangoLayout* layout : layouts_) {
        g_object_unref(layout);
    }
}

// Builds a layout for the bytes from start to end, with attribute ranges shifted to begin at 0.
// The given font applies where no run does, which is what gives an empty paragraph its line
// height. layouts_ keeps the reference, so the returned pointer is not the caller's to release.
PangoLayout* PangoLineSetter::newLayout(std::size_t start, std::size_t end, bool appendEllipsis, const UIFont& font)
{
    FontRegistry& registry = FontRegistry::shared();
    std::string text = text_.substr(start, end - start);
    if (appendEllipsis) {
        text += kEllipsis;
    }
    PangoLayout* layout = pango_layout_new(registry.pangoContext());
    PangoFontDescription* base = registry.newDescription(font);
    pango_layout_set_font_description(layout, base);
    pango_font_description_free(base);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));

    PangoAttrList* list = pango_attr_list_new();
    // A word broken across lines gets no hyphen, as on the platform.
    insert(list, pango_attr_insert_hyphens_new(FALSE), 0, text.size());
    for (const auto& run : runs_) {
        if (run.byteEnd <= start || run.byteStart >= end) {
            continue;
        }
        // Clips the run to the paragraph: for bytes 10 to 30, a run from 5 to 20 covers 0 to 10
        // here.
        std::size_t from = std::max(run.byteStart, start) - start;
        // The run at the paragraph's end also covers an appended ellipsis.
        std::size_t to = run.byteEnd >= end ? text.size() : run.byteEnd - start;
        const TextAttributes& a = run.attributes;
        PangoFontDescription* description = registry.newDescription(a.font.value_or(NSAttributedString::defaultFont()));
        insert(list, pango_attr_font_desc_new(description), from, to);
        // The attribute holds its own copy of the description, so this one can go at once.
        pango_font_description_free(description);
        if (a.foregroundColor) {
            const UIColor& c = *a.foregroundColor;
            insert(list, pango_attr_foreground_new(channel(c.redComponent()), channel(c.greenComponent()), channel(c.blueComponent())),
                   from, to);
            if (c.alphaComponent() < 1) {
                // Pango reads an alpha of 0 as not set, which would draw fully transparent text
                // opaque; 1 is the nearest value that counts.
                insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(channel(c.alphaComponent()), 1)), from, to);
            }
        }
        if (a.kern && *a.kern != 0) {
            insert(list, pango_attr_letter_spacing_new(pangoUnits(*a.kern)), from, to);
        }
        if (a.underlineStyle && *a.underlineStyle != NSUnderlineStyle::none) {
            insert(list, pango_attr_underline_new(pangoUnderline(*a.underlineStyle)), from, to);
            if (a.underlineColor) {
                const UIColor& c = *a.underlineColor;
                insert(list, pango_attr_underline_color_new(channel(c.redComponent()), channel(c.greenComponent()),
                                                            channel(c.blueComponent())),
                       from, to);
            }
        }
        if (a.attachment) {
            const CGRect& b = a.attachment->bounds;
            // Bounds are y-up from the baseline; Pango's rectangles are y-down.
            PangoRectangle rect{pangoUnits(b.minX()), pangoUnits(-b.maxY()), pangoUnits(b.width()), pangoUnits(b.height())};
            const std::shared_ptr<UIImage>& image = a.attachment->image;
            // Shapes go on object replacement characters alone, so other characters in the run
            // keep their glyphs. The limit at end - start leaves out an appended ellipsis, and
            // stepping by the decoded length keeps the index on character boundaries.
            for (std::size_t i = from; i < std::min(to, end - start);) {
                auto c = text_ranges::decodeAt(text, i);
                if (c.codePoint == 0xFFFC) {
                    PangoAttribute* shape = image ? pango_attr_shape_new_with_data(&rect, &rect, copyImage(&image), copyImage,
                                                                                   destroyImage)
                                                  : pango_attr_shape_new(&rect, &rect);
                    insert(list, shape, i, i + c.byteLength);
                }
                i += c.byteLength;
            }
        }
    }
    pango_layout_set_attributes(layout, list);
    // The layout holds its own reference to the list.
    pango_attr_list_unref(list);
    layouts_.push_back(layout);
    return layout;
}

SetLine PangoLineSetter::lineOf(std::size_t layoutIndex, int lineIndex, std::size_t byteOffset)
{
    // Pango counts a line's bytes within its layout, hence the offset added below.
    PangoLayoutLine* line = pango_layout_get_line_readonly(layouts_[layoutIndex], lineIndex);
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    SetLine out;
    out.start = byteOffset + static_cast<std::size_t>(line->start_index);
    out.end = out.start + static_cast<std::size_t>(line->length);
    out.width = static_cast<CGFloat>(logical.width) / PANGO_SCALE;
    // Pango measures y downwards from the baseline, so the top is negative. A top at -12 and a
    // height of 16 give an ascent of 12 and a descent of 4.
    out.ascent = static_cast<CGFloat>(-logical.y) / PANGO_SCALE;
    out.descent = static_cast<CGFloat>(logical.height + logical.y) / PANGO_SCALE;
    // The handle is the index of the entry added next, so lines_ must only grow.
    out.handle = lines_.size();
    lines_.push_back({layoutIndex, lineIndex, static_cast<CGFloat>(logical.x) / PANGO_SCALE});
    return out;
}

// Breaks a paragraph into lines. With neither width above 0, no width is set and the text is not
// wrapped.
std::vector<SetLine> PangoLineSetter::setParagraph(const ParagraphRequest& paragraph)
{
    bool empty = paragraph.start == paragraph.end;
    PangoLayout* layout =
        newLayout(paragraph.start, paragraph.end, false, empty ? paragraph.font : NSAttributedString::defaultFont());
    if (paragraph.firstLineWidth > 0 || paragraph.otherLinesWidth > 0) {
        // Pango narrows either the first line (positive indent) or the others (negative).
        CGFloat wider = std::max(paragraph.firstLineWidth, paragraph.otherLinesWidth);
        // With a first line of 80 and others of 100, the layout is 100 wide and indented by 20.
        // With 100 and 80 it is also 100 wide, and the indent of -20 narrows the later lines.
        CGFloat indent = paragraph.firstLineWidth < paragraph.otherLinesWidth ? wider - paragraph.firstLineWidth
                                                                               : -(wider - paragraph.otherLinesWidth);
        pango_layout_set_width(layout, pangoWidth(wider));
        pango_layout_set_indent(layout, pangoUnits(indent));
        pango_layout_set_wrap(layout, paragraph.wrap == LineWrap::character ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        pango_layout_set_justify(layout, paragraph.justified);
    }
    std::size_t index = layouts_.size() - 1;
    std::vector<SetLine> lines;
    int count = pango_layout_get_line_count(layout);
    for (int i = 0; i < count; ++i) {
        lines.push_back(lineOf(index, i, paragraph.start));
    }
    if (!lines.empty()) {
        // Makes the ranges reach the paragraph's end, whatever Pango counted for the last line.
        lines.back().end = paragraph.end;
    }
    return lines;
}

SetLine PangoLineSetter::setSingleLine(const ParagraphRequest& paragraph, std::size_t start, CGFloat width,
                                       NSLineBreakMode mode, bool moreFollows)
{
    PangoEllipsizeMode ellipsize = pangoEllipsize(mode);
    // When more text follows, the ellipsis is needed even if this paragraph fits the width,
    // because Pango sees the paragraph alone and would not add one.
    bool appendEllipsis = ellipsize != PANGO_ELLIPSIZE_NONE && moreFollows;
    bool empty = start == paragraph.end;
    PangoLayout* layout =
        newLayout(start, paragraph.end, appendEllipsis, empty ? paragraph.font : NSAttributedString::defaultFont());
    if (ellipsize != PANGO_ELLIPSIZE_NONE && width > 0) {
        pango_layout_set_width(layout, pangoWidth(width));
        pango_layout_set_ellipsize(layout, ellipsize);
    }
    SetLine line = lineOf(layouts_.size() - 1, 0, start);
    // The range names the source text, not what is visible. With bytes 10 to 30 and an appended
    // ellipsis of three bytes, lineOf() could report an end of 33.
    line.start = start;
    line.end = paragraph.end;
    line.truncated = appendEllipsis || pango_layout_is_ellipsized(layout);
    return line;
}

void PangoLineSetter::drawLine(void* cairo, std::size_t handle, CGFloat x, CGFloat baseline) const
{
    // An unknown handle draws nothing.
    if (handle >= lines_.size()) {
        return;
    }
    auto* cr = static_cast<cairo_t*>(cairo);
    const LineRef& ref = lines_[handle];
    PangoLayoutLine* line = pango_layout_get_line_readonly(layouts_[ref.layout], ref.line);
    // Subtracting the line's own logical offset puts its left edge at x. The current point also
    // serves as the origin from which drawAttachment() is reached.
    cairo_move_to(cr, x - ref.originX, baseline);
    pango_cairo_show_layout_line(cr, line);
}
