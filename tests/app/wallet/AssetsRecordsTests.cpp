// The fund-flow records of a wallet asset against the server peer, with the clock at 2026-03-15
// in UTC: the row's texts and colours, the header's month columns, the requests each trigger
// sends in order, answers that arrive after a newer choice, failed pages, and the screen
// opened without an asset.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/extensions/IntColor.hpp"
#include "app/tools/Color.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "app/tools/PageLoadView.hpp"
#include "app/tools/filter/FilterView.hpp"
#include "app/wallet/AssetsRecordsCell.hpp"
#include "app/wallet/AssetsRecordsHeaderView.hpp"
#include "app/wallet/AssetsRecordsViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controls/UIPickerView.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "app/tools/PickerViewViewController.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

// Drives the records screen from touch to server and back. The fixture gives an account flows in
// two months, open() puts the screen on the window, and the tests act through chips, pulls and the
// month picker. After an action settled() waits for the network, then sent() tells which requests
// the peer received and forgets them, so its calls have to follow the order of the actions. Two
// further tests work on the header view and the row cell alone.
const char* const kAnn = "ann@example.com";
const char* const kFundFlow = "/asset/fundflow";
const char* const kTotals = "/asset/incomeAndSpend";
// In milliseconds, as the fund flows are stored, while kMid2026March below is in seconds, as the
// virtual clock takes it.
constexpr std::int64_t kMarch2026 = 1'772'323'200'000; // 2026-03-01T00:00:00Z
constexpr std::int64_t kMarch2025 = 1'740'787'200'000; // 2025-03-01T00:00:00Z
constexpr TimeInterval kMid2026March = 1'773'576'000;   // 2026-03-15T12:00:00Z

// Only the zone differs from the notched phone, so switching zones changes nothing else about the
// device.
DeviceProfile inZone(const std::string& zone)
{
    auto profile = DeviceProfile::notchedPhone();
    profile.timeZoneIdentifier = zone;
    return profile;
}

class AssetsRecordsTest : public ScreenTest {
protected:
    // UTC makes the device's months agree with the constants above. In a zone behind UTC, a row at
    // kMarch2026 + 1 would still belong to February.
    DeviceProfile device() const override { return inZone("UTC"); }

    void SetUp() override
    {
        ScreenTest::SetUp();
        // Set before a screen is built, because the header takes its starting month from the
        // clock.
        clock_control::virtualClock()->set(kMid2026March);
        ASSERT_TRUE(server.sandbox().setAssets(
            kAnn, R"([{"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":2,"symbol":"$","type":"CRYPTO_CURRENCY"}])"));
        auto& flows = server.sandbox().fundFlows();
        // March 2026: 21 rows (a full page and one), income 120.5, spend 30.
        ASSERT_TRUE(flows.add(kAnn, "USDT", kMarch2026 + 1, "TOPUP", "Deposit", "120.5", "SUCCESS", "120.5"));
        ASSERT_TRUE(flows.add(kAnn, "USDT", kMarch2026 + 2, "PAYOUT", "Card top-up", "-30", "PENDING", "90.5"));
        // Amounts of "0" fill the page without moving the totals: 2 + 19 = 21 rows. The times, 10
        // to 28 ms into the month, place them after the two rows above.
        for (int i = 0; i < 19; ++i) {
            ASSERT_TRUE(flows.add(kAnn, "USDT", kMarch2026 + 10 + i, "TRANSFER", "Transfer " + std::to_string(i), "0",
                                  "SUCCESS", "90.5"));
        }
        // March 2025: one row of each kind.
        for (const char* kind : {"TOPUP", "PAYOUT", "TRANSFER"}) {
            ASSERT_TRUE(flows.add(kAnn, "USDT", kMarch2025 + 1, kind, std::string("Old ") + kind, "1", "SUCCESS", "1"));
        }
        signInAs(kAnn);
    }

