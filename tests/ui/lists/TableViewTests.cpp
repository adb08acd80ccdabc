// The plain table: registration and reuse, sections, row heights, the table header, partial
// reloads, selection, sticky section headers, separators and views laid over the cells.
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/controls/UIControl.hpp"
#include "platform/ui/lists/UITableViewHeaderFooterView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/ui/lists/ListFixture.hpp"

#include <gtest/gtest.h>

using namespace lists_test;

namespace {

// Drives a UITableView through its public calls and compares what it lays out with numbers worked
// out by hand. Tests that need content fill a Rows object, which serves as data source and
// delegate and also records which rows were asked for, selected and deselected. After a change of
// content, offset or inset, a test usually forces layout, then reads cells, frames and those
// records. The expected numbers rest on a table 375 points wide and 440 high with 44-point rows,
// unless a test sets other heights.
class TableViewTest : public ListTest {};

// A header view that fits its content: a two-line label 12 points inside.
class SummaryHeader : public UITableViewHeaderFooterView {
public:
    using UITableViewHeaderFooterView::UITableViewHeaderFooterView;
};

TEST_F(TableViewTest, RegisteredClassesAreMadeOnceAndReusedWithoutReset)
{
    auto rows = std::make_shared<Rows>();
    rows->sections = {Rows::numbered(40)};
    rows->markedRows = {0};
    // The count belongs to the class, not to a table, so cells made by earlier tests would be
    // counted here without this reset.
    NoteCell::madeCount = 0;
    auto table = tableOf(rows);

    // 440 points of table at 44 points a row show exactly ten rows, and no spare cell may be made
    // beyond them.
    ASSERT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(NoteCell::madeCount, 10);
    auto first = noteAt(*table, {0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reuseIdentifier(), noteCellID());
    EXPECT_EQ(first->setups, 1);
    // The note sits 8 points inside the cell on each side: 375 - 16 = 359 wide, 44 - 16 = 28 high.
    EXPECT_EQ(first->note->frame(), (CGRect{8, 8, 359, 28})) << "content laid out by its constraints";

    // Scrolling by whole pages reuses the cells that left: no new cell is made, and the cell
    // of row 0, now showing a row further down, keeps what it was given then.
    table->setContentOffset({0, 440});
    // An offset of 440 is one full page, so rows 0 to 9 leave and 10 to 19 enter. All ten old
    // cells are free to serve the new rows, which is why the count can stay at 10.
    table->layoutIfNeeded();
    EXPECT_EQ(NoteCell::madeCount, 10);
    EXPECT_EQ(first->superview(), table);
    auto path = table->indexPathForCell(*first);
    ASSERT_TRUE(path);
    EXPECT_GE(path->row, 10);
    EXPECT_TRUE(first->marked) << "reuse resets nothing";
    EXPECT_EQ(first->note->text(), "Row " + std::to_string(path->row));
    // Set-up belongs to making a cell, so it stays at 1 however many rows the cell goes on to
    // show.
    EXPECT_EQ(first->setups, 1);

    // A reload hands each row the cell that showed it.
    auto shown = table->visibleCells();
    table->reloadData();
    // The two lists are compared in order, so it is not enough that the same ten cells come back:
    // each must return to the row it had.
    EXPECT_EQ(table->visibleCells(), shown);
    EXPECT_EQ(NoteCell::madeCount, 10);
}

TEST_F(TableViewTest, DequeueWithoutIndexPathGivesNothingForAnUnknownIdentifier)
{
    auto table = make<UITableView>(CGRect{0, 0, 375, 440});
    EXPECT_EQ(table->dequeueReusableCell("CountryCell"), nullptr);

    // The caller makes a system cell, which the table reuses like any other.
    auto cell = make<UITableViewCell>(UITableViewCellStyle::value1, "CountryCell");
    cell->textLabel()->setText("Hong Kong");
    cell->detailTextLabel()->setText("+852");
    EXPECT_EQ(cell->reuseIdentifier(), "CountryCell");
    // This cell was never handed to a table, so the test gives it the frame a row would have
    // before asking for layout.
    cell->setFrame({0, 0, 375, 44});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textLabel()->frame().minX(), 16);
    EXPECT_EQ(cell->detailTextLabel()->frame().maxX(), 375 - 16) << "value1: the detail at the right";
}

TEST_F(TableViewTest, DequeueWithIndexPathOfAnUnregisteredIdentifierStopsTheProgram)
{
    // In this style the child process runs the test program anew up to the dying statement,
    // instead of going on from a bare fork, which is unreliable when other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto table = make<UITableView>(CGRect{0, 0, 375, 440});
    EXPECT_DEATH(table->dequeueReusableCell("Nobody", IndexPath{0, 0}), "no cell class is registered");
}

TEST_F(TableViewTest, NonCellClassesAreNotRegistered)
{
    // The capture has to be in place before the registration, whose refusal is the one line
    // expected. The dequeue that follows gives null and must log nothing more.
    SystemLogCapture log;
    auto table = make<UITableView>(CGRect{0, 0, 375, 440});
    table->registerClass(AnyClass::of<UIView>(), "Plain");
    EXPECT_EQ(table->dequeueReusableCell("Plain"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(TableViewTest, SectionsStackHeadersRowsAndFooters)
{
    auto rows = std::make_shared<Rows>();
    rows->sections = {Rows::numbered(2), Rows::numbered(3, "Other ")};
    rows->headerTitles = {{0, "Commonly used"}, {1, "Other area codes"}};
    rows->headerHeights = {{0, 30}, {1, 30}};
    rows->footerHeights = {{0, 10}};
    auto table = tableOf(rows);

    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(1), 3);
    EXPECT_EQ(table->rectForRow({0, 0}), (CGRect{0, 30, 375, 44}));
    // Section 0 takes 30 for its header, 2 x 44 = 88 for its rows and 10 for its footer, so
    // section 1 starts at 128 and its rows at 158.
    EXPECT_EQ(table->rectForHeaderInSection(1), (CGRect{0, 30 + 88 + 10, 375, 30}));
    EXPECT_EQ(table->rectForRow({1, 2}), (CGRect{0, 158 + 88, 375, 44}));
    // Three rows of 44 follow from 158, and section 1 has no footer height, so the content ends at
    // 290.
    EXPECT_EQ(table->contentSize(), (CGSize{375, 158 + 132}));

    // A titled section without a view of its own gets the table's header, showing the title.
    auto header = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(table->headerView(1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->textLabel()->text(), "Other area codes");
    EXPECT_EQ(header->frame(), (CGRect{0, 128, 375, 30}));

    // Height 0 means no header, title or not; the default height is 28 with a title, else 0.
    rows->headerHeights = {{0, 0}};
    table->reloadData();
    EXPECT_EQ(table->headerView(0), nullptr);
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 28);
    rows->headerTitles.clear();
    table->reloadData();
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 0);
}

TEST_F(TableViewTest, HeaderViewsComeFromTheDelegateDequeuedOrFresh)
{
    auto rows = std::make_shared<Rows>();
    rows->sections = {Rows::numbered(2), Rows::numbered(2)};
    rows->headerHeights = {{0, 40}, {1, 40}};
    auto table = make<UITableView>(CGRect{0, 0, 375, 440});
    table->registerClass(AnyClass::of<NoteCell>(), noteCellID());
    table->registerHeaderFooterClass(AnyClass::of<SummaryHeader>(), "Summary");
    // Nothing has been put back for reuse yet, so a registered identifier must yield a new view of
    // its class. The unregistered one at the end of the test yields null.
    auto dequeued = table->dequeueReusableHeaderFooterView("Summary");
    ASSERT_TRUE(std::dynamic_pointer_cast<SummaryHeader>(dequeued));
    EXPECT_EQ(dequeued->reuseIdentifier(), "Summary");
    auto fresh = make<UIView>();
    rows->headerViews = {{0, dequeued}, {1, fresh}};
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->layoutIfNeeded();
    EXPECT_EQ(table->headerView(0), dequeued);
    EXPECT_EQ(table->headerView(1), fresh);
    // The view was made without a frame; the table gives it one. Section 0 takes 40 + 88 = 128
    // points, and the height of 40 comes from the delegate.
    EXPECT_EQ(fresh->frame(), (CGRect{0, 128, 375, 40}));
    EXPECT_EQ(table->dequeueReusableHeaderFooterView("Unknown"), nullptr);
}

TEST_F(TableViewTest, SelfSizingRowsTakeTheHeightTheirContentFits)
{
    auto rows = std::make_shared<Rows>();
    // 359 points of text width: 44 characters a line at 8 points.
    rows->sections = {{"short", std::string(60, 'x'), "short again"}};
    auto table = make<UITableView>(CGRect{0, 0, 375, 440});
    table->registerClass(AnyClass::of<NoteCell>(), noteCellID());
    // Only the data source is set below, so no delegate can give row heights and the table's own
    // setting decides.
    table->setRowHeight(UITableView::automaticDimension);
    table->setEstimatedRowHeight(100);
    table->setDataSource(rows);
    root->addSubview(table);
    table->layoutIfNeeded();

    EXPECT_EQ(table->rectForRow({0, 0}), (CGRect{0, 0, 375, 36})); // 20 + 16
    // 60 letters at 44 a line need two lines: 2 x 20 + 16 = 56. The row below therefore starts at
    // 36 + 56 = 92, and the content ends at 92 + 36 = 128.
    EXPECT_EQ(table->rectForRow({0, 1}), (CGRect{0, 36, 375, 56})) << "two lines of the wrapped text";
    EXPECT_EQ(table->rectForRow({0, 2}), (CGRect{0, 92, 375, 36}));
    auto wrapped = noteAt(*table, {0, 1});
    EXPECT_EQ(wrapped->contentView()->frame().height(), 56);
    EXPECT_EQ(wrapped->note->frame(), (CGRect{8, 8, 359, 40}));
    EXPECT_EQ(table->contentSize().height, 128);

    // Rows out of sight count the estimate until they come into sight.
    rows->sections = {Rows::numbered(30)};
    table->reloadData();
    table->layoutIfNeeded();
    // Even at 36 points a row, 440 points show only about 13 of the 30 rows, so row 29 has not
    // been measured and still counts 100.
    EXPECT_EQ(table->rectForRow({0, 29}).height(), 100);
    EXPECT_EQ(table->rectForRow({0, 0}).height(), 36);
}

TEST_F(TableViewTest, TheTableHeaderKeepsTheHeightItWasGiven)
{
    auto rows = std::make_shared<Rows>();
    rows->sections = {Rows::numbered(3)};
    auto table = tableOf(rows);

    // As the list screens do: constrain the header's content, fit it at the screen's width,
    // give it that frame, install it.
    auto header = make<UIView>();
    // Only the width is fixed. The height has to follow from the label, whose edges are tied to
    // the header's with 16 points between.
    header->snp().makeConstraints([](ConstraintMaker& make) { make.width().equalTo(375); });
    auto title = make<UILabel>();
    title->setFont(UIFont::systemFont(16));
    title->setNumberOfLines(0);
    title->setText(std::string(60, 'y'));
    header->addSubview(title);
    title->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview().inset(16); });
    CGSize fitted = header->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize);
    EXPECT_EQ(fitted, (CGSize{375, 72})); // two lines of 20 and 2 x 16
    // The frame must be set before the header is installed, since the table takes the header's
    // height from it and does not fit the content itself.
    header->setFrame({0, 0, fitted.width, fitted.height});
    table->setTableHeaderView(header);
    table->layoutIfNeeded();

    EXPECT_EQ(header->frame(), (CGRect{0, 0, 375, 72}));
    EXPECT_EQ(title->frame(), (CGRect{16, 16, 343, 40}));
    EXPECT_EQ(table->rectForRow({0, 0}).minY(), 72);
    EXPECT_EQ(table->contentSize().height, 72 + 3 * 44);

    // A header given a frame that does not fit its content keeps that frame.
    auto tall = make<UIView>(CGRect{0, 0, 100, 300});
    table->setTableHeaderView(tall);
    table->layoutIfNeeded();
    EXPECT_EQ(tall->frame(), (CGRect{0, 0, 375, 300})) << "as wide as the table, as high as given";
    // Installing another header takes the earlier one out of the table.
    EXPECT_EQ(header->superview(), nullptr);
    EXPECT_EQ(table->rectForRow({0, 0}).minY(), 300);
}

