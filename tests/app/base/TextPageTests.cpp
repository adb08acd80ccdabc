// The long-text page: its title, the text in the table header with its insets, scrolling when
// the text is long, and no rows.
#include "app/base/table/BaseTextViewController.hpp"
#include "app/extensions/CommonTextPara.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

class TextPageTest : public ScreenTest {
protected:
    // Each call makes the new page the window's root, so a second call in one test replaces the
    // page before it. Draining the loop and then forcing layout makes the frames ready to read on
    // return.
    std::shared_ptr<BaseTextViewController> show(const std::string& text)
    {
        auto page = make<BaseTextViewController>(
            "Terms", NSAttributedString(text, {.font = UIFontExt::roboto(14), .paragraphStyle = Common::textPara()}));
        window->setRootViewController(page);
        drain();
        page->view()->layoutIfNeeded();
        return page;
    }
};

TEST_F(TextPageTest, ShortTextSitsInTheHeaderWithItsInsets)
{
    auto page = show("Short line");
    EXPECT_EQ(page->navigationItem()->title(), std::optional<std::string>("Terms"));
    auto table = page->table();
    // Row 0 is asked for only when a section exists, so a table with no sections passes as well as
    // one with an empty section.
    EXPECT_EQ(table->numberOfSections() > 0 ? table->numberOfRows(0) : 0, 0);
    auto header = table->tableHeaderView();
    auto label = page->textLabelView();
    ASSERT_TRUE(header && label);
    EXPECT_EQ(label->superview(), header);
    EXPECT_NEAR(label->frame().origin.x, 15, 0.01);
    EXPECT_NEAR(label->frame().origin.y, 10, 0.01);
    // The 30 is the 15 point inset on both sides; the 20 in the height below is 10 above and 10
    // under the text.
    EXPECT_NEAR(label->frame().size.width, header->bounds().size.width - 30, 0.01);
    EXPECT_NEAR(header->bounds().size.height, label->frame().size.height + 20, 0.01);
    EXPECT_LE(table->contentSize().height, table->bounds().size.height);
}

TEST_F(TextPageTest, LongTextScrollsWithTheTable)
{
    std::string text;
    // The sentence has 68 characters with its last space, so the text is 13600 characters long.
    for (int i = 0; i < 200; ++i)
        text += "The card is funded from the wallet in the currency of the purchase. ";
    auto page = show(text);
    auto table = page->table();
    EXPECT_GT(table->contentSize().height, table->bounds().size.height);
    // With no rows, the header alone makes the content taller than the table, so it has to grow
    // with the label.
    EXPECT_NEAR(table->tableHeaderView()->bounds().size.height, page->textLabelView()->frame().size.height + 20, 0.01);
    galleryPicture(*window, home(), "long-text-en");

    // This text has no spaces, so its lines must break between characters instead of between
    // words.
    std::string chinese;
    for (int i = 0; i < 120; ++i)
        chinese += "卡片从钱包中按消费币种扣款，余额不足时交易将被拒绝。";
    auto zh = show(chinese);
    EXPECT_GT(zh->table()->contentSize().height, zh->table()->bounds().size.height);
    galleryPicture(*window, home(), "long-text-zh");
}

} // namespace