    // The screen in a navigation stack on the window, its first requests sent.
    std::shared_ptr<AssetsRecordsViewController> open(bool withAsset = true)
    {
        auto screen = make<AssetsRecordsViewController>();
        if (withAsset) {
            AssetBalanceModel usdt;
            usdt.assetId = 2;
            usdt.currency = "USDT";
            screen->asset = usdt;
        }
        // Forgets the requests made before the screen existed, so the first sent() reports only
        // what opening it caused.
        server.clearReceived();
        window->setRootViewController(make<BaseNavigationViewController>(screen));
        screen->view();
        // Read before drain(), which may let the totals arrive and replace the line.
        placeholder = totalsLine(*screen);
        drain();
        return screen;
    }
    // Waits until no request is in flight, then drains the main queue so that the handlers of the
    // answers have run. The comma expression turns the drain into true, so false means the wait
    // gave up. The requests must already be under way when this is called, otherwise the wait ends
    // at once with nothing in flight.
    bool settled()
    {
        return waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }) && (drain(), true);
    }
    // Each request since the last clear as "path key=value..." of the keys that tell it apart.
    // What the peer received since the last call, sorted: two requests sent side by side on two
    // connections may arrive in either order. Pictures (the asset's icon) come when they come.
    std::vector<std::string> sent()
    {
        std::vector<std::string> shown;
        for (const auto& request : server.received()) {
            if (request.path != kFundFlow && request.path != kTotals) continue;
            std::string line = request.path == kTotals ? "totals" : "page";
            // A key the request does not carry is left out, so a totals request reads "totals
            // 2026-03" and a page request "page 1 ALL 2026-03".
            for (const char* key : {"pageNo", "searchType", "yearMonth"}) {
                if (auto value = request.queryValue(key)) {
                    line += std::string(" ") + *value;
                }
            }
            shown.push_back(line);
        }
        // The next call then reports only what came later. Some tests call sent() just for this
        // and ignore the result.
        server.clearReceived();
        std::sort(shown.begin(), shown.end());
        return shown;
    }
    static std::vector<std::string> titles(AssetsRecordsViewController& screen)
    {
        std::vector<std::string> shown;
        for (const auto& row : screen.datas()) {
            // The cast throws on a row of another type, so a wrong row fails the test instead of
            // being passed over.
            shown.push_back(std::any_cast<WalletFundFlowModel>(row).title);
        }
        return shown;
    }
    static std::string totalsLine(AssetsRecordsViewController& screen)
    {
        return screen.header()->incomeSpendLabel()->text().value_or("");
    }
    static void tapChip(AssetsRecordsViewController& screen, int index)
    {
        auto collection = screen.header()->filter()->collection();
        // The layout pass comes first so that the collection has a cell at the index to tap.
        collection->layoutIfNeeded();
        synthetic_touches::tap(collection->cellForItem(IndexPath{.section = 0, .row = index}));
    }
    // The month picker, opened from the month button.
    std::shared_ptr<UIAlertController> openPicker(AssetsRecordsViewController& screen)
    {
        synthetic_touches::tap(screen.header()->dateButton());
        drain();
        // Null when nothing, or something other than an alert controller, is presented, so a test
        // can assert on it before using the sheet.
        return std::dynamic_pointer_cast<UIAlertController>(screen.navigationController()->presentedViewController());
    }
    // The totals line as the screen showed it when its view had loaded.
    std::string placeholder;

    static std::shared_ptr<UIPickerView> pickerOf(const std::shared_ptr<UIAlertController>& sheet)
    {
        // The sheet must not be null here. One whose content is not the picker controller gives
        // null.
        auto columns = std::dynamic_pointer_cast<PickerViewViewController>(sheet->contentViewController());
        return columns ? columns->pickerView() : nullptr;
    }
};

