// The hinted field row: its geometry, filling from the model, text reports to the model of the
// moment, and the error frame, in a form list longer than the screen driven by taps and typing.
#include "app/base/cell/BaseHintOnBorderFieldCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardManager.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <map>

namespace {

// Twelve field rows (more than the screen shows); row i reports into reports[i].
class FieldList : public UITableViewDataSource {
public:
    std::map<int, std::vector<std::string>> reports;

    int numberOfRowsInSection(UITableView&, int) override { return 12; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        auto cell = std::static_pointer_cast<BaseHintOnBorderFieldCell>(
            tableView.dequeueReusableCell(cellID<BaseHintOnBorderFieldCell>(), indexPath));
        const int row = indexPath.row;
        cell->setModel(BaseFieldCellModel{
            .title = "",
            .placeholder = "Field " + std::to_string(row + 1),
            .rightText = row % 2 ? std::optional<std::string>("USD") : std::nullopt,
            .textChangedBlock = [this, row](const std::string& text) { reports[row].push_back(text); }});
        return cell;
    }
};

class HintedFieldRowTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        KeyboardManager::shared();
    }

    std::shared_ptr<BaseHintOnBorderFieldCell> shownCell()
    {
        auto cell = make<BaseHintOnBorderFieldCell>();
        cell->setFrame({0, 100, root->view()->bounds().width(), 78});
        root->view()->addSubview(cell);
        window->layoutIfNeeded();
        return cell;
    }
    static std::shared_ptr<UIView> frameOf(const BaseHintOnBorderFieldCell& cell)
    {
        return cell.contentView()->subviews().front();
    }

    std::shared_ptr<UITableView> showList()
    {
        table = make<UITableView>(root->view()->bounds());
        table->registerClass(AnyClass::of<BaseHintOnBorderFieldCell>(), cellID<BaseHintOnBorderFieldCell>());
        table->setRowHeight(rowHeight<BaseHintOnBorderFieldCell>());
        table->setDataSource(list);
        root->view()->addSubview(table);
        table->reloadData();
        drain();
        window->layoutIfNeeded();
        return table;
    }
    std::shared_ptr<BaseHintOnBorderFieldCell> row(int index)
    {
        return std::static_pointer_cast<BaseHintOnBorderFieldCell>(table->cellForRow({0, index}));
    }

    std::shared_ptr<FieldList> list = std::make_shared<FieldList>();
    std::shared_ptr<UITableView> table;
};

TEST_F(HintedFieldRowTest, GeometryAndLook)
{
    EXPECT_EQ(rowHeight<BaseHintOnBorderFieldCell>(), 78);
    EXPECT_EQ(estimatedRowHeight<BaseHintOnBorderFieldCell>(), 78);
    auto cell = shownCell();
    const CGFloat width = cell->bounds().width();
    auto field = cell->field();
    EXPECT_EQ(field->frame(), (CGRect{15, 11, width - 30, 56}));
    auto frame = frameOf(*cell);
    EXPECT_EQ(frame->frame(), (CGRect{14, 10, width - 28, 58}));
    EXPECT_EQ(frame->layer()->cornerRadius, 6);
    EXPECT_EQ(frame->layer()->borderWidth, 1);
    EXPECT_EQ(frame->layer()->borderColor, Color::border1());
    EXPECT_EQ(field->layer()->borderColor.alphaComponent(), 0); // the field's own border is invisible
    EXPECT_TRUE(field->hintOnBorder);

    cell->setModel(BaseFieldCellModel{.title = "", .placeholder = "Amount"});
    synthetic_touches::tap(field);
    ASSERT_TRUE(field->isEditing());
    EXPECT_EQ(field->hintLabel()->textColor(), Color::theme());
    // A touch outside the field ends its editing.
    synthetic_touches::tapAt(window, {width / 2, 400});
    EXPECT_FALSE(field->isEditing());
}

