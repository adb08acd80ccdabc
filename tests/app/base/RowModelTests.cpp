// The settings-style row records: defaults, copies that share only their closures, rows of mixed
// kinds in one section, and a fixture settings screen driven by taps.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/model/CellModelTable.hpp"
#include "app/base/table/BaseTableViewController.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// A reference-type row, as the identity and address forms keep theirs.
struct FormRow {
    std::string title{};
    std::string cellId{};
    CellSettings settings{};
    std::string value{};
};

TEST(RowModelTest, EmptyRecordsAndNamedFields)
{
    // A record built with no arguments has empty texts and closures that test false.
    // SettingsScreen below leans on this: an empty cellId selects the base cell, and a missing
    // block makes a tap do nothing.
    const BaseCellModel text;
    EXPECT_TRUE(text.title.empty() && text.content.empty() && text.cellId.empty() && text.settings.empty());
    EXPECT_FALSE(text.selectBlock);
    const BaseCellImageModel image;
    EXPECT_TRUE(image.title.empty() && image.content.empty() && image.cellId.empty() && image.settings.empty());
    EXPECT_FALSE(image.image || image.selectBlock);
    const BaseCellImageSelectModel choice;
    EXPECT_FALSE(choice.select || choice.image || choice.selectBlock);
    EXPECT_TRUE(choice.title.empty() && choice.content.empty() && choice.cellId.empty() && choice.settings.empty());
    const BaseCellSwitchModel toggle;
    EXPECT_FALSE(toggle.on || toggle.changedBlock);
    EXPECT_TRUE(toggle.title.empty() && toggle.cellId.empty() && toggle.settings.empty());
    const BaseSectionModel section;
    EXPECT_TRUE(section.title.empty() && section.datas.empty());

    // Designated initialisers set only the fields they name, and the rest keep their defaults.
    // They must follow the order of declaration, so moving select ahead of content in the record
    // would stop this line from compiling.
    const BaseCellImageSelectModel named{.content = "zh-Hans", .select = true};
    EXPECT_EQ(named.content, "zh-Hans");
    EXPECT_TRUE(named.select);
    EXPECT_TRUE(named.title.empty() && named.cellId.empty() && !named.image && !named.selectBlock);

    bool state = false;
    // The closure holds state by reference, so a call through the field must pass its argument on
    // and write to the local variable.
    BaseCellSwitchModel changed{.title = "Face ID", .changedBlock = [&](bool on) { state = on; }};
    changed.changedBlock(true);
    EXPECT_TRUE(state);
}

TEST(RowModelTest, CopiesAreIndependentButShareTheirClosure)
{
    int runs = 0;
    std::vector<AnyCellModel> rows{BaseCellModel{.title = "Version", .selectBlock = [&runs] { ++runs; }}};
    // Copying the holder copies the record inside it. The edits made through title() and
    // settings() therefore reach copy alone, and rows[0] keeps "Version" and its empty settings.
    auto copy = rows[0];
    copy.title() = "Changed";
    copy.settings()[CellModelSettings::showArrow] = "1";
    EXPECT_EQ(rows[0].title(), "Version");
    EXPECT_TRUE(rows[0].settings().empty());
    ASSERT_TRUE(copy.as<BaseCellModel>());
    // sharesWith compares the closures without running them. The texts were copied, yet both
    // records still refer to one closure.
    EXPECT_TRUE(copy.as<BaseCellModel>()->selectBlock.sharesWith(rows[0].as<BaseCellModel>()->selectBlock));

    // A reference-type row is shared by the copies of its holder.
    auto form = std::make_shared<FormRow>(FormRow{.title = "Name", .cellId = "KycCell"});
    // Here the holder is given a shared_ptr, so a copy of the holder refers to the same FormRow.
    // Writing "Surname" through heldCopy changes form itself, and as<FormRow>() yields the address
    // of the row, not of the pointer to it.
    AnyCellModel held = form;
    auto heldCopy = held;
    heldCopy.title() = "Surname";
    EXPECT_EQ(form->title, "Surname");
    EXPECT_EQ(held.as<FormRow>(), form.get());
    EXPECT_EQ(held.cellId(), "KycCell");
}

