#pragma once
// The Pango side of text layout: sets paragraphs and truncated lines of one attributed text
// with Pango in the app's fonts (FontRegistry), and draws them on Cairo. Used by the Pango
// measurer and by drawAttributedTextWithPango, so that drawn text is laid out exactly as it
// was measured. Holds the font registry's lock for its whole life.
#include "platform/ui/internal/FontRegistry.hpp"
#include "platform/ui/internal/TextLayoutComposer.hpp"

#include <mutex>
#include <vector>

typedef struct _PangoLayout PangoLayout;

class PangoLineSetter final : public LineSetter {
public:
    explicit PangoLineSetter(const NSAttributedString& text);
    ~PangoLineSetter() override;
    PangoLineSetter(const PangoLineSetter&) = delete;
    PangoLineSetter& operator=(const PangoLineSetter&) = delete;

    std::vector<SetLine> setParagraph(const ParagraphRequest& paragraph) override;
    SetLine setSingleLine(const ParagraphRequest& paragraph, std::size_t start, CGFloat width, NSLineBreakMode mode,
                          bool moreFollows) override;

    // Draws a line with its left end at x on the baseline, in the Cairo context's current
    // source (for text without a colour) and transform. `cairo` is a cairo_t*.
    void drawLine(void* cairo, std::size_t handle, CGFloat x, CGFloat baseline) const;

private:
    struct LineRef {
        std::size_t layout = 0;
        int line = 0;
        CGFloat originX = 0; // the line's logical left edge relative to its origin
    };

    PangoLayout* newLayout(std::size_t start, std::size_t end, bool appendEllipsis, const UIFont& font);
    SetLine lineOf(std::size_t layoutIndex, int lineIndex, std::size_t byteOffset);

    std::unique_lock<std::recursive_mutex> lock_;
    const std::string& text_;
    std::vector<AttributeRun> runs_;
    std::vector<PangoLayout*> layouts_;
    std::vector<LineRef> lines_;
};