TEST_F(AssetsRecordsTest, EachTriggerSendsItsRequestsAndTheHeaderFollows)
{
    auto screen = open();
    EXPECT_EQ(placeholder, "Income:$0.00    Spend:$0.00") << "the placeholder until the totals arrive";
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent(), (std::vector<std::string>{"page 1 ALL 2026-03", "totals 2026-03"}));
    // Income is the one top-up. Spend is the payout of -30, shown without its minus sign.
    EXPECT_EQ(totalsLine(*screen), "Income: $120.5  Spend: $30");
    EXPECT_EQ(screen->datas().size(), 20u);
    EXPECT_EQ(screen->title(), "USDT");

    // Paging asks for the next page and leaves the totals alone: the 20 rows shown and the one
    // left over make 21.
    startFooter(*screen->table());
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent(), std::vector<std::string>{"page 2 ALL 2026-03"});
    EXPECT_EQ(screen->datas().size(), 21u);

    // A new filter starts again at page 1 and asks for the totals too, although the totals request
    // carries no filter.
    tapChip(*screen, 2); // Payout
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent(), (std::vector<std::string>{"page 1 PAYOUT 2026-03", "totals 2026-03"}));
    EXPECT_EQ(titles(*screen), std::vector<std::string>{"Card top-up"});
    tapChip(*screen, 2); // the chosen chip again still reloads
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent(), (std::vector<std::string>{"page 1 PAYOUT 2026-03", "totals 2026-03"}));

    startHeader(*screen->table()); // a pull-down: the page only
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent(), std::vector<std::string>{"page 1 PAYOUT 2026-03"});

    auto sheet = openPicker(*screen);
    ASSERT_TRUE(sheet);
    auto picker = pickerOf(sheet);
    ASSERT_TRUE(picker);
    // Rows count from zero: 2026 - 2023 = 3, and March is 3 - 1 = 2.
    EXPECT_EQ(picker->selectedRow(0), 3) << "2026 of 2023...2026";
    EXPECT_EQ(picker->selectedRow(1), 2) << "March";
    // Column 0 is the year, so row 2 means 2023 + 2 = 2025, and the month column stays on March.
    // The button's title follows at once, before the choice is confirmed.
    ASSERT_TRUE(picker->userSettleForTesting(0, 2));
    drain();
    EXPECT_EQ(screen->header()->dateButton()->titleLabel()->text(), "2025-03");
    EXPECT_EQ(sent(), std::vector<std::string>{}) << "no request before Confirm";
    ASSERT_TRUE(sheet->tapActionForTesting("Confirm"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent(), (std::vector<std::string>{"page 1 PAYOUT 2025-03", "totals 2025-03"}));
    EXPECT_EQ(titles(*screen), std::vector<std::string>{"Old PAYOUT"});
    // All three old rows carry "1", so income is 1 + 1 + 1 = 3 and spend is 0. The payout counts
    // as income as well: the totals go by the sign of the amount, not by its kind, and take no
    // notice of the chosen chip.
    EXPECT_EQ(totalsLine(*screen), "Income: $3  Spend: $0");
}

// Answers of an older month arrive after the newer month's: they change nothing.
TEST_F(AssetsRecordsTest, AnswersOfAnOlderChoiceArrivingLastChangeNothing)
{
    auto screen = open();
    ASSERT_TRUE(settled());
    sent();
    // A scripted answer serves one request: January's page takes this held one, and the next
    // request on the path gets the sandbox's own rows again.
    server.script("GET", kFundFlow,
                  Answer::envelope(200, "", R"({"list":[{"title":"stale","amount":"1","time":"0"}]})").held());
    server.script("GET", kTotals, Answer::envelope(200, "", R"({"symbol":"$","amountIncome":"999","amountSpend":"9"})").held());
    auto sheet = openPicker(*screen);
    ASSERT_TRUE(pickerOf(sheet)->userSettleForTesting(1, 0)); // January 2026, answered late
    ASSERT_TRUE(sheet->tapActionForTesting("Confirm"));
    // January's requests have to reach the peer before the next choice is made, or March's could
    // take the held answers.
    ASSERT_TRUE(waitFor([&] { return server.received().size() >= 2; }));
    sheet = openPicker(*screen);
    ASSERT_TRUE(pickerOf(sheet)->userSettleForTesting(0, 2)); // March 2025, answered at once
    // The picker now stands on January, so the month has to be set back along with the year.
    ASSERT_TRUE(pickerOf(sheet)->userSettleForTesting(1, 2));
    ASSERT_TRUE(sheet->tapActionForTesting("Confirm"));
    // Opening the screen brought the first answer on each path and March 2025 brings the second,
    // while January's are still held and will be the third.
    ASSERT_TRUE(waitForAnswers(kTotals, 2));
    ASSERT_TRUE(waitForAnswers(kFundFlow, 2));
    drain();
    EXPECT_EQ(screen->header()->yearMonth(), "2025-03");
    // Now the "stale" row and the totals of 999 and 9 reach a screen that has moved on. If they
    // were applied, the title and totals checks below would fail.
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(kTotals, 3));
    ASSERT_TRUE(waitForAnswers(kFundFlow, 3));
    drain();
    EXPECT_EQ(screen->header()->yearMonth(), "2025-03");
    // The three rows share one time, and the peer lists the last added first.
    EXPECT_EQ(titles(*screen), (std::vector<std::string>{"Old TRANSFER", "Old PAYOUT", "Old TOPUP"}));
    EXPECT_EQ(totalsLine(*screen), "Income: $3  Spend: $0");
}

