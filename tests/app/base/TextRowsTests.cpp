// The text rows and the selectable text row with fixed metrics (system 14: 7 points a
// character): where titles start and values end, the white band, long texts, and a list of all
// five with long texts.
#include "app/base/cell/BaseTextCell.hpp"
#include "app/base/cell/BaseTextSelectionCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <sstream>

namespace {

// Sets the texts before the layout pass, so the frames read afterwards belong to them. The cell
// handed in is the one returned, typed as the base class; a caller that needs members of a
// subclass keeps its own pointer or casts back.
std::shared_ptr<BaseTextCell> laidOut(std::shared_ptr<BaseTextCell> cell, const std::string& title,
                                      const std::string& value)
{
    cell->titleLabel()->setText(title);
    cell->contentLabel()->setText(value);
    cell->setFrame({0, 0, 375, 38});
    cell->layoutIfNeeded();
    return cell;
}

// Counts lines of the printed dump, so the result depends on its format: a line without '=' is not
// counted.
std::size_t constraintLines(const UIView& view)
{
    std::istringstream dump(dumpConstraints(view));
    std::size_t count = 0;
    for (std::string line; std::getline(dump, line);) {
        count += line.find('=') != std::string::npos; // one constraint a line
    }
    return count;
}

class TextRowsTest : public PlatformTest {
protected:
    void SetUp() override
    {
        // The fixed measurer goes in after the base set-up. With 7 points a character "Card" is
        // exactly 28 wide, which lets the tests below compare many frames for equality.
        PlatformTest::SetUp();
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }
};

TEST_F(TextRowsTest, TitlesStartAndValuesEndByClass)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<BaseTextCell>()> make;
        AnyClass cellClass;
        CGFloat titleStart;
        CGFloat valueEnd; // from the right edge
        bool band;
    };
    const Case cases[] = {
        {"plain", [] { return make<BaseTextCell>(); }, AnyClass::of<BaseTextCell>(), 15, 15, false},
        {"indicator", [] { return make<BaseTextIndicatorCell>(); }, AnyClass::of<BaseTextIndicatorCell>(), 15, 25, false},
        {"container", [] { return make<BaseTextContainerCell>(); }, AnyClass::of<BaseTextContainerCell>(), 30, 30, true},
        {"container indicator", [] { return make<BaseTextContainerIndicatorCell>(); },
         AnyClass::of<BaseTextContainerIndicatorCell>(), 30, 40, true},
        {"selection", [] { return make<BaseTextSelectionCell>(); }, AnyClass::of<BaseTextSelectionCell>(), 15, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The height is asked of the class, before a cell exists, and 38 is also the height
        // laidOut() gives the cells.
        EXPECT_EQ(rowHeight(c.cellClass), 38);
        EXPECT_EQ(estimatedRowHeight(c.cellClass), 38);
        // A cell that laidOut() has not touched shows what the class itself puts in the labels; a
        // missing text and an empty one both pass.
        auto fresh = c.make();
        EXPECT_EQ(fresh->titleLabel()->text().value_or(""), "");
        EXPECT_EQ(fresh->contentLabel()->text().value_or(""), "");

        auto cell = laidOut(c.make(), "Card", "1234");
        const auto& title = cell->titleLabel();
        const auto& value = cell->contentLabel();
        EXPECT_EQ(title->frame().minX(), c.titleStart);
        // For the container indicator row this is 375 - 40 = 335, for the plain row 375 - 15 =
        // 360.
        EXPECT_EQ(value->frame().maxX(), 375 - c.valueEnd);
        EXPECT_EQ(title->frame().midY(), 19);
        EXPECT_EQ(value->frame().midY(), 19);
        EXPECT_EQ(title->textColor(), Color::subText());
        EXPECT_EQ(value->textColor(), Color::text());
        // The cast is unchecked, so band may be true only for rows that derive from
        // BaseTextContainerCell.
        if (c.band) {
            auto container = std::static_pointer_cast<BaseTextContainerCell>(cell)->container();
            // The band leaves 15 points on each side: 375 - 30 = 345. Titles in these rows start
            // at 30, 15 points inside it.
            EXPECT_EQ(container->frame(), (CGRect{15, 0, 345, 38}));
            EXPECT_EQ(container->backgroundColor(), Color::background());
            EXPECT_EQ(cell->contentView()->backgroundColor(), Color::lightBackground());
            // The first subview is drawn lowest, so the band has to be in front of the list or it
            // would cover the labels.
            EXPECT_EQ(cell->contentView()->subviews().front(), container);
        }
        for (const auto& image : findAll<UIImageView>(cell->contentView())) {
            EXPECT_EQ(image->frame().size, (CGSize{0, 0})); // trailing image views stay empty
        }
    }
}

