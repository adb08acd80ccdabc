#pragma once
// Text drawing for the Cairo renderer (CGContext::drawText): lays the text out with Pango exactly
// as PangoTextMeasurer measures it (same wrapping, truncation, spacing, alignment) and draws it
// from the top of `rect`, in the context's current transform. Text without a colour attribute
// takes the context's current source. `cairoContext` is a cairo_t*, passed untyped so that this
// header needs no Cairo.
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/text/TextDrawing.hpp"

void drawAttributedTextWithPango(void* cairoContext, const NSAttributedString& text, const CGRect& rect, const TextDrawingOptions& options);
