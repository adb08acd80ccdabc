/*
 * Measures fonts and text with Pango. Font metrics are cached by font name and point size, while
 * each text layout is composed afresh with a line setter that lives only for the call, so the
 * setter's handles are dropped.
 */
#include "platform/ui/internal/PangoTextMeasurer.hpp"

#include "platform/ui/internal/FontRegistry.hpp"
#include "platform/ui/internal/PangoLineSetter.hpp"

#include <pango/pangocairo.h>

FontMetrics PangoTextMeasurer::metrics(const UIFont& font) const
{
    auto key = std::make_pair(font.fontName(), font.pointSize());
    {
        // This guard ends before the registry's lock is taken, so the two are not held together
        // here. Two threads may compute the same metrics, and emplace then keeps the first entry.
        std::lock_guard guard(mutex_);
        if (auto it = metrics_.find(key); it != metrics_.end()) {
            return it->second;
        }
    }
    FontMetrics result;
    {
        FontRegistry& registry = FontRegistry::shared();
        auto lock = registry.lock();
        PangoFontDescription* description = registry.newDescription(font);
        PangoFontMetrics* metrics = pango_context_get_metrics(registry.pangoContext(), description, nullptr);
        CGFloat ascent = static_cast<CGFloat>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
        CGFloat descent = static_cast<CGFloat>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
        pango_font_metrics_unref(metrics);
        pango_font_description_free(description);
        // The descent is stored negated: an ascent of 12 and a descent of 3 become {12, -3, 15}.
        result = {ascent, -descent, ascent + descent};
    }
    std::lock_guard guard(mutex_);
    metrics_.emplace(key, result);
    return result;
}

TextLayout PangoTextMeasurer::layout(const NSAttributedString& text, CGSize maxSize, const TextDrawingOptions& options) const
{
    PangoLineSetter setter(text);
    return composeTextLayout(text, maxSize, options, setter).layout;
}
