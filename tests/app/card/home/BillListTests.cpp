// The bill list of one card against the server peer: the first page on opening, load-more to the
// end and the pull-down, failures that keep the rows and ask again, answers overtaken by a
// pull-down, and a screen without a card or gone before its answer.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/home/BillViewController.hpp"
#include "app/card/view/BillCell.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/PageLoadView.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/http/Answer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kBillsOwner = "ann@example.com";
const std::string kBillsPath = "/cardAsset/fund/flow/all";
constexpr std::int64_t kCardAssetId = 4200000017;

// 45 bills a few minutes apart around a midnight (UTC), newest first as the peer sends them,
// with every kind of status and negative, positive and zero amounts.
std::string fixtureBills()
{
    static const char* const statuses[] = {"SUCCESS", "PENDING", "FAILURE", "PROCESSING"};
    static const char* const amounts[] = {"-4.80", "12.50", "0.00"};
    constexpr std::int64_t midnight = 1'750'032'000'000; // 2025-06-16 00:00 UTC
    auto list = nlohmann::json::array();
    for (int i = 0; i < 45; ++i) {
        list.push_back({{"amount", amounts[i % 3]},
                        {"currency", "USD"},
                        {"decimalPlaces", 2},
                        {"icon", "/files/assets/USD.png"},
                        {"status", statuses[i % 4]},
                        {"symbol", "$"},
                        {"time", midnight + (22 - i) * 7 * 60'000},
                        {"title", "Bill " + std::to_string(i + 1)}});
    }
    return list.dump();
}

// A page the server never had, to tell a late answer from the peer's.
Answer latePage()
{
    return Answer::envelope(200, "", R"({"list":[{"title":"late","amount":"1.00","symbol":"$"}]})");
}

class BillListTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
        signInAs(kBillsOwner);
        ASSERT_TRUE(server.sandbox().setCards(
            kBillsOwner, R"([{"cardId":1,"cardAssetId":)" + std::to_string(kCardAssetId) +
                        R"(,"balance":"5.00","currency":"USD","decimalPlaces":2,"status":"ACTIVE"}])"));
        ASSERT_TRUE(server.sandbox().setCardBills(kBillsOwner, kCardAssetId, fixtureBills()));
        navigation = make<BaseNavigationViewController>(root);
        window->setRootViewController(navigation);
        drain();
    }

    // Pushes the list of the card (or of none), as "See All" does.
    std::shared_ptr<BillViewController> open(bool withCard = true)
    {
        auto screen = make<BillViewController>();
        if (withCard) {
            CardModel card;
            card.cardId = 1;
            card.cardAssetId = kCardAssetId;
            screen->card = card;
        }
        navigation->pushViewController(screen, false);
        drain();
        return screen;
    }
    // Waits until `count` requests of the list were answered, then runs the main queue.
    void answered(std::size_t count)
    {
        ASSERT_TRUE(waitForAnswers(kBillsPath, count));
        drain();
        window->layoutIfNeeded();
    }
    std::map<std::string, std::string> query(std::size_t index) const
    {
        std::map<std::string, std::string> values;
        const auto requests = requestsTo(kBillsPath);
        for (const auto& [key, value] : requests.at(index).query) {
            values[key] = value;
        }
        return values;
    }
    std::vector<std::string> pagesAsked() const
    {
        std::vector<std::string> pages;
        for (std::size_t i = 0; i < requestsTo(kBillsPath).size(); ++i) {
            pages.push_back(query(i)["pageNo"]);
        }
        return pages;
    }
    static std::vector<std::string> titles(const BillViewController& screen)
    {
        std::vector<std::string> all;
        for (std::size_t i = 0; i < screen.datas().size(); ++i) {
            all.push_back(screen.data<WalletFundFlowModel>(i)->title);
        }
        return all;
    }
    // The first `count` bills of the card as the peer holds them.
    std::vector<std::string> peerTitles(std::size_t count)
    {
        std::vector<std::string> all;
        for (const auto& bill : nlohmann::json::parse(server.sandbox().cardBills(kBillsOwner, kCardAssetId))) {
            if (all.size() < count) {
                all.push_back(bill["title"]);
            }
        }
        return all;
    }
    static bool spinning(BillViewController& screen) { return screen.table()->refreshHeader()->isRefreshing(); }
    static RefreshState footer(BillViewController& screen) { return screen.table()->refreshFooter()->state(); }
    static std::string coverText(BillViewController& screen)
    {
        auto cover = pageLoadView(*screen.table());
        return cover && cover->config() && cover->config()->titleAttr ? cover->config()->titleAttr->string() : "";
    }

    std::shared_ptr<BaseNavigationViewController> navigation;
};

