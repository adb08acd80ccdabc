// The demo account's USD records as a person sees them after sending Bob 12.5 USD: the transfer
// on top with the balance after, the totals counting it, the transfer chip, the month before
// from the picker, and every row and total read back from the peer.
#include "app/extensions/CommonNavigation.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/tools/PickerViewViewController.hpp"
#include "app/wallet/AssetsRecordsCell.hpp"
#include "app/wallet/AssetsRecordsHeaderView.hpp"
#include "app/wallet/AssetsRecordsViewController.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controls/UIPickerView.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

const char* const kBob = "bob@example.com";

// The helpers read the same facts from two sides, the records screen and the peer, and put both
// into the same text form so that a test can compare them with a plain EXPECT_EQ.
class AssetRecordsJourney : public AccountJourney {
protected:
    // Gives nullptr while any other screen is current, so it doubles as the check that the records
    // screen is open.
    static std::shared_ptr<AssetsRecordsViewController> records()
    {
        return std::dynamic_pointer_cast<AssetsRecordsViewController>(Common::currentViewController());
    }
    // The rows on screen as "title amount remain".
    static std::vector<std::string> shownRows()
    {
        std::vector<std::string> rows;
        // Without the records screen the list is empty, just as with no rows, so the test checks
        // the screen and a non-empty list before it trusts a comparison.
        if (auto screen = records()) {
            for (const auto& row : screen->datas()) {
                // The cast throws std::bad_any_cast if a row holds any other type, which fails the
                // test instead of skipping the row.
                const auto& model = std::any_cast<const WalletFundFlowModel&>(row);
                rows.push_back(model.title + " " + model.amount + " " + model.amountRemain);
            }
        }
        return rows;
    }
    // The same of the peer's page for the demo's USD (asset 1).
    std::vector<std::string> peerRows(const std::string& yearMonth, const std::string& kind)
    {
        std::vector<std::string> rows;
        const auto page =
            nlohmann::json::parse(server->sandbox().fundFlows().page(localServerDemoEmail(), 1, yearMonth, kind));
        for (const auto& row : page["list"]) {
            // Parsed into the app's own model, so that title, amount and balance are the same
            // fields the screen side joins.
            const auto model = fromJSONText<WalletFundFlowModel>(row.dump());
            rows.push_back(model->title + " " + model->amount + " " + model->amountRemain);
        }
        return rows;
    }
    std::string peerTotals(const std::string& yearMonth)
    {
        const auto totals = fromJSONText<IncomeAndSpendModel>(
            server->sandbox().fundFlows().totals(localServerDemoEmail(), 1, yearMonth));
        // The fallback differs from the one in totalsLine(), so missing totals on the peer and a
        // missing screen in the app cannot compare as equal.
        return totals ? totals->incomeAndSpendString() : "none";
    }
    static std::string totalsLine()
    {
        auto screen = records();
        return screen ? screen->header()->incomeSpendLabel()->text().value_or("") : "no records screen";
    }
};

TEST_F(AssetRecordsJourney, TheUSDRecordsShowTheTransferToBobAndTheMonthBefore)
{
    const std::string email = localServerDemoEmail();
    // The app's virtual clock at the peer's time, which stamped the demo's rows: one month for both.
    clock_control::virtualClock()->set(static_cast<TimeInterval>(server->sandbox().now()) / 1000);
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Wallet"));
    ASSERT_TRUE(journey->tap("Transfer"));
    ASSERT_TRUE(journey->type(kBob, "Payee’s email or UID"));
    ASSERT_TRUE(journey->tap("Next"));
    // The field is found by its placeholder, so this step also checks the starting balance: 320
    // less 12.5 leaves the 307.5 expected on the record below.
    ASSERT_TRUE(journey->type("12.5", "Available 320"));
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    ASSERT_TRUE(journey->tap("Confirm"));
    ASSERT_TRUE(journey->type(code(email), "Enter Verification Code"));
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    ASSERT_TRUE(journey->tap("Continue"));
    ASSERT_TRUE(journey->tap("Confirm"));

    ASSERT_TRUE(journey->tap("USD"));
    ASSERT_TRUE(journey->tap("Record"));
    auto screen = records();
    ASSERT_TRUE(screen) << journey->describe();
    // Kept as the header words it, because the same text is the query to the peer and, further
    // down, the label to tap for the picker.
    const std::string month = screen->header()->yearMonth();
    ASSERT_FALSE(shownRows().empty()) << journey->describe();
    EXPECT_EQ(shownRows().front(), "Transfer to Bob -12.5 307.5");
    EXPECT_TRUE(journey->shows("$-12.5")) << journey->describe();
    EXPECT_TRUE(journey->shows("Remain:307.5")) << journey->describe();
    EXPECT_EQ(totalsLine(), peerTotals(month));
    // A fixed figure beside the comparison with the peer, which would also pass if both sides left
    // the transfer out: 15 + 12.5 = 27.5.
    EXPECT_NE(totalsLine().find("Spend: $27.5"), std::string::npos) << "15 pending and the 12.5 sent; " << totalsLine();
    EXPECT_EQ(shownRows(), peerRows(month, "ALL"));

    // On this screen "Transfer" is the filter chip, not the wallet's button tapped earlier; the
    // header's search type confirms which one was hit.
    ASSERT_TRUE(journey->tap("Transfer"));
    EXPECT_EQ(screen->header()->searchType(), "TRANSFER");
    EXPECT_EQ(shownRows(), peerRows(month, "TRANSFER"));
    for (const auto& row : shownRows()) {
        // With position 0, rfind can match only at the start: "Transfer to Bob -12.5 307.5" gives
        // 0, a row with the word further in gives npos.
        EXPECT_EQ(row.rfind("Transfer ", 0), 0u) << row;
    }

    ASSERT_TRUE(journey->tap(month));
    auto sheet = std::dynamic_pointer_cast<UIAlertController>(screen->navigationController()->presentedViewController());
    ASSERT_TRUE(sheet) << journey->describe();
    auto picker = std::dynamic_pointer_cast<PickerViewViewController>(sheet->contentViewController())->pickerView();
    // Column 0 holds the years and column 1 the months, counted from 0. In July the selected row
    // is 6, so row 5, June, is settled on; in January it is 0, so the year goes back one row and
    // the month goes to row 11.
    const int monthRow = picker->selectedRow(1);
    if (monthRow > 0) {
        ASSERT_TRUE(picker->userSettleForTesting(1, monthRow - 1));
    } else { // January: December of the year before
        ASSERT_TRUE(picker->userSettleForTesting(0, picker->selectedRow(0) - 1));
        ASSERT_TRUE(picker->userSettleForTesting(1, 11));
    }
    ASSERT_TRUE(journey->tap("Confirm"));
    const std::string before = screen->header()->yearMonth();
    // Without this, a picker that had not moved would let the checks below pass on the same month
    // again.
    EXPECT_NE(before, month);
    // The chip stays on "Transfer" across the change of month, so the peer is asked for that kind;
    // the totals take no kind and cover the whole month.
    EXPECT_EQ(shownRows(), peerRows(before, "TRANSFER"));
    EXPECT_EQ(totalsLine(), peerTotals(before));
    ASSERT_TRUE(journey->tap("All"));
    // Checked only under "All", as the month before may have no transfers and an empty list would
    // then be right.
    EXPECT_FALSE(shownRows().empty()) << "the seeded rows of the month before; " << journey->describe();
    EXPECT_EQ(shownRows(), peerRows(before, "ALL"));
}

} // namespace
