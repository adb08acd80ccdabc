#pragma once
// The fixture of the list tests: fixed text metrics (16-point text: 8 points a character,
// lines of 20), a 375 x 667 root outside any window, and a table data source and delegate that
// records what it is asked, with a note cell that counts its set-ups.
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "tests/support/PlatformTest.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lists_test {

// A cell with one label pinned 8 points inside its content view; it counts how often it was
// set up and records what the table told it about selection.
class NoteCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;

    static inline int madeCount = 0;
    int setups = 0;
    bool marked = false; // set by the data source for some rows only
    std::shared_ptr<UILabel> note;
    std::vector<bool> selections;

    void setSelected(bool selected, bool animated) override
    {
        UITableViewCell::setSelected(selected, animated);
        selections.push_back(selected);
    }

protected:
    void initialize() override
    {
        UITableViewCell::initialize();
        ++setups;
        ++madeCount;
        note = make<UILabel>();
        note->setFont(UIFont::systemFont(16));
        note->setNumberOfLines(0);
        contentView()->addSubview(note);
        note->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview().inset(8); });
    }
};

inline const std::string& noteCellID()
{
    static const std::string id = AnyClass::of<NoteCell>().name();
    return id;
}

// Rows of texts per section; every answer can be set, every question is recorded.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
public:
    std::vector<std::vector<std::string>> sections{{}};
    std::map<int, std::string> headerTitles;
    std::map<int, CGFloat> headerHeights;
    std::map<int, CGFloat> footerHeights;
    std::map<int, std::shared_ptr<UIView>> headerViews;
    std::vector<int> markedRows; // rows of section 0 whose cell gets marked = true

    std::vector<IndexPath> asked;
    std::vector<IndexPath> selected;
    std::vector<IndexPath> deselected;
    std::vector<CGFloat> scrolledTo;

    int numberOfSections(UITableView&) override { return static_cast<int>(sections.size()); }
    int numberOfRowsInSection(UITableView&, int section) override
    {
        return static_cast<int>(sections.at(static_cast<std::size_t>(section)).size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& table, const IndexPath& path) override
    {
        asked.push_back(path);
        auto cell = std::static_pointer_cast<NoteCell>(table.dequeueReusableCell(noteCellID(), path));
        cell->note->setText(sections.at(static_cast<std::size_t>(path.section)).at(static_cast<std::size_t>(path.row)));
        if (path.section == 0 && std::find(markedRows.begin(), markedRows.end(), path.row) != markedRows.end()) {
            cell->marked = true;
        }
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(UITableView&, int section) override
    {
        auto found = headerTitles.find(section);
        return found == headerTitles.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    CGFloat heightForHeaderInSection(UITableView& table, int section) override
    {
        auto found = headerHeights.find(section);
        return found == headerHeights.end() ? UITableViewDelegate::heightForHeaderInSection(table, section)
                                            : found->second;
    }
    CGFloat heightForFooterInSection(UITableView& table, int section) override
    {
        auto found = footerHeights.find(section);
        return found == footerHeights.end() ? UITableViewDelegate::heightForFooterInSection(table, section)
                                            : found->second;
    }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int section) override
    {
        auto found = headerViews.find(section);
        return found == headerViews.end() ? nullptr : found->second;
    }
    void didSelectRowAt(UITableView&, const IndexPath& path) override { selected.push_back(path); }
    void didDeselectRowAt(UITableView&, const IndexPath& path) override { deselected.push_back(path); }
    void scrollViewDidScroll(UIScrollView& scrollView) override { scrolledTo.push_back(scrollView.contentOffset().y); }

    static std::vector<std::string> numbered(int count, const std::string& prefix = "Row ")
    {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) {
            texts.push_back(prefix + std::to_string(i));
        }
        return texts;
    }
};

class ListTest : public PlatformTest {
public:
    void SetUp() override
    {
        PlatformTest::SetUp();
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
        root = make<UIView>(CGRect{0, 0, 375, 667});
    }

    // A 375 x 440 table at the top of the root, 44-point rows (ten in sight), showing `rows`.
    std::shared_ptr<UITableView> tableOf(const std::shared_ptr<Rows>& rows)
    {
        auto table = make<UITableView>(CGRect{0, 0, 375, 440});
        table->registerClass(AnyClass::of<NoteCell>(), noteCellID());
        table->setDataSource(rows);
        table->setDelegate(rows);
        root->addSubview(table);
        table->layoutIfNeeded();
        return table;
    }

    static std::shared_ptr<NoteCell> noteAt(UITableView& table, IndexPath path)
    {
        return std::dynamic_pointer_cast<NoteCell>(table.cellForRow(path));
    }

    std::shared_ptr<UIView> root;
};

} // namespace lists_test