TEST_F(BillListTest, OpensOnTheFirstPageLoadsMoreToTheEndAndReloadsOnAPull)
{
    auto screen = open();
    answered(1);
    ASSERT_EQ(requestsTo(kBillsPath).size(), 1u) << "opening sends one request";
    EXPECT_EQ(query(0), (std::map<std::string, std::string>{
                            {"cardAssetId", std::to_string(kCardAssetId)}, {"pageNo", "1"}, {"pageSize", "20"}}));
    EXPECT_EQ(titles(*screen), peerTitles(20));
    auto cell = std::dynamic_pointer_cast<BillCell>(screen->table()->cellForRow({0, 0}));
    ASSERT_TRUE(cell && cell->model());
    EXPECT_EQ(cell->model()->title, "Bill 1");
    EXPECT_EQ(screen->title(), std::nullopt) << "no navigation title";

    list_drivers::pullUp(screen->table());
    answered(2);
    list_drivers::pullUp(screen->table());
    answered(3);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(titles(*screen), peerTitles(45));
    EXPECT_EQ(footer(*screen), RefreshState::noMoreData);

    list_drivers::pullDown(screen->table());
    answered(4);
    EXPECT_EQ(pagesAsked().back(), "1");
    EXPECT_EQ(titles(*screen), peerTitles(20)) << "page 1 replaces the rows";
    EXPECT_EQ(footer(*screen), RefreshState::idle) << "and the footer can load again";
    EXPECT_FALSE(spinning(*screen));

    // Appearing again reloads nothing.
    navigation->pushViewController(make<UIViewController>(), false);
    drain();
    navigation->popViewController(false);
    drain();
    EXPECT_EQ(requestsTo(kBillsPath).size(), 4u);
}

TEST_F(BillListTest, AFailureIsNoPageTheRowsStayAndItIsAskedForAgain)
{
    // An empty page is a page: the empty overlay on the list's colour.
    server.script("GET", kBillsPath, Answer::envelope(200, "", R"({"list":[]})"));
    auto screen = open();
    answered(1);
    auto cover = pageLoadView(*screen->table());
    ASSERT_TRUE(cover);
    EXPECT_TRUE(findLabel(cover, "There is no data"));
    EXPECT_EQ(cover->backgroundColor(), Color::lightBackground1());

    // A failed load says so instead, and its Retry loads.
    server.script("GET", kBillsPath, Answer::envelope(500, "Busy"));
    list_drivers::pullDown(screen->table());
    answered(2);
    EXPECT_TRUE(screen->datas().empty());
    EXPECT_EQ(coverText(*screen), "Load error");
    EXPECT_FALSE(findLabel(pageLoadView(*screen->table()), "There is no data"));
    EXPECT_FALSE(spinning(*screen));
    auto retry = findButton(pageLoadView(*screen->table()), "Retry");
    ASSERT_TRUE(retry);
    synthetic_touches::tap(retry);
    answered(3);
    EXPECT_EQ(titles(*screen), peerTitles(20));
    EXPECT_EQ(pageLoadView(*screen->table()), nullptr);

    // A failed pull-down keeps the rows.
    server.script("GET", kBillsPath, Answer::envelope(200, "", R"({"unexpected":true})"));
    list_drivers::pullDown(screen->table());
    answered(4);
    EXPECT_EQ(titles(*screen), peerTitles(20));
    EXPECT_FALSE(spinning(*screen));
    EXPECT_EQ(pageLoadView(*screen->table()), nullptr);

    // A failed page 2 keeps the rows, leaves the footer able to load, and is asked for again.
    server.script("GET", kBillsPath, Answer::envelope(500, "Busy"));
    list_drivers::pullUp(screen->table());
    answered(5);
    EXPECT_EQ(titles(*screen), peerTitles(20));
    EXPECT_EQ(footer(*screen), RefreshState::idle);
    list_drivers::pullUp(screen->table());
    answered(6);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1", "1", "1", "2", "2"}));
    EXPECT_EQ(titles(*screen), peerTitles(40));
}