TEST_F(TextRowsTest, ContainerRowsMoveTheLabelsWithoutAddingConstraints)
{
    auto plain = laidOut(make<BaseTextCell>(), "Card", "1234");
    auto container = laidOut(make<BaseTextContainerCell>(), "Card", "1234");
    // The band's four edges are the only constraints added.
    EXPECT_EQ(constraintLines(*container->contentView()), constraintLines(*plain->contentView()) + 4);
    // The indicator rows replace the value's: no top limit any more, the image's place instead.
    auto indicator = laidOut(make<BaseTextIndicatorCell>(), "Card", "1234");
    const std::string dump = dumpConstraints(*indicator->contentView());
    // Four lines go, and three and six come, so the indicator row has five more than the plain
    // one. The dump is printed on failure to show which lines differ.
    EXPECT_EQ(constraintLines(*indicator->contentView()), constraintLines(*plain->contentView()) - 4 + 3 + 6) << dump;
}

TEST_F(TextRowsTest, LongTextsKeepTheirGapAndStayInTheRow)
{
    // 40 characters each: 280 wide, far more than the row holds for both.
    const std::string longTitle(40, 't');
    const std::string longValue(40, 'v');
    // laidOut() returns the base type, which lets one list hold both classes. They are the rows
    // with the most and the least room for the value.
    for (auto cell : {laidOut(make<BaseTextCell>(), longTitle, longValue),
                      laidOut(make<BaseTextContainerIndicatorCell>(), longTitle, longValue)}) {
        const CGRect title = cell->titleLabel()->frame();
        const CGRect value = cell->contentLabel()->frame();
        // The tiny tolerance absorbs floating-point error from the layout solver; the gap itself
        // is 15.
        EXPECT_GE(value.minX(), title.maxX() + 15 - 1e-9);
        EXPECT_GE(title.minX(), 15);
        EXPECT_LE(value.maxX(), 360);
        // Equal compression resistance: the title, constrained first, keeps its width.
        EXPECT_EQ(title.width(), cell->titleLabel()->intrinsicContentSize().width);
    }
}

TEST_F(TextRowsTest, TheIndicatorValueEndsBeforeItsImage)
{
    auto cell = make<BaseTextIndicatorCell>();
    // The image has to be set before layout, because an image view without one has no size and the
    // value would end at 350.
    cell->arrowImageView()->setImage(UIImage::filled(UIColor::black(), {16, 16}, 1));
    laidOut(cell, "Card", "1234");
    // The image ends at 360, 15 from the right edge, and is centred: (38 - 16) / 2 = 11. The value
    // stops 10 points before it, at 334. Without an image the same rule gives 375 - 15 - 0 - 10 =
    // 350, the 25 of the class table.
    EXPECT_EQ(cell->arrowImageView()->frame(), (CGRect{344, 11, 16, 16}));
    EXPECT_EQ(cell->contentLabel()->frame().maxX(), 334);
    EXPECT_EQ(cell->arrowImageView()->contentMode, UIViewContentMode::scaleAspectFit);
}

