// Common::textPara: the body-text paragraph style, a fresh value per call, breaking long words.
#include "app/extensions/CommonTextPara.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/text/NSAttributedString.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

using CommonTextParaTest = PlatformTest;

// The style is handed out by value: centring one copy must not reach the next caller, who still
// gets left alignment.
TEST_F(CommonTextParaTest, SpacedLeftAlignedAndEachCallItsOwn)
{
    auto para = Common::textPara();
    EXPECT_EQ(para.lineSpacing, 3);
    EXPECT_EQ(para.alignment, NSTextAlignment::left);
    EXPECT_EQ(para.lineBreakMode, NSLineBreakMode::byCharWrapping);
    para.alignment = NSTextAlignment::center;
    EXPECT_EQ(Common::textPara().alignment, NSTextAlignment::left);
}

TEST_F(CommonTextParaTest, AWordLongerThanTheLineBreaksBetweenCharacters)
{
    const std::string word = "Verificationcodeabcdefghijklmnopqrstuvwxyz";
    auto label = make<UILabel>();
    // Zero lifts the limit on lines; with the usual single line the label could not grow in
    // height.
    label->setNumberOfLines(0);
    label->setAttributedText(NSAttributedString(word, {.font = UIFontExt::roboto(14), .paragraphStyle = Common::textPara()}));
    // At a width of 10000 the whole word fits on one line, which gives the height to compare with.
    // The word has no spaces, so at 80 it can only fit by breaking inside.
    const auto oneLine = label->sizeThatFits({10000, 10000});
    const auto wrapped = label->sizeThatFits({80, 10000});
    EXPECT_LE(wrapped.width, 80);
    EXPECT_GT(wrapped.height, 2 * oneLine.height); // every character kept, on several lines
}

} // namespace