TEST_F(TableViewTest, ReloadingOneRowLeavesTheOtherCellsAlone)
{
    auto rows = std::make_shared<Rows>();
    rows->sections = {Rows::numbered(5)};
    auto table = tableOf(rows);
    // Holds on to the cells themselves, so that the test can later tell a cell left in place from
    // a new one showing the same text.
    auto before = table->visibleCells();
    auto focused = make<UIView>();
    before[3]->contentView()->addSubview(focused); // stands for the field being typed into
    // Forgets the requests of the first layout, so that only those caused by the reload are
    // compared.
    rows->asked.clear();

    rows->sections[0][1] = "Changed";
    table->reloadRows({{0, 1}}, UITableViewRowAnimation::none);

    // No layout is forced between the reload and this check: reloadRows has to ask the data source
    // before it returns.
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 1}})) << "at once, that row only";
    auto after = table->visibleCells();
    ASSERT_EQ(after.size(), 5u);
    // Row 1 is left out because its cell may be kept or replaced; only its text is checked.
    for (int row : {0, 2, 3, 4}) {
        EXPECT_EQ(after[row], before[row]) << "row " << row;
    }
    EXPECT_EQ(noteAt(*table, {0, 1})->note->text(), "Changed");
    EXPECT_EQ(focused->window(), nullptr); // not in a window: the tree itself is checked
    // Had the table taken row 3's cell out and put it back, the end state would look the same
    // here; this shows only that the view is still in the table's tree.
    EXPECT_TRUE(focused->isDescendant(*table));

    // reloadData asks for every row in sight again.
    rows->asked.clear();
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(rows->asked.size(), 5u);
}

