#pragma once
// Reading rendered pixels in tests: a colour at a pixel, compared with a tolerance that absorbs
// anti-aliasing and 8-bit rounding (alpha and, where visible, the colour).
#include "platform/ui/core/UIImage.hpp"

#include <cmath>
#include <sstream>
#include <gtest/gtest.h>

inline ::testing::AssertionResult pixelIs(const UIImage& image, int x, int y, const UIColor& expected,
                                          double tolerance = 0.03)
{
    UIColor got = image.colorAt(x, y);
    auto near = [&](double a, double b) { return std::abs(a - b) <= tolerance; };
    bool same = near(got.alphaComponent(), expected.alphaComponent());
    // A transparent pixel has no colour to compare.
    if (same && expected.alphaComponent() > 0.05) {
        same = near(got.redComponent(), expected.redComponent()) &&
               near(got.greenComponent(), expected.greenComponent()) &&
               near(got.blueComponent(), expected.blueComponent());
    }
    if (same) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got << ", expected " << expected;
}

inline double alphaAt(const UIImage& image, int x, int y)
{
    return image.colorAt(x, y).alphaComponent();
}
