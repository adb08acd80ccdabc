// The bill row and the bill header: the signed amount and its colour, the time of day in the
// device's zone, the status line and the amount's anchor across reuse, the amount kept clear of
// a long title, and the header's "See All" button.
#include "app/card/view/BillCell.hpp"
#include "app/card/view/BillHeader.hpp"
#include "app/extensions/IntColor.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// A bill as a row is given it (amounts already at their scale).
WalletFundFlowModel bill(const std::string& amount, const std::string& status = "SUCCESS",
                         const std::string& title = "Coffee Corner", const std::string& time = "80000000")
{
    // The raw status and the parsed u_status are filled from the same text, so a test cannot hand
    // a row two statuses that disagree.
    WalletFundFlowModel model;
    model.symbol = "$";
    model.amount = amount;
    model.status = status;
    model.u_status = commonStatusFrom(status);
    model.title = title;
    model.time = time;
    return model;
}

// Rows are built inside the window so that their frames come from a real layout pass, and they are
// read back through the position of their labels. The tests therefore depend on the order in which
// the cell adds its labels, not on any accessor of the cell.
class BillViewsTest : public ScreenTest {
protected:
    // A row of the table's width in the window, showing the bill.
    std::shared_ptr<BillCell> row(const std::optional<WalletFundFlowModel>& model)
    {
        // The width is fixed at 375 and the height is the cell's own. Frames can be read only
        // after the layout at the end, which has to follow setModel because the status decides
        // where the amount sits.
        auto cell = make<BillCell>();
        cell->setFrame({0, 100, 375, cell->rowHeight()});
        root->view()->addSubview(cell);
        cell->setModel(model);
        window->layoutIfNeeded();
        return cell;
    }
    // The labels in building order: title, time, amount, status (hidden ones too).
    static std::shared_ptr<UILabel> label(const std::shared_ptr<BillCell>& cell, std::size_t index)
    {
        // Only direct subviews of the content view are counted, so a new label added ahead of the
        // others shifts the indices used throughout these tests. An index past the end throws from
        // at() instead of reading a wrong label.
        std::vector<std::shared_ptr<UILabel>> all;
        for (const auto& view : cell->contentView()->subviews()) {
            if (auto found = std::dynamic_pointer_cast<UILabel>(view)) {
                all.push_back(found);
            }
        }
        return all.at(index);
    }
    // Changes the zone alone and keeps the rest of the current profile. It is called before the
    // row is built, so that the time text is made under the new zone.
    void useZone(const std::string& zone)
    {
        auto profile = DeviceProfile::current();
        profile.timeZoneIdentifier = zone;
        DeviceProfile::set(profile);
    }
};