TEST_F(AssetsRecordsTest, AFailedPageKeepsTheRowsAndIsAskedAgain)
{
    auto screen = open();
    ASSERT_TRUE(settled());
    sent();
    // Only the next page request fails. The one after it gets the real page 2, which holds the
    // 21st row.
    server.script("GET", kFundFlow, Answer::envelope(500, "Server busy"));
    startFooter(*screen->table());
    ASSERT_TRUE(settled());
    EXPECT_EQ(screen->datas().size(), 20u);
    EXPECT_FALSE(screen->table()->refreshFooter()->isRefreshing());
    EXPECT_NE(screen->table()->refreshFooter()->state(), RefreshState::noMoreData) << "ready to try again";
    EXPECT_EQ(sent(), std::vector<std::string>{"page 2 ALL 2026-03"});
    startFooter(*screen->table());
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent(), std::vector<std::string>{"page 2 ALL 2026-03"}) << "the failed page again";
    EXPECT_EQ(screen->datas().size(), 21u);

    server.script("GET", kFundFlow, Answer::envelope(500, "Server busy"));
    startHeader(*screen->table());
    ASSERT_TRUE(settled());
    EXPECT_EQ(screen->datas().size(), 21u) << "a failed page 1 keeps the rows";
    EXPECT_FALSE(screen->table()->refreshHeader()->isRefreshing());

    // Scripted before open(), so the very first page fails. With no rows to keep, the failure is
    // shown as a cover over the table.
    server.script("GET", kFundFlow, Answer::envelope(500, "Server busy"));
    auto empty = open();
    ASSERT_TRUE(settled());
    drain();
    auto cover = pageLoadView(*empty->table());
    // The cover, its configuration and its title can each be missing, so they are checked from the
    // outside in before the title is read.
    ASSERT_TRUE(cover && cover->config() && cover->config()->titleAttr);
    EXPECT_EQ(cover->config()->titleAttr->string(), PageLoadConfig::failed().titleAttr->string())
        << "the failed state, not \"There is no data\"";
}

TEST_F(AssetsRecordsTest, WithoutAnAssetNothingIsAskedAndTheIndicatorsEnd)
{
    auto screen = open(false);
    // The check for no requests at the end then speaks only of the triggers below.
    server.clearReceived();
    startHeader(*screen->table());
    // A drain is enough here: with no request to wait for, the indicator has to end on the main
    // queue alone.
    drain();
    EXPECT_FALSE(screen->table()->refreshHeader()->isRefreshing());
    startFooter(*screen->table());
    drain();
    EXPECT_FALSE(screen->table()->refreshFooter()->isRefreshing());
    tapChip(*screen, 1);
    drain();
    // The header keeps the choice even though nothing can be asked for it.
    EXPECT_EQ(screen->header()->searchType(), "TOPUP");
    EXPECT_TRUE(server.received().empty());
    EXPECT_FALSE(pageLoadView(*screen->table())) << "no overlay";
    EXPECT_EQ(screen->title(), std::nullopt);
}