TEST_F(TableViewTest, TapsSelectRowsAndRepeatedTapsReportAgain)
{
    auto rows = std::make_shared<Rows>();
    rows->sections = {Rows::numbered(5)};
    auto table = tableOf(rows);
    auto second = noteAt(*table, {0, 1});
    auto third = noteAt(*table, {0, 2});

    list_drivers::tapRow(table, {0, 1});
    list_drivers::tapRow(table, {0, 1});
    list_drivers::tapRow(table, {0, 2});

    EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 1}, {0, 1}, {0, 2}}));
    // The second tap on row 1 reports a selection again without a deselection. Only the tap on row
    // 2 deselects row 1, which gives its cell true, true, false.
    EXPECT_EQ(rows->deselected, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2})) << "rows stay selected";
    EXPECT_EQ(second->selections, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(third->selections, (std::vector<bool>{true}));

    // A control in the cell takes its tap: no selection.
    auto button = make<UIControl>(CGRect{0, 0, 375, 44});
    noteAt(*table, {0, 4})->contentView()->addSubview(button);
    rows->selected.clear();
    list_drivers::tapRow(table, {0, 4});
    EXPECT_TRUE(rows->selected.empty());

    // A drag over the rows selects nothing either.
    list_drivers::drag(table, -30);
    EXPECT_TRUE(rows->selected.empty());
}

