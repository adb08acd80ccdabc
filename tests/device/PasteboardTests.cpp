/*
 * Sets texts on the shared pasteboard and checks that each replaces the last, that an empty text
 * still counts as contents, and that a process reset clears it.
 */
#include "platform/device/UIPasteboard.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

class PasteboardTest : public PlatformTest {};

TEST_F(PasteboardTest, EveryTextReplacesTheContentsTheEmptyOneToo)
{
    auto& pasteboard = UIPasteboard::general();
    EXPECT_FALSE(pasteboard.string());
    EXPECT_FALSE(pasteboard.hasStrings());

    pasteboard.setString("6225 8801 2345 6789");
    pasteboard.setString("");
    EXPECT_EQ(pasteboard.string(), std::optional<std::string>(""));
    EXPECT_TRUE(pasteboard.hasStrings());
    // The empty text counts as a change too, so two calls give 2.
    EXPECT_EQ(pasteboard.changeCount(), 2);
    EXPECT_EQ(pasteboard.callLog(), (std::vector<std::string>{"6225 8801 2345 6789", ""}));

    resetProcessState();
    EXPECT_FALSE(pasteboard.string());
    EXPECT_EQ(pasteboard.changeCount(), 0);
}

} // namespace
