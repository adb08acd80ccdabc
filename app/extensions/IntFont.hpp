#pragma once
// Font shortcuts on point sizes (Int.plainFont(), Int.bold()): PingFang SC, which the platform
// sets in Noto Sans CJK SC; the system font of the size when it is missing.
#include "platform/ui/text/UIFont.hpp"

// "PingFangSC-Regular", else the regular system font.
UIFont plainFont(int size);
// "PingFangSC-Medium", else the bold system font.
UIFont bold(int size);
