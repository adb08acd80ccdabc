/*
 * Keeps the process-wide measurer behind one accessor that current() reads and setCurrent()
 * replaces, with Pango as the default.
 */
#include "platform/ui/text/TextMeasurer.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/ui/internal/PangoTextMeasurer.hpp"

TextMeasurer::~TextMeasurer() = default;

namespace {
ProcessGlobal<TextMeasurer>& measurer()
{
    static ProcessGlobal<TextMeasurer> global([] { return std::make_shared<PangoTextMeasurer>(); });
    return global;
}
} // namespace

std::shared_ptr<TextMeasurer> TextMeasurer::current()
{
    return measurer().shared();
}

// The parameter hides the accessor of the same name, hence the leading :: in the call.
void TextMeasurer::setCurrent(std::shared_ptr<TextMeasurer> measurer)
{
    ::measurer().set(std::move(measurer));
}