// A positive amount gets a plus in front of the symbol, while a negative one keeps its own minus
// behind it, as in "$-3.00". Zero is the mixed case: it takes the plus but not the green.
TEST_F(BillViewsTest, TheSignedAmountAndItsColour)
{
    const struct {
        const char* amount;
        const char* text;
        // The member is a reference, yet a colour returned by value would still live as long as
        // the array, because brace initialisation of an aggregate extends the temporary's life.
        const UIColor& colour;
    } cases[] = {
        {"12.50", "+$12.50", Color::systemGreen()},
        {"-3.00", "$-3.00", Color::text()},
        {"0.00", "+$0.00", Color::text()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        auto cell = row(bill(c.amount));
        EXPECT_EQ(label(cell, 2)->text(), c.text);
        EXPECT_EQ(label(cell, 2)->textColor(), c.colour);
    }
}

// The time is text holding milliseconds: 80000000 is 80000 seconds, or 22 h 13 min 20 s after
// midnight UTC. Shanghai is eight hours ahead, which passes midnight and gives 06:13. Text that is
// empty or not a number counts as 0, hence 00:00.
TEST_F(BillViewsTest, TheTimeOfDayInTheDevicesZone)
{
    const struct {
        const char* time;
        const char* zone;
        const char* text;
    } cases[] = {
        {"80000000", "UTC", "22:13"},
        {"80000000", "Asia/Shanghai", "06:13"},
        {"", "UTC", "00:00"},
        {"abc", "UTC", "00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " " + c.zone);
        useZone(c.zone);
        EXPECT_EQ(label(row(bill("1.00", "SUCCESS", "x", c.time)), 1)->text(), c.text);
    }
}

// One cell goes through success, pending, empty, failure and no model in turn. The labels are
// fetched once and read after each change, so the cell has to update the labels it has and not
// build new ones.
TEST_F(BillViewsTest, AReusedRowTakesEachBillsStatusAndAnchor)
{
    auto cell = row(bill("1.00"));
    const auto status = label(cell, 3);
    const auto amount = label(cell, 2);
    const auto title = label(cell, 0);
    EXPECT_TRUE(status->isHidden());
    EXPECT_NEAR(amount->frame().midY(), cell->contentView()->bounds().midY(), 0.5);

    // The amount moves from the row's middle up to the title's line, and that shows in the frames
    // only after a layout. The failure step further down needs no layout, since it reads just
    // text, colour and the hidden flag.
    cell->setModel(bill("1.00", "PENDING"));
    window->layoutIfNeeded();
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text(), "Pending");
    EXPECT_EQ(status->textColor(), Color::systemBlue());
    EXPECT_NEAR(amount->frame().midY(), title->frame().midY(), 0.5) << "on the title's line";
    EXPECT_NEAR(status->frame().midY(), label(cell, 1)->frame().midY(), 0.5) << "on the time's line";
    EXPECT_EQ(status->frame().maxX(), amount->frame().maxX());

    // Coming back from two lines to one shows that the pending anchor is let go; if it stayed, the
    // amount would remain on the title's line.
    cell->setModel(bill("1.00", ""));
    window->layoutIfNeeded();
    EXPECT_TRUE(status->isHidden()) << "an empty status counts as success";
    EXPECT_NEAR(amount->frame().midY(), cell->contentView()->bounds().midY(), 0.5);

    cell->setModel(bill("1.00", "FAILURE"));
    EXPECT_EQ(status->text(), "Failure");
    EXPECT_EQ(status->textColor(), asUIColor(0xD23030));

    cell->setModel(std::nullopt);
    EXPECT_EQ(status->text(), "Failure") << "nothing keeps the row as it was";
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(amount->text(), "+$1.00");
}

// Eighty wide letters cannot fit a 375-point row, so the title has to give way. The pending status
// matters here, because it puts the amount on the title's own line, where the two could overlap.
// The amount must end at 375 - 24 = 351 and start at least 12 points after both left-hand labels,
// with half a point allowed for rounding.
TEST_F(BillViewsTest, TheAmountStaysClearOfALongTitle)
{
    auto cell = row(bill("-1234567.89", "PENDING", std::string(80, 'W')));
    const auto amount = label(cell, 2);
    EXPECT_EQ(amount->text(), "$-1234567.89");
    EXPECT_NEAR(amount->frame().maxX(), 375 - 24, 0.5);
    EXPECT_GE(amount->frame().minX(), label(cell, 0)->frame().maxX() + 12 - 0.5);
    EXPECT_GE(amount->frame().minX(), label(cell, 1)->frame().maxX() + 12 - 0.5);
    // An amount squeezed to no width would pass the edge checks above, so its width is checked as
    // well.
    EXPECT_GT(amount->frame().width(), 0);
}

TEST_F(BillViewsTest, TheHeaderAndItsSeeAllButton)
{
    EXPECT_EQ(BillHeader::viewHeight(), 32);
    auto header = make<BillHeader>();
    EXPECT_EQ(header->frame(), (CGRect{0, 0, 375, 32}));
    header->setFrame({0, 100, 375, 32});
    root->view()->addSubview(header);
    window->layoutIfNeeded();
    auto button = findButton(header, "See All");
    ASSERT_TRUE(button);
    // A plain button with the same words, image and font gives the natural width, and the header's
    // button must be 8 points wider. Measuring it this way keeps the check independent of the
    // font's actual metrics.
    auto fitted = make<UIButton>(UIButtonType::custom);
    fitted->setTitle("See All", UIControlState::normal);
    fitted->setImage(button->currentImage(), UIControlState::normal);
    fitted->titleLabel()->setFont(button->titleLabel()->font());
    fitted->sizeToFit();
    EXPECT_EQ(button->frame().width(), fitted->frame().width() + 8);
    EXPECT_EQ(button->frame().maxX(), 375 - 24);
    EXPECT_GT(button->imageView()->frame().minX(), button->titleLabel()->frame().maxX()) << "the arrow after the words";
    EXPECT_TRUE(findLabel(header, "Today Bills"));

    synthetic_touches::tap(button); // unset: nothing
    int taps = 0;
    // The block is assigned after the button was laid out and tapped once, so the header has to
    // look it up at the time of the tap. A count of 1 belongs to the second tap alone.
    header->seeAllBlock = [&] { ++taps; };
    synthetic_touches::tap(button);
    EXPECT_EQ(taps, 1);
}

} // namespace