TEST_F(TextRowsTest, TheSelectionFlagIsStoredOnly)
{
    auto cell = std::static_pointer_cast<BaseTextSelectionCell>(laidOut(make<BaseTextSelectionCell>(), "Card", "1234"));
    EXPECT_FALSE(cell->selectFlag);
    // The whole dump is compared, so a constraint added, removed or altered by switching the flag
    // would show up.
    const std::string before = dumpConstraints(*cell);
    cell->selectFlag = true;
    cell->selectFlag = false;
    cell->layoutIfNeeded();
    EXPECT_EQ(dumpConstraints(*cell), before);
    EXPECT_FALSE(cell->selectFlag);
}

// ---- a list of all five, with long texts ----

class TextRowList : public UITableViewDataSource {
public:
    // The order decides which class a row gets. Every class listed must derive from BaseTextCell,
    // since cellForRowAt() casts without a check.
    std::vector<AnyClass> classes{AnyClass::of<BaseTextCell>(), AnyClass::of<BaseTextIndicatorCell>(),
                                  AnyClass::of<BaseTextContainerCell>(), AnyClass::of<BaseTextContainerIndicatorCell>(),
                                  AnyClass::of<BaseTextSelectionCell>()};
    bool longTexts = true;

    // Two rounds over the classes: rows 0 to 4 have short texts, rows 5 to 9 long ones while
    // longTexts is set.
    int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(classes.size() * 2); }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        const auto row = static_cast<std::size_t>(indexPath.row);
        // Row 7, for example, gives 7 % 5 = 2, the container row, and as 7 is not below 5 it gets
        // the long texts. The class name is the reuse identifier, so it has to match the one used
        // at registration.
        auto cell = std::static_pointer_cast<BaseTextCell>(
            tableView.dequeueReusableCell(classes[row % classes.size()].name(), indexPath));
        const bool longRow = longTexts && row >= classes.size();
        // Both labels are written on every call, because a reused cell still carries the texts of
        // its earlier row.
        cell->titleLabel()->setText(longRow ? "Transaction reference of the card payment" : "Card");
        cell->contentLabel()->setText(longRow ? "TX-20261212-000000000001234567" : "**** 1234");
        return cell;
    }
};

// Derives from ScreenTest and not from TextRowsTest, so the fixed measurer is not installed here
// and the widths are those of the fonts.
class TextRowListTest : public ScreenTest {};

TEST_F(TextRowListTest, AllRowsKeepTheirTextsApartWithRealFonts)
{
    auto list = std::make_shared<TextRowList>();
    auto table = make<UITableView>(root->view()->bounds());
    // Registration comes before the reload, because dequeuing looks a class up by this identifier.
    for (const auto& cellClass : list->classes) {
        table->registerClass(cellClass, cellClass.name());
    }
    // Ten rows of 38 need 380 points, so the table must be at least that high for all of them to
    // be visible.
    table->setRowHeight(38);
    table->setDataSource(list);
    root->view()->addSubview(table);
    table->reloadData();
    drain();
    window->layoutIfNeeded();
    auto cells = table->visibleCells();
    // Stops the test if rows are missing; with too few cells the loop below would pass without
    // having checked every class.
    ASSERT_EQ(cells.size(), 10u);
    for (const auto& visible : cells) {
        auto cell = std::static_pointer_cast<BaseTextCell>(visible);
        const CGRect title = cell->titleLabel()->frame();
        const CGRect value = cell->contentLabel()->frame();
        EXPECT_GE(value.minX(), title.maxX() + 15 - 1e-9) << *cell->titleLabel()->text();
        // The loosest right limit of the five classes, 15 from the edge, is used for all of them.
        EXPECT_LE(value.maxX(), cell->contentView()->bounds().width() - 15 + 1e-9);
    }
    galleryPicture(*window, home(), "text-rows");
}

} // namespace
