// The card-data sheet on its own: its size on phones with and without a home indicator, its four
// fixed rows, its rounded top that follows a change of size, and the balance line.
#include "app/card/security/CvvSheet.hpp"
#include "app/tools/copy/TitleValueCopyCell.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "tests/app/support/DelegateWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// A complete record for the tests of size and shape; of its values only the balance is read back
// below.
const CardCvvModel kRecord{.balance = "100", .cardCvv = "123", .cardHolder = "ANN LEE", .cardNumber = "4000123412341234",
                           .expireMonth = "05", .expireYear = "2027"};

// Makes the test's window the delegate's for the length of each test. shown() puts a sheet on
// screen, while the tests of layout and balance make one without showing it.
class CvvSheetTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        delegateWindow = std::make_unique<DelegateWindow>(window);
    }
    void TearDown() override
    {
        // Goes before the base takes down the screen, since it was made from the base's window.
        delegateWindow.reset();
        ScreenTest::TearDown();
    }
    std::shared_ptr<CvvSheet> shown(const CardCvvModel& record)
    {
        auto sheet = make<CvvSheet>(record);
        sheet->showPopup(BasePopupView::Style::actionSheet);
        drain();
        return sheet;
    }
    static std::string balanceLine(const std::shared_ptr<CvvSheet>& sheet)
    {
        // Found by the start of its text. A sheet without such a label gives "none", which fails
        // the comparison instead of reading through a null pointer.
        auto label = find<UILabel>(sheet, [](const UILabel& l) { return l.text().value_or("").rfind("Balance", 0) == 0; });
        return label ? label->text().value_or("") : "none";
    }
    static void expectTopCornersRounded(const std::shared_ptr<CvvSheet>& sheet)
    {
        auto mask = std::dynamic_pointer_cast<CAShapeLayer>(sheet->layer()->mask);
        ASSERT_TRUE(mask);
        // Compares the whole path, so a mask left over from an earlier size fails even if its
        // corners are round.
        EXPECT_EQ(mask->path, CGPath::roundedRect(sheet->bounds(), 24, UIRectCorner::topLeft | UIRectCorner::topRight));
    }

    std::unique_ptr<DelegateWindow> delegateWindow;
};

class FlatPhoneCvvSheetTest : public CvvSheetTest {
protected:
    DeviceProfile device() const override { return DeviceProfile::flatPhone(); }
};

TEST_F(CvvSheetTest, OnANotchedPhoneItIsScreenWideAndCoversTheHomeIndicator)
{
    auto sheet = shown(kRecord);
    // 34 points more than the 290 of the phone without a home indicator.
    EXPECT_EQ(sheet->frame().size, (CGSize{375, 324}));
    EXPECT_DOUBLE_EQ(sheet->convertRect(sheet->bounds(), window.get()).maxY(), 812) << "on the bottom edge";
    expectTopCornersRounded(sheet);

    auto table = find<UITableView>(sheet);
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->isScrollEnabled());
    // 4 * 52 = 208, the exact height of the rows, which is why the table needs no scrolling.
    EXPECT_EQ(table->frame().height(), 4 * 52);
    const auto cells = findAll<TitleValueCopyCell>(sheet);
    ASSERT_EQ(cells.size(), 4u);
    for (const auto& cell : cells) {
        EXPECT_EQ(cell->frame().height(), 52);
    }
}

TEST_F(FlatPhoneCvvSheetTest, WithoutAHomeIndicatorItIs290High)
{
    auto sheet = shown(kRecord);
    EXPECT_EQ(sheet->frame().size, (CGSize{375, 290}));
    expectTopCornersRounded(sheet);
}

TEST_F(CvvSheetTest, TheTopCornersFollowAChangeOfSize)
{
    auto sheet = make<CvvSheet>(kRecord);
    // The sheet is not on screen, so the layout that builds the mask is run by hand.
    sheet->layoutIfNeeded();
    expectTopCornersRounded(sheet);
    sheet->setFrame({0, 0, 414, 400});
    sheet->layoutIfNeeded();
    expectTopCornersRounded(sheet); // of the new bounds
}

TEST_F(CvvSheetTest, TheBalanceLineShowsTheRecordsBalanceAsItIs)
{
    // None of these sheets is shown: the line is already there once the sheet is made.
    EXPECT_EQ(balanceLine(make<CvvSheet>(kRecord)), "Balance: 100");
    EXPECT_EQ(balanceLine(make<CvvSheet>(fromJSONText<CardCvvModel>(R"({"balance":""})").value())), "Balance: 0")
        << "a mapped record's empty balance is 0";
    EXPECT_EQ(balanceLine(make<CvvSheet>(CardCvvModel{})), "Balance: ") << "an unmapped record's is left empty";
}

} // namespace
