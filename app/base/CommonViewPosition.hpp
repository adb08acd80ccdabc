#pragma once
// The side on which one view is placed relative to another.
enum class CommonViewPosition { left, right, top, bottom };
