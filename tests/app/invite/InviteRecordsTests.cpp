// The invitee list: its record and status, the row, and the screen's paging and filter against
// the server peer.
#include "app/base/view/TitleValueLabelView.hpp"
#include "app/invite/model/InviteRecordsModel.hpp"
#include "app/invite/records/InviteRecordsCell.hpp"
#include "app/invite/records/InviteRecordsViewController.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "devserver/http/Answer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <map>
#include <string>
#include <vector>

namespace {

// The helpers and tests below script answers and count requests by this path.
const std::string kPath = "/activity/invite/inviteRecord";

// The parsed result is dereferenced at once, so callers must pass JSON that yields a record.
InviteRecordsModel record(const std::string& json)
{
    return *fromJSONText<InviteRecordsModel>(json);
}

// Tests built on this fixture script an answer first, then act on the screen, then wait with
// `answered`, and only then read rows or queries. Scripting after the action could let the request
// reach the server before its answer is set.
class InviteRecordsTest : public ScreenTest {
protected:
    // Works on a copy of the current profile, so only the time zone changes and the rest of the
    // device stays as it was.
    void useZone(const std::string& zone)
    {
        auto profile = DeviceProfile::current();
        profile.timeZoneIdentifier = zone;
        DeviceProfile::set(profile);
    }