TEST(RowModelTest, NarrowingAndTapsOnRowsOfMixedKinds)
{
    int runs = 0;
    // Sections are std::any values, so a list may hold something that is no section. The string at
    // the end checks that the helpers cope with it.
    const std::vector<std::any> sections{
        BaseSectionModel{.title = "Account",
                         .datas = {BaseCellModel{.title = "Phone", .selectBlock = [&] { ++runs; }},
                                   BaseCellImageSelectModel{.title = "English", .select = true},
                                   BaseCellSwitchModel{.title = "Face ID"}}},
        BaseSectionModel{.title = "Empty"},
        std::string("not a section"),
    };
    EXPECT_EQ(sectionRowCount(sections[0]), 3);
    EXPECT_EQ(sectionRowCount(sections[1]), 0);
    EXPECT_EQ(sectionTitle(sections[1]), "Empty");
    // A value of another type counts as a section with no rows and an empty title. It does not
    // throw, so the table can ask about it like any other section.
    EXPECT_EQ(sectionRowCount(sections[2]), 0);
    EXPECT_EQ(sectionTitle(sections[2]), "");

    const auto* choice = sectionRow(sections, {.section = 0, .row = 1});
    ASSERT_TRUE(choice);
    // as<T>() matches the kind of row that was stored. An image-select row is not given out as a
    // BaseCellModel, even though both have a title and a content.
    EXPECT_FALSE(choice->as<BaseCellModel>());
    ASSERT_TRUE(choice->as<BaseCellImageSelectModel>());
    EXPECT_TRUE(choice->as<BaseCellImageSelectModel>()->select);
    // Four paths just outside the data: row 3 of a section with three rows, row 0 of the empty
    // section, row 0 of the string, and section 3 of a list whose last index is 2. Each must give
    // null, not read past the end.
    for (const IndexPath path : {IndexPath{.section = 0, .row = 3}, IndexPath{.section = 1, .row = 0},
                                 IndexPath{.section = 2, .row = 0}, IndexPath{.section = 3, .row = 0}}) {
        EXPECT_FALSE(sectionRow(sections, path)) << path.section << "," << path.row;
    }

    // Of the four calls only this one finds a block, so runs ends at 1. The others cover a row
    // whose block is empty, a kind of row without a selectBlock, and a null row.
    runSelectBlock(sectionRow(sections, {.section = 0, .row = 0}));
    runSelectBlock(choice);                                          // no block
    runSelectBlock(sectionRow(sections, {.section = 0, .row = 2})); // a switch row: no selectBlock
    runSelectBlock(nullptr);
    EXPECT_EQ(runs, 1);
}

// A settings screen as the profile and developer screens build theirs: sections of rows, a
// header label per section, cells by cellId when a row names one.
class SettingsScreen : public BaseTableViewController {
public:
    // Every entry of datas() counts as a section, even one that is not a BaseSectionModel. Section
    // indices thus stay equal to indices in datas(), which the methods below use directly.
    int numberOfSections(UITableView&) override { return static_cast<int>(datas().size()); }
    int numberOfRowsInSection(UITableView&, int section) override
    {
        return sectionRowCount(datas()[static_cast<std::size_t>(section)]);
    }
    CGFloat heightForHeaderInSection(UITableView&, int) override { return 30; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int section) override
    {
        auto label = make<UILabel>();
        // For an entry that is no section the title is empty, so the header is still made, with no
        // text.
        label->setText(sectionTitle(datas()[static_cast<std::size_t>(section)]));
        return label;
    }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        const auto* row = sectionRow(datas(), indexPath);
        // A row that names a cellId leaves here, before the title is set. That is why the "Ghost"
        // row in the test below shows no text although its record has a title.
        if (row && !row->cellId().empty())
            return dequeueRowCell(tableView, row->cellId(), indexPath);
        auto cell = tableView.dequeueReusableCell(cellID<BaseTableViewCell>(), indexPath);
        // Cells are reused, so the text is written on every call, also when there is no row.
        // Otherwise a cell could still show the title of the row it served before.
        cell->textLabel()->setText(row ? row->title() : "");
        return cell;
    }
    void didSelectRowAt(UITableView&, const IndexPath& indexPath) override
    {
        // The tap uses the same lookup as the cell. A path without a row gives null, which
        // runSelectBlock accepts.
        runSelectBlock(sectionRow(datas(), indexPath));
    }
};

