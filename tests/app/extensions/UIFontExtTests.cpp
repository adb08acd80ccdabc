// The app's fonts.
#include "app/extensions/UIFontExt.hpp"

#include <gtest/gtest.h>

namespace {

// Checks that the font accessors return the named Roboto faces and carry the requested point size
// through to the font.
TEST(FontsTest, RobotoFacesWithTheSystemFontBehind)
{
    EXPECT_EQ(UIFontExt::roboto(14).fontName(), "Roboto-Regular");
    EXPECT_EQ(UIFontExt::roboto_bold_Italic(20).fontName(), "Roboto-BoldItalic");
    EXPECT_EQ(UIFontExt::roboto_medium(13).pointSize(), 13);
    EXPECT_EQ(UIFontExt::bold(12).pointSize(), 12);
}
} // namespace