    // The answer of a page of `count` invitees named "<prefix>1" ...
    static Answer page(const std::string& prefix, int count)
    {
        std::string list;
        for (int i = 1; i <= count; ++i) {
            // The comma goes before every entry but the first. A prefix "a" with a count of 2
            // gives the names a1 and a2, and a count of 0 gives an empty list.
            list += (i > 1 ? "," : "") + std::string(R"({"name":")") + prefix + std::to_string(i) + R"("})";
        }
        return Answer::envelope(200, "", R"({"list":[)" + list + "]}");
    }

    // The answer is scripted and the model assigned before the screen becomes the window's root,
    // since showing it starts the first load. With a held answer this returns while that request
    // is still open.
    std::shared_ptr<InviteRecordsViewController> open(Answer first, std::optional<InviterModel> model = std::nullopt)
    {
        server.script("GET", kPath, std::move(first));
        auto screen = make<InviteRecordsViewController>();
        screen->model = std::move(model);
        window->setRootViewController(screen);
        drain();
        return screen;
    }
    // Waits until `count` requests were answered, then runs the main queue.
    void answered(std::size_t count)
    {
        // `count` is the total since the test began, not the number since the last call. A held
        // answer does not count until it is released.
        EXPECT_TRUE(waitForAnswers(kPath, count));
        drain();
    }
    // "<searchType> <pageNo>" of request `index`.
    std::string asked(std::size_t index) const
    {
        // The index starts at 0. A parameter missing from the request reads as an empty string,
        // and the local copy of the requests keeps the query alive while the loop runs over it.
        std::map<std::string, std::string> query;
        const auto requests = requestsTo(kPath);
        for (const auto& [key, value] : requests.at(index).query) {
            query[key] = value;
        }
        return query["searchType"] + " " + query["pageNo"];
    }
    // Names come in row order, so comparing the whole list checks both content and sequence.
    static std::vector<std::string> names(const InviteRecordsViewController& screen)
    {
        std::vector<std::string> all;
        for (std::size_t i = 0; i < screen.datas().size(); ++i) {
            all.push_back(screen.data<InviteRecordsModel>(i)->name);
        }
        return all;
    }
    // An empty list gives an empty name, so a check fails on the comparison rather than on a
    // missing row.
    static std::string first(const InviteRecordsViewController& screen)
    {
        return screen.datas().empty() ? "" : screen.data<InviteRecordsModel>(0)->name;
    }
    // `cardholder` picks the button: true for cardholders, false for all. Draining runs what the
    // tap put on the main queue, but does not wait for the answer.
    void tapFilter(const InviteRecordsViewController& screen, bool cardholder)
    {
        synthetic_touches::tap(cardholder ? screen.cardholderButton() : screen.allButton());
        drain();
    }
};

// The match is case sensitive: "SUCCESS" is a status, while "success" and an empty value both
// become `none`, whose text is empty.
TEST_F(InviteRecordsTest, StatusReadsItsRawValueExactly)
{
    struct Case {
        const char* raw;
        InviteStatus status;
        const char* text;
    };
    for (const Case& c : {Case{"SUCCESS", InviteStatus::success, "Success"},
                          Case{"REGISTERED", InviteStatus::registered, "Registered"},
                          Case{"OPENED", InviteStatus::opened, "Opened"},
                          Case{"FAILURE", InviteStatus::failure, "Failure"}, Case{"success", InviteStatus::none, ""},
                          Case{"", InviteStatus::none, ""}}) {
        // The JSON also carries a `u_complete_status` of "x". The model has to derive that field
        // from `completeStatus` and ignore the value sent under its own name.
        const auto model = record(std::string(R"({"completeStatus":")") + c.raw + R"(","u_complete_status":"x"})");
        EXPECT_EQ(model.u_complete_status, c.status) << c.raw;
        EXPECT_EQ(desc(model.u_complete_status), c.text) << c.raw;
    }
}

// The right-hand label shows the reward when there is one, with sign and two decimals, and
// otherwise the status text. The date depends on the device's time zone.
TEST_F(InviteRecordsTest, RowShowsDateInTheDeviceZoneAndRewardElseStatus)
{
    struct Case {
        const char* zone;
        const char* json;
        const char* date;
        const char* right;
    };
    // The time is in milliseconds: 1700000000000 is 22:13 UTC on 14 November 2023, already the
    // 15th in Shanghai, eight hours ahead. A missing or unreadable time counts as 0, which is 1
    // January 1970 in UTC but still the evening before in New York.
    const Case cases[] = {
        {"UTC", R"({"time":"1700000000000","profit":"12.5"})", "2023-11-14", "+$12.50"},
        {"Asia/Shanghai", R"({"time":"1700000000000","profit":"12.5"})", "2023-11-15", "+$12.50"},
        {"UTC", R"({"profit":"-3","completeStatus":"SUCCESS"})", "1970-01-01", "-$3.00"},
        {"UTC", R"({"profit":"","completeStatus":"SUCCESS"})", "1970-01-01", "Success"},
        {"UTC", R"({"time":"abc","completeStatus":"success"})", "1970-01-01", ""},
        {"America/New_York", R"({"time":""})", "1969-12-31", ""},
    };
    auto cell = make<InviteRecordsCell>();
    for (const Case& c : cases) {
        // The zone has to be set before the model, because the date text is made when the model is
        // assigned. One cell serves all cases, so leftovers from the previous case would show up
        // too.
        useZone(c.zone);
        cell->setModel(record(c.json));
        EXPECT_EQ(cell->timeLabel()->text(), c.date) << c.json << " " << c.zone;
        EXPECT_EQ(cell->amountLabel()->text(), c.right) << c.json;
    }
    // The last case left New York's date in the label, and assigning no model leaves that text in
    // place.
    cell->setModel(std::nullopt);
    EXPECT_EQ(cell->timeLabel()->text(), "1969-12-31") << "nothing keeps the row";
}

// Cells are reused, so a new record has to replace the picture even when it brings no usable
// address of its own.
TEST_F(InviteRecordsTest, AReusedRowDropsThePreviousAvatar)
{
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    auto cell = make<InviteRecordsCell>();
    cell->setModel(record(R"({"name":"Bob","avatar":"https://cdn.example.test/bob.png"})"));
    RemoteImageLoader::shared().deliver(*URL::fromString("https://cdn.example.test/bob.png"),
                                        UIImage::filled(UIColor::white(), {20, 20}, 1));
    ASSERT_NE(cell->iconImageView()->image(), nullptr);
    for (const char* avatar : {"", "not an address"}) {
        // Each pass loads Bob's picture again, because the previous pass ended on the default one
        // and there would be nothing left to drop.
        cell->setModel(record(R"({"name":"Bob","avatar":"https://cdn.example.test/bob.png"})"));
        RemoteImageLoader::shared().deliver(*URL::fromString("https://cdn.example.test/bob.png"),
                                            UIImage::filled(UIColor::white(), {20, 20}, 1));
        cell->setModel(record(std::string(R"({"name":"Ann","avatar":")") + avatar + R"("})"));
        EXPECT_EQ(cell->iconImageView()->image(), RI::avatar()) << "the default avatar, not Bob's: " << avatar;
    }
}

// Name and date give way, the reward does not. The name of 80 wide letters is far longer than the
// card, so it has to be cut.
TEST_F(InviteRecordsTest, LongNameIsCutWhileTheRewardStaysWhole)
{
    auto cell = make<InviteRecordsCell>();
    cell->setFrame({0, 0, 375, 80});
    // The limit for name and date, 64 before the card's right edge, is checked with a reward and
    // with none, so an empty right-hand label must not let them run further.
    for (const char* profit : {"12.5", ""}) {
        cell->setModel(record(std::string(R"({"name":")") + std::string(80, 'W') + R"(","profit":")" + profit +
                              R"(","time":"1700000000000"})"));
        cell->layoutIfNeeded();
        const CGFloat cardRight = cell->container()->frame().width();
        EXPECT_LE(cell->nameLabel()->frame().maxX(), cardRight - 64 + 1e-9) << profit;
        EXPECT_LE(cell->timeLabel()->frame().maxX(), cardRight - 64 + 1e-9) << profit;
        // The reward must get at least its natural width, so it is never shortened, and must start
        // at least 16 after the name. Without a reward there is nothing to measure.
        if (*profit) {
            const auto& amount = cell->amountLabel();
            EXPECT_GE(amount->frame().width(), amount->intrinsicContentSize().width - 1e-9);
            EXPECT_GE(amount->frame().minX(), cell->nameLabel()->frame().maxX() + 16 - 1e-9);
        }
    }
}

// A missing model and an empty total are different cases: no model reads as zero, while a model
// whose total is empty shows dashes.
TEST_F(InviteRecordsTest, HeaderReadsTheTotalOrZeroOrDashes)
{
    struct Case {
        std::optional<InviterModel> model;
        const char* text;
    };
    for (const Case& c : {Case{std::nullopt, "+$0.00"}, Case{InviterModel{.totalProfit = "25"}, "+$25.00"},
                          Case{InviterModel{.totalProfit = ""}, "--"}}) {
        auto screen = open(page("a", 1), c.model);
        EXPECT_EQ(screen->titleView()->topLabel()->text(), c.text);
        EXPECT_EQ(screen->titleView()->bottomLabel()->text(), "Total earned");
    }
}

// One session runs through first load, failed page, retry, end of list and change of filter.
// Because requests and answers are counted from the start, the steps depend on their order.
TEST_F(InviteRecordsTest, PagesOfAFilterThenAnotherFilterAndAFailedLoadMore)
{
    // Holding the answer keeps the first load open long enough to see the refresh header at work.
    auto screen = open(page("a", 20).held());
    ASSERT_TRUE(waitFor([&] { return requestsTo(kPath).size() == 1; }));
    drain();
    EXPECT_TRUE(screen->table()->refreshHeader()->isRefreshing());
    server.releaseHeld();
    answered(1);
    EXPECT_EQ(asked(0), "ALL 1");
    EXPECT_EQ(screen->allButton()->layer()->borderColor, Color::border());

    // The failure must leave the 20 rows and the page number alone. Request 1 asked for page 2 and
    // failed, so request 2 asks for page 2 again and not for page 3.
    server.script("GET", kPath, Answer::envelope(500, "Busy"));
    list_drivers::pullUp(screen->table());
    answered(2);
    EXPECT_EQ(screen->datas().size(), 20u);
    server.script("GET", kPath, page("b", 5));
    list_drivers::pullUp(screen->table());
    answered(3);
    EXPECT_EQ(asked(2), "ALL 2") << "the failed page is asked for again";
    EXPECT_EQ(screen->datas().size(), 25u);
    // Five rows after a page of 20 bring the total to 25, and the short page tells the footer that
    // the list has ended.
    EXPECT_EQ(screen->table()->refreshFooter()->state(), RefreshState::noMoreData);

    server.script("GET", kPath, page("c", 3).held());
    tapFilter(*screen, true);
    // This waits for the request and not for an answer, because the answer is held. Buttons and
    // old rows can then be checked while the new filter is loading.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kPath).size() == 4; }));
    EXPECT_EQ(asked(3), "CARDHOLDER 1");
    EXPECT_EQ(screen->datas().size(), 25u) << "the old rows stay until the new page arrives";
    EXPECT_TRUE(screen->cardholderButton()->isSelected());
    EXPECT_FALSE(screen->allButton()->isSelected());
    EXPECT_EQ(screen->cardholderButton()->layer()->borderColor, Color::theme());
    EXPECT_EQ(screen->allButton()->layer()->borderColor, Color::border());
    server.releaseHeld();
    answered(4);
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"c1", "c2", "c3"}));

    server.script("GET", kPath, page("d", 2));
    // The cardholder filter is already selected, and a tap on it still starts over at page 1.
    tapFilter(*screen, true);
    answered(5);
    EXPECT_EQ(asked(4), "CARDHOLDER 1") << "the selected filter again loads its first page";
}

// The filter changes while the very first refresh is unanswered. The later request is answered
// first, and the late answer must not replace its rows.
TEST_F(InviteRecordsTest, AFilterTapDuringASlowRefreshEndsOnTheNewFilter)
{
    auto screen = open(page("a", 20).held());
    ASSERT_TRUE(waitFor([&] { return requestsTo(kPath).size() == 1; }));
    server.script("GET", kPath, page("c", 2));
    tapFilter(*screen, true);
    // Two requests are out but only the second is answered, so the answer count is 1 while the
    // newer request has index 1.
    answered(1);
    EXPECT_EQ(asked(1), "CARDHOLDER 1");
    // The late page of "ALL" arrives now. Its 20 rows must be dropped, and the refresh header must
    // not stay spinning because of it.
    server.releaseHeld();
    answered(2);
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_FALSE(screen->table()->refreshHeader()->isRefreshing());
}

// The same rule for loading more: a page belongs to the filter it was asked under, and is ignored
// once another filter is selected.
TEST_F(InviteRecordsTest, ALatePageOfThePreviousFilterIsDropped)
{
    auto screen = open(page("a", 20));
    answered(1);
    server.script("GET", kPath, page("b", 20).held());
    list_drivers::pullUp(screen->table());
    ASSERT_TRUE(waitFor([&] { return requestsTo(kPath).size() == 2; }));

    server.script("GET", kPath, page("c", 20));
    tapFilter(*screen, true);
    answered(2);
    server.script("GET", kPath, page("d", 20));
    list_drivers::pullUp(screen->table());
    // Four requests have been sent, but page 2 of "ALL" is still held, so only three are answered.
    answered(3);
    EXPECT_EQ(asked(3), "CARDHOLDER 2");
    server.releaseHeld(); // page 2 of "ALL", now late
    answered(4);
    // The rows are 20 of "c" and 20 of "d". Had the late "b" page been added there would be 60,
    // and row 20, the first of the second page, shows that the order is intact.
    EXPECT_EQ(screen->datas().size(), 40u);
    EXPECT_EQ(first(*screen), "c1");
    EXPECT_EQ(screen->data<InviteRecordsModel>(20)->name, "d1");
}

// No answer is scripted here. The server peer builds the list from its own accounts, which checks
// the screen against real records.
TEST_F(InviteRecordsTest, ThePeersInviteesOfTheSignedInAccount)
{
    signInAs("ann@example.com");
    server.sandbox().addInvitee("ann@example.com", "bob@example.com");
    server.sandbox().addInvitee("ann@example.com", "carol@example.com");
    // A card turns Bob into a cardholder while Carol stays merely registered, so the two filters
    // give different lists.
    ASSERT_TRUE(server.sandbox().setCards("bob@example.com", R"([{"cardAssetId":1,"cardId":1,"currency":"USD"}])"));
    auto screen = make<InviteRecordsViewController>();
    window->setRootViewController(screen);
    answered(1);
    // Carol was added last and comes first. A row shows either a reward or a status, so the two
    // labels below belong to different rows.
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"carol", "bob"}));
    EXPECT_TRUE(findLabel(screen->view(), "Registered"));
    EXPECT_TRUE(findLabel(screen->view(), "+$10.00"));

    tapFilter(*screen, true);
    answered(2);
    EXPECT_EQ(names(*screen), std::vector<std::string>{"bob"});
}

} // namespace
