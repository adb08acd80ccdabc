// The ready-made strips: the plain section header and the tappable text footer in a sectioned
// list driven by taps, and the stacked caption/value with images after its texts.
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/view/BaseSectionHeaderView.hpp"
#include "app/base/view/TextFooterView.hpp"
#include "app/base/view/TitleValueLabelImageView.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <map>

namespace {

// Sections of eight rows under a plain header, each with a text footer; the footers of the
// sections in `blocks` get that block, the others keep whatever block they had.
class StripList : public UITableViewDataSource, public UITableViewDelegate {
public:
    // Change this before showList(), which reloads the table and so reads the number of sections.
    int sections = 6;
    // Keyed by the section index, counted from 0, while the titles shown count from 1.
    std::map<int, std::function<void()>> blocks;

    int numberOfSections(UITableView&) override { return sections; }
    int numberOfRowsInSection(UITableView&, int) override { return 8; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        // The id must match the one registered in showList(), or there is no cell class to build
        // from.
        auto cell = tableView.dequeueReusableCell("row", indexPath);
        cell->textLabel()->setText("Record " + std::to_string(indexPath.row + 1));
        return cell;
    }
    CGFloat heightForHeaderInSection(UITableView&, int) override { return 40; }
    // The height comes from the footer class itself, so the list follows if that class changes it.
    // The scroll offset in the reuse test, however, has the resulting 45 written out.
    CGFloat heightForFooterInSection(UITableView&, int) override { return viewHeight<TextFooterView>(); }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int section) override
    {
        // Headers are built anew on each call. Only the footers go through the reuse queue, so
        // only they can carry state from one section to another.
        return make<BaseSectionHeaderView>("Section " + std::to_string(section + 1), 40);
    }
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, int section) override
    {
        // The static cast does no check at run time. It holds because showList() registers
        // TextFooterView, and nothing else, under this id.
        auto footer = std::static_pointer_cast<TextFooterView>(
            tableView.dequeueReusableHeaderFooterView(viewID<TextFooterView>()));
        footer->setText("Terms of section " + std::to_string(section + 1));
        // A section missing from the map does not clear the block. The reuse test depends on this:
        // it needs a footer that arrives at another section with its old block still set.
        if (auto found = blocks.find(section); found != blocks.end()) {
            footer->setBlock(found->second);
        }
        return footer;
    }
};

class SectionStripsTest : public ScreenTest {
protected:
    std::shared_ptr<UITableView> showList()
    {
        // Both classes are registered before the data source is set and the table reloaded,
        // because the list dequeues by these ids as soon as the table asks for views.
        table = make<UITableView>(root->view()->bounds());
        table->registerClass(AnyClass::of<UITableViewCell>(), "row");
        table->registerHeaderFooterClass(AnyClass::of<TextFooterView>(), viewID<TextFooterView>());
        table->setDataSource(list);
        table->setDelegate(list);
        root->view()->addSubview(table);
        table->reloadData();
        // After the queue is drained and the window laid out, the visible cells and footers exist,
        // so tests may ask for them straight away.
        drain();
        window->layoutIfNeeded();
        return table;
    }
    std::shared_ptr<TextFooterView> footer(int section)
    {
        // The result is null when the table has no footer view for that section or one of another
        // class, so callers must check it. The search for the reused footer relies on this for
        // sections that are out of sight.
        return std::dynamic_pointer_cast<TextFooterView>(table->footerView(section));
    }
    static std::shared_ptr<UILabel> textOf(const std::shared_ptr<TextFooterView>& footer)
    {
        return find<UILabel>(footer);
    }

    std::shared_ptr<StripList> list = std::make_shared<StripList>();
    std::shared_ptr<UITableView> table;
};