TEST_F(TableViewTest, TheSelectedRowsCellIsToldWhenItComesBackIntoSight)
{
    auto rows = std::make_shared<Rows>();
    rows->sections = {Rows::numbered(40)};
    auto table = tableOf(rows);
    list_drivers::tapRow(table, {0, 0});

    table->setContentOffset({0, 880});
    table->layoutIfNeeded();
    // Cells coming into sight for other rows are told nothing.
    for (const auto& cell : table->visibleCells()) {
        auto note = std::static_pointer_cast<NoteCell>(cell);
        // Rows 20 to 29 are in sight now. The cell tapped as row 0 may be among them and keeps its
        // single true; a false in its list would mean that it was told of a change on reuse.
        EXPECT_TRUE(note->selections.empty() || note->selections == std::vector<bool>{true})
            << "row " << table->indexPathForCell(*cell)->row;
    }
    table->setContentOffset({0, 0});
    table->layoutIfNeeded();
    // This may be another cell than the one tapped, so only the last thing it was told counts. The
    // check for an empty list comes first because back() on an empty vector is undefined.
    auto back = noteAt(*table, {0, 0});
    ASSERT_FALSE(back->selections.empty());
    EXPECT_TRUE(back->selections.back());

    // reloadData forgets the selection.
    table->reloadData();
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableViewTest, PlainSectionHeadersStickToTheTopOfTheVisibleArea)
{
    auto rows = std::make_shared<Rows>();
    rows->sections = {Rows::numbered(10), Rows::numbered(10)};
    rows->headerTitles = {{0, "A"}, {1, "B"}};
    rows->headerHeights = {{0, 30}, {1, 30}};
    auto table = tableOf(rows);
    table->setContentInset({60, 0, 0, 0}); // a search bar lies over the table's top
    table->layoutIfNeeded();
    EXPECT_EQ(table->contentOffset(), (CGPoint{0, -60})) << "the content starts below the inset";
    EXPECT_EQ(table->headerView(0)->frame().minY(), 0);

    struct Case {
        CGFloat offset;
        CGFloat headerA; // -1: not shown
        CGFloat headerB;
    };
    // Section A spans 0..470, B 470..940; the visible top is offset + 60.
    for (Case c : std::vector<Case>{{-60, 0, -1}, {100, 160, 470}, {395, 440, 470}, {430, 440, 490}, {600, -1, 660}}) {
        table->setContentOffset({0, c.offset});
        table->layoutIfNeeded();
        auto a = table->headerView(0);
        auto b = table->headerView(1);
        EXPECT_EQ(a ? a->frame().minY() : -1, c.headerA) << "offset " << c.offset;
        EXPECT_EQ(b ? b->frame().minY() : -1, c.headerB) << "offset " << c.offset;
    }
    // Above the cells.
    auto header = table->headerView(1);
    // Later subviews are drawn over earlier ones, so each cell has to come before the header in
    // this list.
    const auto& children = table->subviews();
    auto headerAt = std::find(children.begin(), children.end(), header);
    for (const auto& cell : table->visibleCells()) {
        EXPECT_LT(std::find(children.begin(), children.end(), cell), headerAt);
    }
}

