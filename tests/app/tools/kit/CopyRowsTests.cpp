// The copy view and the copy cell: layout, styles, and what a tap copies.
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/copy/TitleValueCopyCell.hpp"
#include "app/tools/copy/TitleValueCopyView.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewDelegate.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A deposit-like screen: two filled copy views, an invite-style one still empty, and a table of
// three copy rows.
class CopyScreen : public BaseViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        address = make<TitleValueCopyView>(RS::recharge_Address(), "");
        network = make<TitleValueCopyView>(RS::main_Network(), "");
        invite = make<TitleValueCopyView>(RS::invite_Code(), "");
        // The style is set before the loop below measures the view, because it changes the height
        // from 60 to 70. The view gets no value here, so that a test can tap it while it is still
        // empty.
        invite->inviteStyle();
        address->update("TXr9aQ7mPz3Lk2Wv8Yb4Nc6Hd1Jf5Gs0Ue");
        network->update("TRC20");
        double y = 100;
        for (const auto& copy : {address, network, invite}) {
            // The width of 375 is required, while the height of 0 is asked for at a priority of
            // only 50, so the view's own constraints decide the height. The tops land at 100, 180
            // and 260, and the last view ends at 330, above the table.
            copy->setFrame({0, y, 375, copy->systemLayoutSizeFitting({375, 0}, 1000, 50).height});
            view()->addSubview(copy);
            y += 80;
        }
        // Exactly three rows of 52 high, so every row is on screen and has a live cell for the
        // tests to tap.
        table = make<UITableView>(CGRect{0, 360, 375, 3 * 52});
        // The cell class must be registered before the table asks for rows, since cellForRowAt
        // dequeues by the same identifier.
        register_(*table, AnyClass::of<TitleValueCopyCell>());
        table->setRowHeight(rowHeight<TitleValueCopyCell>());
        // The table takes shared pointers, so the screen passes its own shared owner, cast to the
        // base that the table expects. It must therefore already be held by a shared pointer when
        // its view loads.
        table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(sharedOf(this)));
        table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(sharedOf(this)));
        view()->addSubview(table);
    }

    int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        auto cell = std::dynamic_pointer_cast<TitleValueCopyCell>(
            tableView.dequeueReusableCell(cellID<TitleValueCopyCell>(), indexPath));
        // at() throws on a row outside the list, so a mismatch with the row count shows up at
        // once.
        cell->setModel(rows.at(static_cast<std::size_t>(indexPath.row)));
        return cell;
    }

    // The tests read the expected copies from here too, so a changed row needs no second edit.
    std::vector<BaseCellModel> rows{{.title = "Card number", .content = "5412 7512 3412 3456"},
                                    {.title = "Expiry", .content = "09/29"},
                                    {.title = "CVV", .content = "123"}};
    std::shared_ptr<TitleValueCopyView> address, network, invite;
    std::shared_ptr<UITableView> table;
};

class CopyRowsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screen = make<CopyScreen>();
        window->setRootViewController(make<BaseNavigationViewController>(screen));
        drain();
        // A known text goes in after the screen is up, so that a tap which copies nothing can be
        // told from one which does.
        UIPasteboard::general().setString("what the user had");
    }

    // Taps the button; answers what the pasteboard holds then and the toasts showing.
    std::pair<std::optional<std::string>, Strings> tapCopy(const std::shared_ptr<UIButton>& button)
    {
        // Time moves past the life of any earlier toast, otherwise two taps in a row would answer
        // two texts. Nothing is drained after the tap: the copy and its toast are expected at
        // once.
        RunLoop::main().advance(ToastCenter::defaultDuration + 1); // earlier toasts gone
        synthetic_touches::tap(button);
        return {UIPasteboard::general().string(), ToastCenter::shared().showingToastTexts()};
    }

    std::shared_ptr<CopyScreen> screen;
};

TEST_F(CopyRowsTest, TheViewCopiesItsStoredValueOnlyOnceItHasOne)
{
    const Strings copied{"Copied to clipboard!"};
    EXPECT_EQ(tapCopy(screen->address->copyButton()), std::pair(std::optional<std::string>("TXr9aQ7mPz3Lk2Wv8Yb4Nc6Hd1Jf5Gs0Ue"), copied));
    EXPECT_EQ(tapCopy(screen->network->copyButton()), std::pair(std::optional<std::string>("TRC20"), copied));
    // Still empty: the clipboard keeps what was there, and nothing is toasted.
    UIPasteboard::general().setString("what the user had");
    // The view has had no value yet, so the text put in the line before must survive and the list
    // of toasts must be empty.
    EXPECT_EQ(tapCopy(screen->invite->copyButton()), std::pair(std::optional<std::string>("what the user had"), Strings{}));
    // The call with one argument sets the value and leaves the title alone. The same button copies
    // from now on, with no new set-up.
    screen->invite->update("VX7K2Q");
    EXPECT_EQ(tapCopy(screen->invite->copyButton()), std::pair(std::optional<std::string>("VX7K2Q"), copied));
    // The stored value is copied, whatever the label shows; every tap copies again.
    EXPECT_EQ(screen->network->copyButton()->accessibilityIdentifier, "copy Main network");
    // The call with two arguments replaces title and value together. The button's identifier is
    // built from the title, so it must follow, from "copy Main network" to "copy Network".
    screen->network->update("Network", "ERC20");
    EXPECT_EQ(screen->network->titleLabel()->text(), "Network");
    EXPECT_EQ(screen->network->copyButton()->accessibilityIdentifier, "copy Network") << "the button named by its title";
    EXPECT_EQ(tapCopy(screen->network->copyButton()).first, "ERC20");
    EXPECT_EQ(tapCopy(screen->network->copyButton()).first, "ERC20");
}

