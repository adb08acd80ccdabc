#pragma once
// The screen constants views lay themselves out with, in points. Each is measured at its first
// use and then kept for the process: rotation, status-bar or window changes do not change it.
// Tests pick their device (DeviceProfile::set) and call resetProcessState() before first use.
#include "platform/ui/core/Geometry.hpp"

// The main screen's size.
CGFloat screenWidth();
CGFloat screenHeight();
// The status bar's height.
CGFloat statusBarHeight();
// The bottom safe-area inset of the application delegate's window; 0 when, at first use, there
// is no delegate or it has no window (and then 0 for the rest of the process).
CGFloat bottomSafeAreaHeight();
// screenWidth / 375: the design's width is 375 points.
CGFloat widthScale();
// widthScale, at most 1.
CGFloat widthScaleLessEqual1();
// One device pixel: 1 / the screen's scale (the width of default borders and separators).
CGFloat pixel();