TEST_F(HintedFieldRowTest, ModelsFillTheField)
{
    auto cell = shownCell();
    auto field = cell->field();
    int calls = 0;
    cell->setModel(BaseFieldCellModel{.title = "Alex",
                                      .placeholder = "First name",
                                      .rightText = "USD",
                                      .textChangedBlock = [&](const std::string&) { ++calls; }});
    drain();
    EXPECT_EQ(calls, 0); // assigning is not an edit
    EXPECT_EQ(field->text(), "Alex");
    EXPECT_EQ(field->placeholder(), "First name");
    auto right = std::dynamic_pointer_cast<EdgeLabel>(field->rightView());
    ASSERT_TRUE(right);
    EXPECT_EQ(right->text(), "USD");
    EXPECT_EQ(right->edge(), (UIEdgeInsets{0, 0, 0, 15}));
    EXPECT_EQ(field->rightViewMode(), UITextFieldViewMode::always);
    window->layoutIfNeeded();
    EXPECT_FALSE(right->isHidden());
    EXPECT_EQ(right->frame().maxX(), field->bounds().width()); // the text ends 15 before it

    cell->setModel(std::nullopt); // nothing changes
    EXPECT_EQ(field->text(), "Alex");
    EXPECT_EQ(field->rightView(), right);

    cell->setModel(BaseFieldCellModel{.title = "Wong", .placeholder = "Last name"});
    EXPECT_EQ(field->text(), "Wong");
    EXPECT_EQ(field->placeholder(), "Last name");
    EXPECT_EQ(field->rightView(), nullptr);
    EXPECT_EQ(field->rightViewMode(), UITextFieldViewMode::always); // left as it was

    // No block, then no model: typing reaches nobody.
    ASSERT_TRUE(field->typeForTesting("x"));
    EXPECT_EQ(calls, 0);
}

TEST_F(HintedFieldRowTest, TypingReportsToTheRowsOwnModel)
{
    showList();
    auto first = row(0)->field();
    synthetic_touches::tap(first);
    ASSERT_TRUE(first->typeForTesting("ab"));
    ASSERT_TRUE(first->deleteBackwardForTesting());
    ASSERT_TRUE(first->deleteBackwardForTesting());
    auto& reports = list->reports[0];
    // The whole text after each edit (the start of editing may repeat the text it had).
    std::erase(reports, std::string()); // the empty texts of the start and the end
    EXPECT_EQ(reports, (std::vector<std::string>{"a", "ab", "a"}));
    ASSERT_TRUE(first->typeForTesting("c"));
    EXPECT_EQ(list->reports[0].back(), "c");
    ASSERT_TRUE(first->deleteBackwardForTesting());
    EXPECT_EQ(list->reports[0].back(), "");
    for (int other = 1; other < 12; ++other) {
        EXPECT_TRUE(list->reports[other].empty()) << other;
    }
}

TEST_F(HintedFieldRowTest, TheErrorFrameClearsAtTheNextEditAndTheNextModel)
{
    showList();
    auto cell = row(0);
    cell->showErrorAndShake();
    auto frame = frameOf(*cell);
    EXPECT_EQ(frame->layer()->borderColor, Color::systemRed());
    auto errorLine = cell->field()->errorLabel();
    EXPECT_EQ(errorLine->text().value_or(""), "");
    EXPECT_EQ(errorLine->alpha(), 1);
    EXPECT_EQ(errorLine->layer()->animationKeys(), std::vector<std::string>{"shake"});
    EXPECT_EQ(cell->field()->layer()->animationKeys(), std::vector<std::string>{"shake"});
    EXPECT_EQ(frameOf(*row(1))->layer()->borderColor, Color::border1()); // only this row
    galleryPicture(*window, home(), "field-row-error");

    // The user's next keystroke: the frame is normal again, as the error line fades.
    ASSERT_TRUE(cell->field()->typeForTesting("7"));
    EXPECT_EQ(frame->layer()->borderColor, Color::border1());
    EXPECT_EQ(errorLine->alpha(), 0);
    cell->field()->resignFirstResponder();

    // Red again, then scrolled out of sight: the cell comes back for the last row, framed as
    // usual.
    cell->showErrorAndShake("Too long");
    table->setContentOffset({0, table->contentSize().height - table->bounds().height()});
    window->layoutIfNeeded();
    ASSERT_EQ(row(11), cell);
    EXPECT_EQ(cell->model()->placeholder, "Field 12");
    EXPECT_EQ(frame->layer()->borderColor, Color::border1());
}

TEST_F(HintedFieldRowTest, Pictures)
{
    showList();
    ASSERT_TRUE(row(2)->field()->typeForTesting("120.50")); // row 2 focused, its hint on the border
    drain();
    galleryPicture(*window, home(), "field-rows");
}

} // namespace