TEST_F(TableViewTest, ViewsAddedByTheCallerStayAboveTheCells)
{
    auto rows = std::make_shared<Rows>();
    auto table = tableOf(rows);
    auto overlay = make<UIView>(CGRect{0, 0, 375, 440});
    // The table has no rows yet, so all cells are made after the overlay and have to be inserted
    // beneath it rather than appended.
    table->addSubview(overlay);

    rows->sections = {Rows::numbered(20)};
    table->reloadData();
    table->setContentOffset({0, 200});
    table->layoutIfNeeded();
    ASSERT_FALSE(table->visibleCells().empty());
    EXPECT_EQ(table->subviews().back(), overlay);
    // Scrolled by 200, the 440-point overlay still covers the upper 240 points of the table, so
    // the touch meets both it and a cell.
    EXPECT_EQ(synthetic_touches::tapAt(root, {100, 100}), overlay) << "the overlay takes the touches";
    EXPECT_EQ(overlay->frame().minY(), 0) << "in content coordinates: it scrolled with the content";
}

TEST_F(TableViewTest, SeparatorsLieBetweenRowsOnly)
{
    auto rows = std::make_shared<Rows>();
    rows->sections = {Rows::numbered(3), Rows::numbered(2)};
    auto table = tableOf(rows);
    table->setSeparatorInset({0, 24, 0, 24});
    table->setSeparatorColor(UIColor::fromRGB(0xEEEEEE));
    table->layoutIfNeeded();

    // Takes the first visible child that is not the content view as the separator. A hidden line
    // counts as none, so the table may hide or remove it; another visible child of the cell would
    // be mistaken for it.
    auto lineOf = [](const std::shared_ptr<UITableViewCell>& cell) -> std::shared_ptr<UIView> {
        for (const auto& child : cell->subviews()) {
            if (child != cell->contentView() && !child->isHidden()) {
                return child;
            }
        }
        return nullptr;
    };
    auto line = lineOf(table->cellForRow({0, 0}));
    ASSERT_TRUE(line);
    // Insets of 24 on the left and right leave 375 - 48 = 327. The line is a third of a point high
    // and ends at the row's lower edge.
    EXPECT_EQ(line->frame(), (CGRect{24, 44 - 1.0 / 3, 327, 1.0 / 3}));
    EXPECT_EQ(line->backgroundColor(), UIColor::fromRGB(0xEEEEEE));
    EXPECT_TRUE(lineOf(table->cellForRow({0, 1})));
    EXPECT_FALSE(lineOf(table->cellForRow({0, 2}))) << "none under the last row of a section";
    EXPECT_FALSE(lineOf(table->cellForRow({1, 1})));

    table->setSeparatorStyle(UITableViewCellSeparatorStyle::none);
    table->layoutIfNeeded();
    EXPECT_FALSE(lineOf(table->cellForRow({0, 0})));
}

TEST_F(TableViewTest, ContentInsetBottomLetsTheLastRowScrollAboveAButton)
{
    auto rows = std::make_shared<Rows>();
    rows->sections = {Rows::numbered(20)};
    auto table = tableOf(rows);
    table->setContentInset({0, 0, 90, 0});
    // 20 rows make 880 points; with the inset of 90 and less the 440 in sight, the furthest offset
    // is 530. The last row then ends 350 points down the table, just above the lowest 90.
    EXPECT_EQ(table->maximumContentOffset().y, 20 * 44 + 90 - 440);
    list_drivers::drag(table, -2000);
    EXPECT_EQ(table->contentOffset().y, 20 * 44 + 90 - 440) << "released past the end: back to the end";
    EXPECT_TRUE(table->cellForRow({0, 19}));
}

} // namespace
