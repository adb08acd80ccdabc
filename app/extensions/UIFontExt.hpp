#pragma once
// The app's fonts. The Roboto faces ship with the app; when one cannot be loaded the system font
// of the same weight and size stands in (bold italic falls back to upright bold). Names are
// looked up on every call. (Static functions the app adds to the platform's font type live in
// the namespace UIFontExt.)
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/text/UIFont.hpp"

namespace UIFontExt {

UIFont system(CGFloat size);
UIFont semibold(CGFloat size);
UIFont bold(CGFloat size);
UIFont medium(CGFloat size);
UIFont roboto(CGFloat size);
UIFont roboto_medium(CGFloat size);
UIFont roboto_bold(CGFloat size);
UIFont roboto_bold_Italic(CGFloat size);

} // namespace UIFontExt