// The month columns with the clock before 2023, in January 2023 and in 2026: never an empty
// year column, rows inside the columns, Gregorian month texts.
TEST_F(AssetsRecordsTest, TheYearColumnStartsIn2023AndTheRowsStayInside)
{
    // now is in seconds, and rows holds the selected year row and month row, both counted from
    // zero.
    struct Case {
        TimeInterval now;
        std::vector<std::string> years;
        std::pair<int, int> rows;
        std::string yearMonth;
    };
    // In the first case the clock stands before the first year on offer: the year column still
    // holds 2023 with row 0 selected, while yearMonth() gives the clock's own "2022-07".
    const std::vector<Case> cases{
        {1'656'633'600, {"2023"}, {0, 6}, "2022-07"},                     // 2022-07-01
        {1'672'531'200, {"2023"}, {0, 0}, "2023-01"},                     // 2023-01-01
        {kMid2026March, {"2023", "2024", "2025", "2026"}, {3, 2}, "2026-03"},
    };
    for (const auto& c : cases) {
        clock_control::virtualClock()->set(c.now);
        auto header = make<AssetsRecordsHeaderView>();
        EXPECT_EQ(header->years(), c.years) << c.yearMonth;
        EXPECT_EQ(header->months().size(), 12u);
        EXPECT_EQ(header->selectedRows(), c.rows) << c.yearMonth;
        EXPECT_EQ(header->yearMonth(), c.yearMonth);
    }
    auto header = make<AssetsRecordsHeaderView>();
    // Amounts that were never set leave the bare symbol, not a zero.
    header->setIncomeAndSpend(IncomeAndSpendModel{.symbol = "$"});
    EXPECT_EQ(header->incomeSpendLabel()->text(), "Income: $  Spend: $");
}

// zone is applied to the device before the model is shown, and the fields after model are the
// texts and colours expected from it.
struct RowCase {
    std::string zone;
    WalletFundFlowModel model;
    std::string amount;
    UIColor amountColor;
    std::string time;
    std::string status;
    UIColor statusColor;
};

class AssetsRecordsCellTest : public ScreenTest {};

// One row reused for every record: each rewrites every text and colour.
TEST_F(AssetsRecordsCellTest, EachRecordWritesItsAmountTimeAndStatus)
{
    const auto record = [](std::string symbol, std::string amount, std::string time, std::string status,
                           std::string remain) {
        WalletFundFlowModel model;
        model.symbol = std::move(symbol);
        model.amount = std::move(amount);
        model.time = std::move(time);
        model.status = std::move(status);
        model.amountRemain = std::move(remain);
        model.title = "Record";
        // Called by hand once the fields are filled, because this model does not come out of the
        // JSON mapper.
        model.didFinishMapping();
        return model;
    };
    // 1700000000000 ms is 14 November 2023, 22:13:20 in UTC; eight hours on, Shanghai shows 06:13
    // on the 15th. An empty time and "abc" both give the start of 1970. The plus sign is missing
    // wherever symbol and amount together hold a minus: "US-$" with 15 shows "US-$15", yet stays
    // green because the amount is above zero. A zero gets the plus but is red. SUCCESS and the
    // unknown "weird" both show the remaining amount.
    const std::vector<RowCase> cases{
        {"UTC", record("$", "15", "1700000000000", "PENDING", "1"), "+$15", Color::systemGreen(), "11-14 22:13", "Pending",
         Color::systemBlue()},
        {"Asia/Shanghai", record("$", "-15", "1700000000000", "SUCCESS", "120.5"), "$-15", Color::systemRed(),
         "11-15 06:13", "Remain:120.5", Color::subText()},
        {"UTC", record("$", "0", "", "FAILURE", "1"), "+$0", Color::systemRed(), "01-01 00:00", "Failure",
         asUIColor(0xD23030)},
        {"UTC", record("", "15", "abc", "weird", ""), "+15", Color::systemGreen(), "01-01 00:00", "Remain:",
         Color::subText()},
        {"UTC", record("US-$", "15", "0", "SUCCESS", "2"), "US-$15", Color::systemGreen(), "01-01 00:00", "Remain:2",
         Color::subText()},
    };
    auto cell = make<AssetsRecordsCell>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        // The records were built before this zone was set, so the time text has to be worked out
        // when the model is shown, in the zone of that moment.
        DeviceProfile::set(inZone(c.zone));
        cell->setModel(c.model);
        EXPECT_EQ(cell->amountLabel()->text(), c.amount);
        EXPECT_EQ(cell->amountLabel()->textColor(), c.amountColor);
        EXPECT_EQ(cell->timeLabel()->text(), c.time);
        EXPECT_EQ(cell->statusLabel()->text(), c.status);
        EXPECT_EQ(cell->statusLabel()->textColor(), c.statusColor);
    }
    cell->setModel(std::nullopt);
    EXPECT_EQ(cell->amountLabel()->text(), "US-$15") << "none keeps the row";
}

} // namespace
