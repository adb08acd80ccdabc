/*
 * Draws attributed text into a Cairo context by composing its lines and then drawing each at its
 * frame's left edge and baseline. One line setter serves both steps, because the composed handles
 * refer to lines that this setter keeps.
 */
#include "platform/ui/internal/PangoTextDrawing.hpp"

#include "platform/ui/internal/PangoLineSetter.hpp"

#include <cairo.h>

void drawAttributedTextWithPango(void* cairoContext, const NSAttributedString& text, const CGRect& rect,
                                 const TextDrawingOptions& options)
{
    auto* cr = static_cast<cairo_t*>(cairoContext);
    if (!cr || text.length() == 0) {
        return;
    }
    PangoLineSetter setter(text);
    ComposedTextLayout composed = composeTextLayout(text, rect.size, options, setter);
    cairo_save(cr);
    if (composed.clips) {
        // Unwrapped lines (byClipping) end at the rectangle's sides.
        CGFloat height = composed.layout.size.height;
        // The clip reaches one text height above and below the text, so only the sides cut: a
        // height of 20 at y 100 gives a band from 80 to 140.
        cairo_rectangle(cr, rect.minX(), rect.minY() - height, rect.width(), 3 * height);
        cairo_clip(cr);
    }
    for (std::size_t i = 0; i < composed.layout.lines.size(); ++i) {
        const TextLayoutLine& line = composed.layout.lines[i];
        setter.drawLine(cr, composed.handles[i], rect.minX() + line.frame.minX(), rect.minY() + line.baseline);
    }
    // Cairo's save and restore do not cover the current path, so it is emptied separately.
    cairo_new_path(cr);
    cairo_restore(cr);
}