class RowModelScreenTest : public ScreenTest {};

TEST_F(RowModelScreenTest, SettingsScreenShowsSectionsAndRunsTapBlocks)
{
    int languageTaps = 0;
    auto screen = make<SettingsScreen>();
    // The screen becomes the root and the queue is drained before the data is set, so the test
    // works on a screen that is already in place.
    window->setRootViewController(screen);
    drain();
    screen->setDatas({
        BaseSectionModel{.title = "General",
                         .datas = {BaseCellModel{.title = "Language", .selectBlock = [&] { ++languageTaps; }},
                                   BaseCellModel{.title = "Version", .content = "1.0"}}},
        BaseSectionModel{.title = "Choice",
                         .datas = {BaseCellImageSelectModel{.title = "English", .select = true},
                                   BaseCellModel{.title = "Ghost", .cellId = "NoSuchCell"}}},
        std::string("not a section"),
    });
    // The capture starts before the reload so that it catches the error logged when the unknown
    // cellId is first met.
    ConsoleLogCapture capture;
    screen->table()->reloadData();
    screen->view()->layoutIfNeeded();
    drain();

    auto& table = *screen->table();
    // The string is counted as a third section, but it has no rows.
    EXPECT_EQ(table.numberOfSections(), 3);
    EXPECT_EQ(table.numberOfRows(2), 0);
    EXPECT_TRUE(table.isCellRegistered(cellID<BaseTableViewCell>()));
    // Asking for the unknown id must not register it as a side effect.
    EXPECT_FALSE(table.isCellRegistered("NoSuchCell"));
    const std::vector<std::pair<IndexPath, std::string>> shown{
        {{.section = 0, .row = 0}, "Language"},
        {{.section = 0, .row = 1}, "Version"},
        {{.section = 1, .row = 0}, "English"},
        {{.section = 1, .row = 1}, ""}, // unknown cellId: a blank row
    };
    for (const auto& [path, title] : shown) {
        auto cell = table.cellForRow(path);
        ASSERT_TRUE(cell) << title;
        EXPECT_EQ(cell->textLabel()->text().value_or(""), title);
    }
    EXPECT_TRUE(findLabel(window, "General"));
    EXPECT_TRUE(findLabel(window, "Choice"));

    list_drivers::tapRow(screen->table(), {.section = 0, .row = 0});
    // Together with the tap before and after it this makes three taps, of which only the one on
    // "Language" has a block to run, hence the count of 1.
    list_drivers::tapRow(screen->table(), {.section = 0, .row = 1}); // no block: nothing
    list_drivers::tapRow(screen->table(), {.section = 1, .row = 1});
    drain();
    EXPECT_EQ(languageTaps, 1);

    // The second reload asks for "NoSuchCell" again within the same capture. The count must still
    // be 1, so the error is reported once and not each time the row is built.
    table.reloadData();
    screen->view()->layoutIfNeeded();
    int unknownLines = 0;
    for (const auto& [level, message] : capture.lines())
        unknownLines += level == LogLevel::error && message.find("NoSuchCell") != std::string::npos;
    EXPECT_EQ(unknownLines, 1);
    galleryPicture(*window, home(), "settings-rows");
}

} // namespace
