// The app's switch, the labelled switch and the settings rows with a switch, tapped by a finger
// in a list long enough to reuse its cells.
#include "app/base/cell/BaseTextSwitchCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/view/SwitchTextView.hpp"
#include "app/base/view/SwitchView.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "platform/foundation/DeviceFeedback.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <string>
#include <vector>

namespace {

// Gives the feedback recorded since SetUp emptied the record, oldest first. The list keeps growing
// through a test, so the checks compare running totals.
std::vector<std::string> impacts()
{
    return device_feedback::recorded();
}

class SwitchTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The record is kept outside the fixture, so without this the impacts of an earlier test
        // would be counted here.
        device_feedback::clearRecord();
    }

    // The view in the window, laid out.
    void show(const std::shared_ptr<UIView>& view)
    {
        // The synthetic touches go through the window, so a view has to be in its tree and laid
        // out before it is tapped.
        root->view()->addSubview(view);
        window->layoutIfNeeded();
    }
};

TEST_F(SwitchTest, ATapFlipsTheStateWithOneImpactAndReportsItWhileCodeIsSilent)
{
    auto onOff = make<SwitchView>();
    EXPECT_EQ(onOff->frame(), (CGRect{0, 0, 23, 14}));
    ASSERT_EQ(onOff->subviews().size(), 1u);
    auto button = std::dynamic_pointer_cast<DisableHighlightedButton>(onOff->subviews()[0]);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), onOff->frame());
    EXPECT_FALSE(onOff->isOn());
    // The style call returns the switch itself, so calls can be chained on it.
    EXPECT_EQ(&onOff->orangeStyle(), onOff.get());

    std::vector<std::string> reports;
    // Compares the reported value with isOn() inside the callback: the switch has to hold its new
    // state before it reports, or the note lands in the log and the comparison below fails.
    onOff->valueChangedBlock = [&](bool on) {
        reports.push_back(std::string(on ? "on" : "off") + (onOff->isOn() == on ? "" : " (isOn disagrees)"));
    };
    // Enlarging the switch does not enlarge its button, which still covers 23 x 14 points from
    // (20, 100). The tap at (30, 105) is inside that area.
    onOff->setFrame({20, 100, 60, 30}); // the button keeps its frame
    show(onOff);
    synthetic_touches::tapAt(window, {30, 105});
    EXPECT_TRUE(onOff->isOn());
    synthetic_touches::tapAt(window, {30, 105});
    EXPECT_EQ(reports, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(impacts(), (std::vector<std::string>{"impact medium", "impact medium"}));
    EXPECT_EQ(button->frame(), (CGRect{0, 0, 23, 14}));

    // After two taps the switch is off, so this sequence holds a real change and a repeat for both
    // values. None of the four adds a report or an impact to the two from the taps.
    for (bool value : {true, true, false, false}) {
        onOff->setIsOn(value);
        EXPECT_EQ(onOff->isOn(), value);
    }
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(impacts().size(), 2u);
}

TEST_F(SwitchTest, AFingerDownShowsNoHighlight)
{
    auto onOff = make<SwitchView>();
    auto button = find<DisableHighlightedButton>(onOff);
    show(onOff);
    // The finger stays down without moving until release() below, so the button can be examined in
    // the middle of a touch.
    list_drivers::HeldDrag finger(button, {0, 0});
    // Shows that the touch has reached the button; without it the checks for no highlight would
    // pass even if nothing had been touched.
    EXPECT_TRUE(button->isTracking());
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->state(), UIControlState::normal);
    // Setting the highlight from code is ignored as well, so the touch handling has no way round
    // the rule.
    button->setHighlighted(true);
    EXPECT_FALSE(button->isHighlighted());
    finger.release();
    EXPECT_TRUE(onOff->isOn());
}