TEST_F(CopyRowsTest, DefaultAndInviteLooks)
{
    auto plain = make<TitleValueCopyView>("Main network", "a value long enough to need a second line when it is shown in the box");
    plain->setFrame({0, 0, 375, 200});
    // The height is 60 although the value is too long for one line, so the text is cut rather than
    // wrapped. The check below for a label 16 high says the same.
    EXPECT_EQ(plain->systemLayoutSizeFitting({375, 0}, 1000, 50).height, 60);
    plain->setFrame({0, 0, 375, 60});
    plain->layoutIfNeeded();
    // The width is compared with itself, so this really checks the origin and the height of 16.
    // Frames are measured in the superview of the label concerned, so the title's 0 and the
    // value's 10 need not share an origin.
    EXPECT_EQ(plain->titleLabel()->frame(), (CGRect{16, 0, plain->titleLabel()->frame().size.width, 16}));
    EXPECT_EQ(plain->valueLabel()->frame().origin.y, 10);
    EXPECT_EQ(plain->valueLabel()->frame().size.height, 16);
    EXPECT_EQ(plain->copyButton()->frame().size, (CGSize{18, 18}));
    EXPECT_EQ(plain->backgroundColor(), Color::lightBackground());
    EXPECT_EQ(plain->copyButton()->image(UIControlState::normal)->name(), "icon_copy");

    // The style is applied to a view already laid out, which proves that it can be switched later.
    // It adds 10 to the height and changes the colours, the fonts and the copy icon.
    plain->inviteStyle();
    EXPECT_EQ(plain->systemLayoutSizeFitting({375, 0}, 1000, 50).height, 70);
    EXPECT_EQ(plain->backgroundColor(), Color::background());
    EXPECT_EQ(plain->titleLabel()->textColor(), Color::subText());
    EXPECT_EQ(plain->titleLabel()->font(), UIFontExt::roboto(14));
    EXPECT_EQ(plain->valueLabel()->font(), UIFontExt::roboto_medium(14));
    EXPECT_EQ(plain->copyButton()->image(UIControlState::normal)->name(), "icon_invite_copy");
}

TEST_F(CopyRowsTest, ACellCopiesWhatItShows)
{
    auto table = screen->table;
    // The rows must be laid out first, as cellForRow answers only cells that exist.
    table->layoutIfNeeded();
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<TitleValueCopyCell>(table->cellForRow({.section = 0, .row = row}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(tapCopy(cell->copyButton()),
                  std::pair(std::optional<std::string>(screen->rows[static_cast<std::size_t>(row)].content),
                            Strings{"Copied to clipboard!"}));
    }
    // Reused for another model: the new texts; no model: empty labels and no copy.
    auto cell = std::dynamic_pointer_cast<TitleValueCopyCell>(table->cellForRow({.section = 0, .row = 0}));
    // The model goes straight to the live cell, past the table, so the screen's rows stay as they
    // were.
    cell->setModel(BaseCellModel{.title = "Name", .content = "ADA LOVELACE"});
    EXPECT_EQ(cell->titleLabel()->text(), "Name");
    EXPECT_EQ(cell->valueLabel()->text(), "ADA LOVELACE");
    // A missing model does not clear the cell: the labels keep the previous texts.
    cell->setModel(std::nullopt);
    EXPECT_EQ(cell->valueLabel()->text(), "ADA LOVELACE");

    // This cell belongs to no table and has had no model, so it has nothing to copy. It must still
    // be in the screen's view to receive the tap, and y = 600 puts it below the table, which ends
    // at 516.
    auto bare = make<TitleValueCopyCell>();
    bare->setFrame({0, 600, 375, 52});
    screen->view()->addSubview(bare);
    bare->layoutIfNeeded();
    // The taps on the rows have overwritten the pasteboard, so the known text is put back before
    // checking that nothing is copied.
    UIPasteboard::general().setString("what the user had");
    EXPECT_EQ(tapCopy(bare->copyButton()), std::pair(std::optional<std::string>("what the user had"), Strings{}));
    EXPECT_EQ(rowHeight<TitleValueCopyCell>(), 52);
    // A value too long for the row gives way; the title keeps its whole width.
    bare->setModel(BaseCellModel{.title = "Card number", .content = std::string(60, '8')});
    bare->layoutIfNeeded();
    // Sixty digits cannot fit beside the title. The value gives way because its compression
    // resistance is 250 against the title's 750, and it ends 8 before the copy button. Swapping
    // the two priorities would squeeze the title instead.
    EXPECT_NEAR(bare->titleLabel()->frame().size.width, bare->titleLabel()->intrinsicContentSize().width, 1e-6);
    EXPECT_LT(bare->valueLabel()->frame().size.width, bare->valueLabel()->intrinsicContentSize().width);
    EXPECT_NEAR(bare->valueLabel()->frame().maxX(), bare->copyButton()->frame().minX() - 8, 1e-6);
    EXPECT_EQ(bare->titleLabel()->contentCompressionResistancePriority(UILayoutConstraintAxis::horizontal), 750);
    EXPECT_EQ(bare->valueLabel()->contentCompressionResistancePriority(UILayoutConstraintAxis::horizontal), 250);
}

} // namespace
