#pragma once
// The real measurer: Pango in the app's fonts (FontRegistry). What it measures is what
// drawAttributedTextWithPango draws.
#include "platform/ui/text/TextMeasurer.hpp"

#include <map>
#include <mutex>
#include <string>
#include <utility>

class PangoTextMeasurer : public TextMeasurer {
public:
    FontMetrics metrics(const UIFont& font) const override;
    TextLayout layout(const NSAttributedString& text, CGSize maxSize, const TextDrawingOptions& options) const override;

private:
    mutable std::mutex mutex_;
    mutable std::map<std::pair<std::string, CGFloat>, FontMetrics> metrics_;
};
