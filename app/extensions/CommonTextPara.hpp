#pragma once
// Common.textPara: the paragraph style of the app's multi-line body texts (line spacing 3, left
// aligned, lines may break inside a word). Each call gives a fresh value, so a caller may change
// it (the centred popups set their own alignment) without touching anyone else's.
//
//     auto para = Common::textPara();
//     para.alignment = NSTextAlignment::center;
#include "platform/ui/text/NSParagraphStyle.hpp"

namespace Common {

NSMutableParagraphStyle textPara();

} // namespace Common
