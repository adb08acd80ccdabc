// The frame shortcuts of views and rectangles.
#include "app/extensions/FrameShortcuts.hpp"

#include <gtest/gtest.h>

namespace {

TEST(FrameShortcutsTest, OneComponentAtATime)
{
    auto view = make<UIView>(CGRect{1, 2, 30, 40});
    setWidth(*view, 99);
    EXPECT_EQ(view->frame(), (CGRect{1, 2, 99, 40}));
    setX(*view, 5);
    EXPECT_EQ(x(*view), 5);
    CGRect negative{0, 0, -10, 5};
    EXPECT_EQ(width(negative), -10); // not standardised
}
} // namespace