TEST_F(SectionStripsTest, SectionHeaderStrip)
{
    // Fixed text sizes must be in force before the header is made and laid out, since the frames
    // below are worked out from them.
    TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    auto header = make<BaseSectionHeaderView>("Recent", 40); // system 12: 6 a character, lines of 15
    header->layoutIfNeeded();
    EXPECT_EQ(header->frame(), (CGRect{0, 0, screenWidth(), 40}));
    EXPECT_EQ(header->backgroundColor(), Color::lightBackground());
    auto title = header->titleLabel();
    ASSERT_TRUE(title);
    // "Recent" has 6 characters of 6 points, which gives 36. A line of 15 centred in a height of
    // 40 starts at (40 - 15) / 2 = 12.5.
    EXPECT_EQ(title->frame(), (CGRect{15, 12.5, 36, 15}));
    EXPECT_EQ(title->font(), UIFontExt::system(12));
    EXPECT_EQ(title->textColor(), Color::text());

    auto empty = make<BaseSectionHeaderView>("", 40);
    empty->layoutIfNeeded();
    // An empty title still gets a label at the left margin, with no width, so titleLabel() is not
    // null in this case.
    EXPECT_EQ(empty->titleLabel()->frame().origin.x, 15);
    EXPECT_EQ(empty->titleLabel()->frame().width(), 0);

    const std::string longTitle(100, 'x'); // 600 wide: one line at full width
    auto wide = make<BaseSectionHeaderView>(longTitle, 40);
    wide->layoutIfNeeded();
    EXPECT_EQ(wide->titleLabel()->frame(), (CGRect{15, 12.5, 600, 15}));

    // Built from a frame instead of a title, the header has no label at all. Code that uses
    // titleLabel() on such a header must allow for null.
    EXPECT_FALSE(make<BaseSectionHeaderView>(CGRect{0, 0, 100, 40})->titleLabel());
}

TEST_F(SectionStripsTest, FooterTextRunsTheBlockOfTheMomentAndSurvivesReuse)
{
    EXPECT_EQ(viewHeight<TextFooterView>(), 45);
    auto fresh = make<TextFooterView>();
    // A footer that has not been given a text shows none. value_or lets the check pass for an
    // absent text as well as for an empty one.
    EXPECT_EQ(textOf(fresh)->text().value_or(""), "");

    showList();
    auto first = footer(0);
    ASSERT_TRUE(first);
    auto label = textOf(first);
    EXPECT_EQ(label->text(), "Terms of section 1");
    EXPECT_NEAR(label->frame().minX(), 15, 1e-9);
    // The label is centred vertically: half of the footer's 45 points is 22.5.
    EXPECT_NEAR(label->frame().midY(), 22.5, 0.34);
    EXPECT_EQ(label->textColor(), Color::subText());
    EXPECT_EQ(label->font(), UIFontExt::system(14));
    EXPECT_EQ(first->frame().height(), 45);

    // Two counters tell which block a tap has run, so the test can see that a new block replaces
    // the old one and is not added to it.
    int older = 0;
    int newer = 0;
    // The blocks map is empty in this test, so the footer comes from the list without a block and
    // the tap must pass without a call.
    synthetic_touches::tap(label); // no block: nothing
    first->setBlock([&] { ++older; });
    synthetic_touches::tap(label);
    synthetic_touches::tap(label);
    EXPECT_EQ(older, 2);
    // From here on only the new block may run: older stays at 2 while newer goes to 1.
    first->setBlock([&] { ++newer; });
    synthetic_touches::tap(label);
    EXPECT_EQ(older, 2);
    EXPECT_EQ(newer, 1);
    // Beside the text, still on the footer: nothing.
    const CGPoint beside = first->convertPoint(CGPoint{label->frame().maxX() + 40, 22}, window.get());
    synthetic_touches::tapAt(window, beside);
    EXPECT_EQ(newer, 1);

    // Scrolled far down, the footer shows another section with the block it had.
    table->setContentOffset({0, 3 * (40 + 8 * 44 + 45)});
    window->layoutIfNeeded();
    std::shared_ptr<TextFooterView> reused;
    for (int section = 0; section < list->sections; ++section) {
        // The same object is looked for by its address under another section. Its text must
        // already be that of the new section, as the list sets it on each dequeue.
        if (footer(section) == first && section > 0) {
            reused = footer(section);
            EXPECT_EQ(textOf(reused)->text(), "Terms of section " + std::to_string(section + 1));
        }
    }
    // If the footer had not been reused, the last tap would prove nothing, so the test stops here.
    ASSERT_TRUE(reused) << "the first footer was not reused";
    synthetic_touches::tap(textOf(reused));
    // The new section has no entry in blocks, so the block set by hand on the first footer is
    // still there and runs a second time.
    EXPECT_EQ(newer, 2);
}

// ---- the stacked caption and value with images ----

class StackedImagesTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }
    // The icon is 8 x 8 while the tests ask for 16 x 16, so a correct frame shows that the size
    // comes from the options and not from the image.
    std::shared_ptr<UIImage> icon = UIImage::filled(UIColor::black(), {8, 8}, 1);
    const UIFont font16 = UIFont::systemFont(16);

    static std::shared_ptr<TitleValueLabelImageView> laidOut(std::shared_ptr<TitleValueLabelImageView> view,
                                                             CGFloat width = 300)
    {
        // The width is held at the required priority of 1000 and the height is left almost free at
        // 50, so the view reports the least height its constraints allow. The frame has to be set
        // before the layout pass that places the labels.
        view->setFrame({0, 0, width, view->systemLayoutSizeFitting({width, 0}, 1000, 50).height});
        view->layoutIfNeeded();
        return view;
    }
};

TEST_F(StackedImagesTest, ImageViewsExistOnlyForAnImageWithASize)
{
    struct Case {
        const char* what;
        bool image;
        CGSize size;
        bool made;
    };
    // An image view needs both an image and a size other than 0 x 0. The last case marks the
    // border: with 0 x 16 only one side is zero, so the view is still made.
    const Case cases[] = {
        {"nothing", false, {0, 0}, false},
        {"an image of the default size", true, {0, 0}, false},
        {"a size without an image", false, {16, 16}, false},
        {"an image of 16 x 16", true, {16, 16}, true},
        {"an image of 0 x 16", true, {0, 16}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int taps = 0;
        // Top and bottom get the same image and size, so one expected value serves for both.
        auto view = laidOut(make<TitleValueLabelImageView>(
            "Balance", "USDT",
            TitleValueLabelImageViewOptions{.topImage = c.image ? icon : nullptr,
                                            .bottomImage = c.image ? icon : nullptr,
                                            .topImageSize = c.size,
                                            .bottomImageSize = c.size,
                                            .topImageTapAction = [&] { ++taps; },
                                            .bottomImageTapAction = [&] { ++taps; }}));
        EXPECT_EQ(bool(view->topImageView()), c.made);
        EXPECT_EQ(bool(view->bottomImageView()), c.made);
        // Two labels are always made in these cases, and the two image views come on top of them.
        // Without images no hidden views are left behind.
        EXPECT_EQ(view->subviews().size(), c.made ? 4u : 2u);
        if (c.made) {
            EXPECT_EQ(view->topImageView()->frame().size, c.size);
        }
    }
    // Without any arguments not even the labels are created.
    EXPECT_TRUE(make<TitleValueLabelImageView>()->subviews().empty());
}

TEST_F(StackedImagesTest, TextsStackAtTheMarginWithTheirImagesAfterThem)
{
    auto plain = laidOut(make<TitleValueLabelImageView>("1,250.00", "Balance"));
    const CGFloat top = UIFontExt::roboto_bold(14).lineHeight();
    const CGFloat bottom = UIFontExt::system(12).lineHeight();
    // The height is the two line heights with a gap of 4 between them, and nothing above or below.
    EXPECT_NEAR(plain->frame().height(), top + 4 + bottom, 1e-9);
    // With no options given, the side margin is 10.
    EXPECT_EQ(plain->topLabel()->frame().minX(), 10);
    EXPECT_EQ(plain->bottomLabel()->frame().minX(), 10);
    EXPECT_NEAR(plain->bottomLabel()->frame().minY(), top + 4, 1e-9);
    EXPECT_EQ(plain->topLabel()->font(), UIFontExt::roboto_bold(14));
    EXPECT_EQ(plain->topLabel()->textColor(), Color::text());
    EXPECT_EQ(plain->bottomLabel()->font(), UIFontExt::system(12));
    EXPECT_EQ(plain->bottomLabel()->textColor(), Color::subText());

    int topTaps = 0;
    int bottomTaps = 0;
    auto withImages = laidOut(make<TitleValueLabelImageView>(
        "Card", "Wallet",
        TitleValueLabelImageViewOptions{.topFont = font16,
                                        .bottomFont = font16,
                                        .topImage = icon,
                                        .bottomImage = icon,
                                        .topImageSize = {16, 16},
                                        .bottomImageSize = {16, 16},
                                        .topImageTapAction = [&] { ++topTaps; }}));
    // "Card" is 32 wide from x 10; its image 5 after it, centred on the 20-point line.
    EXPECT_EQ(withImages->topImageView()->frame(), (CGRect{47, 2, 16, 16}));
    // "Wallet" is 6 x 8 = 48 wide and ends at 58, so its image starts at 63. The second line
    // begins at 20 + 4 = 24, and centring 16 in 20 adds 2, which gives 26.
    EXPECT_EQ(withImages->bottomImageView()->frame(), (CGRect{63, 26, 16, 16}));

    // A plain host view serves as the top of the view tree for the taps, so no window is needed.
    auto host = make<UIView>(CGRect{0, 0, 320, 200});
    host->addSubview(withImages);
    synthetic_touches::tap(withImages->topImageView());
    synthetic_touches::tap(withImages->topImageView());
    EXPECT_EQ(topTaps, 2);
    synthetic_touches::tap(withImages->bottomImageView()); // no action: it does not react
    EXPECT_EQ(bottomTaps, 0);
    // An image without an action keeps user interaction off, so it does not take touches meant for
    // what lies behind it.
    EXPECT_FALSE(withImages->bottomImageView()->isUserInteractionEnabled());
}

TEST_F(StackedImagesTest, CentredLabelsIgnoreTheMarginAndCarryTheirImages)
{
    auto options = TitleValueLabelImageViewOptions{.sideMargin = 30,
                                                   .topFont = font16,
                                                   .bottomFont = font16,
                                                   .topImage = icon,
                                                   .topImageSize = {16, 16},
                                                   .center = true};
    auto shortText = laidOut(make<TitleValueLabelImageView>("Card", "Wallet", options));
    // The label alone is centred, not the label with its image: (300 - 32) / 2 = 134 for "Card"
    // and (300 - 48) / 2 = 126 for "Wallet". The margin of 30 plays no part. The image follows 5
    // after the label's right edge at 166.
    EXPECT_EQ(shortText->topLabel()->frame(), (CGRect{134, 0, 32, 20}));
    EXPECT_EQ(shortText->bottomLabel()->frame(), (CGRect{126, 24, 48, 20}));
    EXPECT_EQ(shortText->topImageView()->frame().minX(), 166 + 5);

    auto longText = laidOut(make<TitleValueLabelImageView>("Virtual card", "Wallet", options));
    // Twelve characters of 8 make 96, so the label starts at (300 - 96) / 2 = 102 and ends at 198.
    // The image moves along with that edge.
    EXPECT_EQ(longText->topLabel()->frame(), (CGRect{102, 0, 96, 20}));
    EXPECT_EQ(longText->topImageView()->frame().minX(), 198 + 5);
    EXPECT_EQ(longText->frame().width(), 300);
}

// ---- pictures ----

TEST_F(SectionStripsTest, Pictures)
{
    // Both settings come before showList(), which loads the table from them. Only the first footer
    // gets a block.
    list->sections = 2;
    list->blocks[0] = [] {};
    showList();
    galleryPicture(*window, home(), "section-header-and-footer");
    // The table is taken away so that it cannot show in the second picture.
    table->removeFromSuperview();

    auto board = make<UIView>(root->view()->bounds());
    board->setBackgroundColor(Color::background());
    root->view()->addSubview(board);
    CGFloat y = 80;
    // The same texts and images are drawn twice, 80 points apart, once at the margin and once
    // centred, so the two layouts can be compared in one picture.
    for (bool centred : {false, true}) {
        auto view = make<TitleValueLabelImageView>(
            "1,250.00 USDT", "Available balance",
            TitleValueLabelImageViewOptions{.topImage = UIImage::filled(Color::theme(), {16, 16}, 3),
                                            .bottomImage = UIImage::filled(Color::orangeText(), {12, 12}, 3),
                                            .topImageSize = {16, 16},
                                            .bottomImageSize = {12, 12},
                                            .center = centred});
        board->addSubview(view);
        const CGFloat width = board->bounds().width();
        // The view is given the full width of the board and the height it needs at that width, in
        // the same way as laidOut() does it.
        view->setFrame({0, y, width, view->systemLayoutSizeFitting({width, 0}, 1000, 50).height});
        y += 80;
    }
    galleryPicture(*window, home(), "stacked-with-images");
}

} // namespace
