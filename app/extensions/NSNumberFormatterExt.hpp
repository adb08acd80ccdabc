#pragma once
// The app's one shared number formatter (NSNumberFormatter.formatter) and its set-up for a
// scale and a pattern (NSNumberFormatter._formatter(scale:positiveFormat:)). Static functions
// the app adds to the platform's formatter type live in the namespace NSNumberFormatterExt.
#include "platform/foundation/NumberFormatter.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace NSNumberFormatterExt {

// Created once, at first use (also under concurrent first use): minimum integer digits 1, no
// style, "." and "," as decimal and grouping separators (for currency too), locale en_US. It
// keeps whatever the last _formatter call set.
NumberFormatter& formatter();

// Sets up the shared formatter, in this order: the decimal separator always shown unless
// `scale` is 0 (shown with no scale); minimum fraction digits `scale` (10 with no scale); the
// positive format `positiveFormat`, whose pattern then decides the digit counts and the
// separator display it describes. Returns the shared formatter: format with it at once, on the
// thread that set it up (the app's is the main thread).
NumberFormatter& _formatter(std::optional<std::int64_t> scale, const std::string& positiveFormat);

} // namespace NSNumberFormatterExt