TEST_F(SwitchTest, ASwitchWhoseOwnerIsGoneStillFlipsItsButton)
{
    auto onOff = make<SwitchView>();
    auto button = find<DisableHighlightedButton>(onOff);
    int reports = 0;
    onOff->valueChangedBlock = [&](bool) { ++reports; };
    auto host = make<UIView>(CGRect{0, 0, 100, 100});
    // The new parent and the local pointer keep the button alive, so the reset below destroys the
    // switch alone. From then on the button's action has no owner to call.
    host->addSubview(button); // the button outlives its switch
    onOff.reset();
    synthetic_touches::tap(button);
    // The on state is the button's own selected state, so it flips, and the impact is given,
    // without the switch. Only the report needs the owner, which is why none arrives.
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(impacts().size(), 1u);

    // A switch made from a frame has no button to hold the state, so setting it is lost and isOn()
    // stays false.
    auto bare = make<SwitchView>(CGRect{0, 0, 50, 20});
    EXPECT_TRUE(bare->subviews().empty());
    bare->setIsOn(true);
    EXPECT_FALSE(bare->isOn());
}

TEST_F(SwitchTest, TheLabelledSwitchFitsItsTextAndStandsOnTheChosenSide)
{
    // Set before the first view is made, because the labelled switch takes its frame from the
    // measured text when it is created.
    TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    auto plain = make<SwitchTextView>("Remember me");
    EXPECT_EQ(plain->label->textColor(), Color::text());
    EXPECT_EQ(plain->label->font(), UIFontExt::system(14));
    EXPECT_FALSE(plain->switchV->isOn());

    struct Case {
        const char* name;
        SwitchTextView::Options options;
        CGFloat fontSize;
    };
    // Empty options mean off, text on the left and a 14-point font. The last case makes the text
    // taller than the 14-point-high switch, so that the text gives the height.
    const Case cases[] = {
        {"left", {}, 14},
        {"right", {.isOn = true, .position = SwitchTextView::Position::right}, 14},
        {"a text taller than the switch", {.font = UIFont::systemFont(24)}, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int reports = 0;
        auto view = make<SwitchTextView>("Remember me", c.options);
        view->switchV->valueChangedBlock = [&](bool) { ++reports; };
        view->layoutIfNeeded();
        const CGRect text = view->label->frame();
        const CGRect onOff = view->switchV->frame();
        const CGFloat textWidth = 11 * FixedTextMeasurer::advance(c.fontSize);
        EXPECT_EQ(text.width(), textWidth);
        EXPECT_NEAR(text.height(), FixedTextMeasurer::lineHeight(c.fontSize), 0.5); // to whole pixels
        // 31 is the switch's 23 plus the gap of 8. "Remember me" has 11 characters, 77 points at
        // 14, so that view is 108 wide; its height is that of the taller part.
        EXPECT_EQ(view->frame(), (CGRect{0, 0, textWidth + 31, std::max<CGFloat>(text.height(), 14)}));
        EXPECT_EQ(onOff.size, (CGSize{23, 14}));
        EXPECT_EQ(onOff.midY(), view->bounds().midY());
        EXPECT_EQ(text.midY(), view->bounds().midY());
        // The position names the side of the text, so on the left the text starts at 0 and the
        // switch ends at the right edge.
        if (c.options.position == SwitchTextView::Position::left) {
            EXPECT_EQ(text.minX(), 0);
            EXPECT_EQ(onOff.minX() - text.maxX(), 8);
            EXPECT_EQ(onOff.maxX(), view->bounds().width());
        } else {
            EXPECT_EQ(onOff.minX(), 0);
            EXPECT_EQ(text.minX() - onOff.maxX(), 8);
            EXPECT_EQ(text.maxX(), view->bounds().width());
        }
        EXPECT_EQ(view->switchV->isOn(), c.options.isOn);
        EXPECT_EQ(reports, 0);
        EXPECT_TRUE(impacts().empty());
    }
}

// A settings list of 40 switch rows, even rows plain and odd rows on the band; every third model
// has no changedBlock. Each block logs its row and the state it got.
class SettingsList : public UITableViewDataSource {
public:
    std::vector<BaseCellSwitchModel> models;
    std::vector<std::string> log;

    void fill()
    {
        for (int row = 0; row < 40; ++row) {
            // Rows 1, 5, 9 and so on start switched on. They are odd, so the rows that start on
            // are all band rows.
            BaseCellSwitchModel model{.title = "Setting " + std::to_string(row), .on = row % 4 == 1};
            if (row % 3 != 2) {
                // The block keeps a plain pointer to this list, so the list has to outlive every
                // copy of its models and must not be copied itself.
                model.changedBlock = [this, row](bool on) {
                    log.push_back(std::to_string(row) + (on ? " on" : " off"));
                };
            }
            models.push_back(model);
        }
    }

    int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(models.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& table, const IndexPath& path) override
    {
        // The two kinds of row have separate reuse identifiers, so a scrolled-out plain cell never
        // comes back as a band row.
        const auto id = path.row % 2 ? cellID<BaseTextSwitchContainerCell>() : cellID<BaseTextSwitchCell>();
        auto cell = std::dynamic_pointer_cast<BaseTextSwitchCell>(table.dequeueReusableCell(id, path));
        // The whole model is set on every dequeue. That is what replaces the title, the state and
        // the block of the row which used the cell before, including with an empty block.
        cell->setModel(models[static_cast<std::size_t>(path.row)]);
        return cell;
    }
};

class SwitchRowsTest : public SwitchTest {
protected:
    void SetUp() override
    {
        SwitchTest::SetUp();
        // The rows are filled and both cell classes registered before the table gets its data
        // source and is laid out, since the layout asks for rows and dequeues cells by identifier.
        settings->fill();
        table = make<UITableView>(CGRect{0, 0, 375, 812});
        registerAll(*table, {AnyClass::of<BaseTextSwitchCell>(), AnyClass::of<BaseTextSwitchContainerCell>()});
        table->setRowHeight(rowHeight<BaseTextSwitchCell>());
        table->setDataSource(settings);
        show(table);
    }

    std::shared_ptr<BaseTextSwitchCell> cell(int row)
    {
        // The table gives cells only for rows on screen, so the result is null for a row scrolled
        // out of view.
        return std::dynamic_pointer_cast<BaseTextSwitchCell>(table->cellForRow({.section = 0, .row = row}));
    }
    void tapSwitch(int row)
    {
        auto row_cell = cell(row);
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // next line.
        ASSERT_TRUE(row_cell);
        synthetic_touches::tap(row_cell->switchView);
    }

    std::shared_ptr<SettingsList> settings = std::make_shared<SettingsList>();
    std::shared_ptr<UITableView> table;
};

TEST_F(SwitchRowsTest, EachTapReachesOnlyItsOwnRowOnceAcrossReuse)
{
    galleryPicture(*window, home(), "switch-rows");
    EXPECT_TRUE(cell(1)->switchView->isOn());
    EXPECT_FALSE(cell(0)->switchView->isOn());
    EXPECT_TRUE(impacts().empty());

    // Row 0 goes on, row 1 starts on and goes off, row 2 flips without a block, and row 0 goes off
    // again: four taps and four impacts, but three log entries.
    tapSwitch(0);
    tapSwitch(1);
    tapSwitch(2); // no block
    tapSwitch(0);
    EXPECT_EQ(settings->log, (std::vector<std::string>{"0 on", "1 off", "0 off"}));
    EXPECT_TRUE(cell(2)->switchView->isOn());
    // The switch now shows off while the model still says on. Unless the block's owner stores the
    // new state, the next time the row is configured the switch goes back to the model's value.
    EXPECT_TRUE(cell(1)->model()->on); // the row writes nothing back
    EXPECT_TRUE(settings->models[1].on);

    // Scrolled down, the same cells show other rows: a reused cell takes its new row's block,
    // or none.
    std::vector<const UITableViewCell*> before;
    for (int row = 0; row < 6; ++row) {
        before.push_back(cell(row).get());
    }
    // Twenty-four rows of 44 points bring row 24 to the top. The layout that follows does the
    // reuse, so it has to run before cells are looked up.
    table->setContentOffset({0, 44 * 24});
    table->layoutIfNeeded();
    settings->log.clear();
    bool reused = false;
    for (int row = 24; row < 30; ++row) {
        reused = reused || std::find(before.begin(), before.end(), cell(row).get()) != before.end();
        tapSwitch(row);
    }
    // Guards the test itself: without a shared cell, the log below would say nothing about reuse.
    EXPECT_TRUE(reused);
    // Row 25 starts on (25 % 4 is 1) and so goes off. Rows 26 and 29 have no block and must stay
    // silent, even in a cell whose earlier row had one.
    EXPECT_EQ(settings->log, (std::vector<std::string>{"24 on", "25 off", "27 on", "28 on"}));
    // The log was cleared but the impacts were not: four taps before scrolling and six after make
    // ten.
    EXPECT_EQ(impacts(), std::vector<std::string>(10, "impact medium"));
}

TEST_F(SwitchRowsTest, AssigningNoneKeepsTitleStateAndCallback)
{
    auto row = cell(1);
    // Assigning none is no reset. To blank a row, a model with empty values has to be set.
    row->setModel(std::nullopt);
    EXPECT_EQ(row->titleLabel->text(), "Setting 1");
    EXPECT_TRUE(row->switchView->isOn());
    tapSwitch(1);
    EXPECT_EQ(settings->log, (std::vector<std::string>{"1 off"}));
}

TEST_F(SwitchRowsTest, ThePlainAndTheBandRowsShareTheirConstraintsWithOtherInsets)
{
    // A title of 120 characters cannot fit, so it presses against its right-hand limit. The table
    // has to be reloaded, because the cells read the models only when they are configured.
    settings->models[0].title = settings->models[1].title = std::string(120, 'W');
    table->reloadData();
    table->layoutIfNeeded();
    struct Case {
        int row;
        CGFloat titleLeft;
        CGFloat switchRightInset;
        CGFloat titleRightInsetAtLeast;
    };
    // The title's limit is the switch's inset plus its width of 23 and a gap of 15: 15 + 23 + 15 =
    // 53 in a plain row, 30 + 23 + 15 = 68 on the band.
    for (const Case c : {Case{0, 15, 15, 53}, Case{1, 30, 30, 68}}) {
        SCOPED_TRACE(c.row);
        auto row = cell(c.row);
        row->layoutIfNeeded();
        const CGFloat width = row->contentView()->bounds().width();
        EXPECT_EQ(row->frame().height(), 44);
        EXPECT_EQ(row->titleLabel->frame().minX(), c.titleLeft);
        EXPECT_LE(row->titleLabel->frame().maxX(), width - c.titleRightInsetAtLeast);
        EXPECT_EQ(row->switchView->frame().maxX(), width - c.switchRightInset);
        EXPECT_EQ(row->switchView->frame().size, (CGSize{23, 14}));
        EXPECT_EQ(row->switchView->frame().midY(), 22);
    }
    auto plain = cell(0);
    auto band = cell(1);
    using Pair = std::pair<std::shared_ptr<UIView>, std::shared_ptr<UIView>>;
    for (const auto& [mine, theirs] :
         {Pair{plain->titleLabel, band->titleLabel}, Pair{plain->switchView, band->switchView}}) {
        auto a = mine->snp().constraints();
        auto b = theirs->snp().constraints();
        ASSERT_EQ(a.size(), b.size());
        // Compares the constraints pairwise, in the order they were made, by attribute and
        // relation. The constants are left out, as the insets are where the two kinds of row
        // differ. The size check above keeps the index valid for both lists.
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i]->firstAttribute(), b[i]->firstAttribute());
            EXPECT_EQ(a[i]->relation(), b[i]->relation());
        }
    }
    auto bandView = band->contentView()->subviews().front();
    // The band is the first subview, so it lies behind the title and the switch. Its margin of 15
    // plus the plain row's inset of 15 gives the 30 expected above.
    EXPECT_EQ(bandView->frame(), (CGRect{15, 0, band->contentView()->bounds().width() - 30, 44}));
    EXPECT_EQ(bandView->backgroundColor(), Color::background());
    EXPECT_EQ(band->contentView()->backgroundColor(), Color::lightBackground());
}

TEST_F(SwitchTest, GalleryOfTheLabelledSwitch)
{
    auto page = make<UIView>(CGRect{0, 0, 375, 120});
    page->setBackgroundColor(Color::background());
    auto left = make<SwitchTextView>("Text on the left");
    auto right = make<SwitchTextView>(
        "Text on the right", SwitchTextView::Options{.isOn = true, .position = SwitchTextView::Position::right});
    // Both views sized themselves when they were made, so only their origin is moved and the size
    // is kept.
    left->setFrame(left->frame().offsetBy(20, 30));
    right->setFrame(right->frame().offsetBy(20, 70));
    page->addSubview(left);
    page->addSubview(right);
    show(page);
    galleryPicture(*window, home(), "switch-text-views");
}

} // namespace