TEST_F(BillListTest, AFirstLoadWithoutAnAnswerSaysNetworkError)
{
    // Every request of the list dropped (libcurl's resend of a GET too) until the test lets the
    // peer answer.
    std::atomic<bool> dropping = true;
    server.handle("GET", kBillsPath, [&](const ReceivedRequest& request) {
        return dropping ? Answer::dropped() : server.sandbox().answer(request).value_or(Answer::dropped());
    });
    auto screen = open();
    ASSERT_TRUE(waitFor([&] {
        drain();
        return !spinning(*screen);
    }));
    EXPECT_EQ(coverText(*screen), "Network error");
    EXPECT_TRUE(screen->datas().empty()) << "and not the empty list's text";

    dropping = false;
    ASSERT_TRUE(synthetic_touches::tap(findButton(pageLoadView(*screen->table()), "Retry")));
    answered(1); // the first answer the app read: a failure without one logs no path
    EXPECT_EQ(titles(*screen), peerTitles(20));
}

TEST_F(BillListTest, APullDownSupersedesWhatIsInFlight)
{
    auto screen = open();
    answered(1);

    // A delayed load-more, overtaken by a pull-down: its late page is dropped.
    server.script("GET", kBillsPath, latePage().held());
    list_drivers::pullUp(screen->table());
    ASSERT_TRUE(waitFor([&] { return requestsTo(kBillsPath).size() == 2; }));
    list_drivers::pullDown(screen->table());
    answered(2); // the pull-down's page 1, from the peer
    server.releaseHeld();
    answered(3);
    EXPECT_EQ(titles(*screen), peerTitles(20));
    EXPECT_EQ(footer(*screen), RefreshState::idle);

    // While a pull-down loads, a load-more does not start; the pull-down's page decides.
    server.script("GET", kBillsPath, latePage().held());
    list_drivers::pullDown(screen->table());
    ASSERT_TRUE(waitFor([&] { return requestsTo(kBillsPath).size() == 4; }));
    list_drivers::pullUp(screen->table());
    drain();
    EXPECT_EQ(requestsTo(kBillsPath).size(), 4u);
    EXPECT_EQ(screen->pageNumber, 1);
    server.releaseHeld();
    answered(4);
    EXPECT_EQ(titles(*screen), std::vector<std::string>{"late"});
    EXPECT_FALSE(spinning(*screen));
}

TEST_F(BillListTest, WithoutACardOrAfterItIsGoneNothingHappens)
{
    // No card: no request, no spinner, no overlay.
    auto screen = open(false);
    EXPECT_TRUE(requestsTo(kBillsPath).empty());
    EXPECT_FALSE(spinning(*screen));
    EXPECT_EQ(pageLoadView(*screen->table()), nullptr);
    navigation->popViewController(false);
    drain();

    // An answer after the screen was popped changes nothing.
    server.script("GET", kBillsPath, latePage().held());
    std::weak_ptr<BillViewController> gone = open();
    ASSERT_TRUE(waitFor([&] { return requestsTo(kBillsPath).size() == 1; }));
    navigation->popViewController(false);
    drain();
    EXPECT_TRUE(gone.expired());
    server.releaseHeld();
    answered(1);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

} // namespace
