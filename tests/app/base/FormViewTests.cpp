// The bordered text grid: its sizes, where its cells sit, and its hairlines, probed in the
// rendered line image.
#include "app/base/cell/FormCell.hpp"
#include "app/base/view/FormView.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::vector<std::string>>;

class FormViewTest : public ScreenTest {
protected:
    // Fixed metrics: font 12 gives 6 points a character and lines of 15.
    void useFixedMetrics() { TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>()); }

    static std::shared_ptr<UIImage> lines(const std::shared_ptr<FormView>& form)
    {
        auto image = find<UIImageView>(form);
        return image ? image->image() : nullptr;
    }
    // Whether a line passes at the point (points): the pixel there or the one before it is darker
    // than the background (a hairline on a pixel edge is spread over both).
    static bool inked(const UIImage& image, CGFloat x, CGFloat y)
    {
        const int px = static_cast<int>(x * image.scale());
        const int py = static_cast<int>(y * image.scale());
        for (int dx : {-1, 0}) {
            for (int dy : {-1, 0}) {
                int ix = std::clamp(px + dx, 0, image.pixelWidth() - 1);
                int iy = std::clamp(py + dy, 0, image.pixelHeight() - 1);
                if (image.colorAt(ix, iy).redComponent() < 0.9) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(FormViewTest, RowsAreAsHighAsTheirTallestWrappedTextAndAtLeast50)
{
    useFixedMetrics();
    // One column of 130: texts wrap at 100 points, 16 characters.
    struct Case {
        const char* name;
        std::vector<std::string> row;
        CGFloat height;
    };
    const Case cases[] = {
        {"one line", {"Fee"}, 50},
        {"two lines: 30 + 17 is below 50", {"Monthly fee per card"}, 50},
        {"three lines: 45 + 17", {"Monthly fee per card when used abroad"}, 62},
        {"an empty text", {""}, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = make<FormView>(130, Texts{c.row});
        EXPECT_EQ(form->frame(), (CGRect{0, 0, 130, c.height}));
    }
}

TEST_F(FormViewTest, ThreeRowsOfTwoThreeAndOneTextsFillThreeColumnsFromTheLeft)
{
    useFixedMetrics();
    auto form = make<FormView>(345, Texts{{"Fee", "Limit"},
                                         {"Card", "Monthly", "Charged on the first day of every month"},
                                         {"Note"}});
    // Columns of 115; texts wrap at 85 points (14 characters): the long one takes 3 lines.
    EXPECT_EQ(form->frame(), (CGRect{0, 0, 345, 50 + 62 + 50}));
    root->view()->addSubview(form);
    form->layoutIfNeeded();
    auto collection = find<UICollectionView>(form);
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->frame(), form->bounds());
    EXPECT_EQ(collection->contentSize().height, form->bounds().height()); // nothing to scroll to

    struct Place {
        int section, item;
        CGRect frame;
        std::string text;
    };
    const Place places[] = {
        {0, 0, {0, 0, 115, 50}, "Fee"},
        {0, 1, {115, 0, 115, 50}, "Limit"},
        {1, 0, {0, 50, 115, 62}, "Card"},
        {1, 2, {230, 50, 115, 62}, "Charged on the first day of every month"},
        {2, 0, {0, 112, 115, 50}, "Note"},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.text);
        auto cell = std::dynamic_pointer_cast<FormCell>(collection->cellForItem({.section = p.section, .row = p.item}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame(), p.frame);
        EXPECT_EQ(cell->text(), p.text);
    }
    EXPECT_EQ(collection->visibleCells().size(), 6u);

    // The long text: inset 8/15/8/15, centred, wrapped on as many lines as it needs, clear.
    auto cell = collection->cellForItem({.section = 1, .row = 2});
    auto label = find<UILabel>(cell);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->frame(), cell->bounds());
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(label->textAlignment(), NSTextAlignment::center);
    EXPECT_EQ(label->backgroundColor(), UIColor::clear());

    auto image = lines(form);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize{345, 162}));
    // Two vertical dividers through all rows, also where row 3 has no cell.
    for (CGFloat y : {25.0, 80.0, 140.0}) {
        EXPECT_TRUE(inked(*image, 115, y)) << y;
        EXPECT_TRUE(inked(*image, 230, y)) << y;
        EXPECT_FALSE(inked(*image, 170, y)) << y;
    }
    // Lines under rows 1 and 2 only, and the border.
    for (CGFloat y : {50.0, 112.0}) {
        EXPECT_TRUE(inked(*image, 60, y)) << y;
    }
    EXPECT_FALSE(inked(*image, 60, 140));
    EXPECT_TRUE(inked(*image, 60, 0));
    EXPECT_TRUE(inked(*image, 60, 161.9));
    EXPECT_TRUE(inked(*image, 0, 80));
    EXPECT_TRUE(inked(*image, 344.9, 80));
    // Rounded corners of radius 4: the very corner stays blank, the arc passes at 45°.
    EXPECT_FALSE(inked(*image, 0.4, 0.4));
    EXPECT_TRUE(inked(*image, 4 - 4 * std::sqrt(0.5), 4 - 4 * std::sqrt(0.5)));
}

TEST_F(FormViewTest, OneTextHasTheBorderOnlyAndNoTextsMakeAnEmptyView)
{
    auto single = make<FormView>(200, Texts{{"Only"}});
    auto image = lines(single);
    ASSERT_TRUE(image);
    EXPECT_TRUE(inked(*image, 100, 0));
    for (CGFloat x : {50.0, 100.0, 150.0}) {
        EXPECT_FALSE(inked(*image, x, 25)) << x;
    }

    struct Case {
        const char* name;
        CGFloat width;
        Texts texts;
        CGFloat frameWidth;
    };
    const Case cases[] = {
        {"no rows", 345, {}, 345},
        {"only empty rows", 345, {{}, {}}, 345},
        {"no width", 0, {{"Fee"}}, 0},
        {"a negative width", -20, {{"Fee"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = make<FormView>(c.width, c.texts);
        EXPECT_EQ(form->frame(), (CGRect{0, 0, c.frameWidth, 0}));
        EXPECT_TRUE(form->subviews().empty());
    }
}

TEST_F(FormViewTest, GalleryInEnglishAndChinese)
{
    const std::pair<const char*, Texts> grids[] = {
        {"form-view-en",
         {{"Card type", "Fee", "Limit"},
          {"Virtual", "1.5% per top-up, charged when the funds arrive", "5,000 USD"},
          {"Physical", "2%"}}},
        {"form-view-zh",
         {{"卡类型", "手续费", "限额"}, {"虚拟卡", "每次充值收取 1.5%，到账时扣除", "5,000 USD"}, {"实体卡", "2%"}}},
    };
    for (const auto& [name, texts] : grids) {
        auto page = make<UIView>(window->bounds());
        page->setBackgroundColor(Color::background());
        auto form = make<FormView>(345, texts);
        form->setFrame(form->frame().offsetBy(15, 60));
        page->addSubview(form);
        root->view()->addSubview(page);
        galleryPicture(*window, home(), name);
        page->removeFromSuperview();
    }
}

} // namespace
