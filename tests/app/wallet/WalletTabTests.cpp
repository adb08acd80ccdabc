// The wallet tab inside the real tab bar against the server peer: what one appearance loads and
// shows, the two answers in either order, failed loads, coming back from a pushed screen, the
// entries, and the header's geometry on several phones.
#include "app/account/UserManager.hpp"
#include "app/base/ImageTextView.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/funding/CardDepositViewController.hpp"
#include "app/extensions/PicturePlaceholders.hpp"
#include "app/network/ServerReach.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "app/wallet/WalletSendAgainCell.hpp"
#include "app/wallet/WalletSendAgainView.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "devserver/pictures/PictureDrawing.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/shell/ShellTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const char* const kTabOwner = "ann@example.com"; // the account ShellTest signs in
const char* const kBob = "bob@example.com";
const char* const kRecent = "/transfers/recentTransfers";
const char* const kTabAssets = "/asset/list";

// One crypto asset stands between two fiat ones: the deposit test needs it not to be the first in
// the list. The balances are already written without trailing zeros, so the tiles show them digit
// for digit, USDT too, although its scale is 6.
const char* const kThreeAssets =
    R"([{"assetId":1,"balance":"100.5","currency":"USD","decimalPlaces":2,"defaultAsset":true,"type":"FIAT_CURRENCY"},)"
    R"({"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":6,"type":"CRYPTO_CURRENCY"},)"
    R"({"assetId":3,"balance":"12.5","currency":"EUR","decimalPlaces":2,"type":"FIAT_CURRENCY"}])";

// Drives the real wallet tab and settles every step by counting handled answers instead of
// sleeping. SetUp seeds the peer, showWallet launches the app and opens the tab, and
// pushAndComeBack makes the tab appear again, which is what triggers its next pair of loads. Tests
// change the peer's data between those steps and compare what tiles and strip read from the
// screen.
class WalletTabTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(sandbox().setAssets(kTabOwner, kThreeAssets));
        sandbox().setNickname(kBob, "Bob");
        ASSERT_TRUE(sandbox().setAssets(kBob, R"([{"assetId":9,"balance":"1","currency":"USD","decimalPlaces":2}])"));
        // This transfer makes Bob a recent payee, hence the second item of the strip. It leaves
        // the USD balance at the seeded 100.5, which the tile tests expect.
        ASSERT_TRUE(sandbox().addTransfer(kTabOwner, kBob, 1, "5.00"));
    }

    // Signed in with the tab bar at the root, then the wallet tab tapped and both its loads
    // answered.
    std::shared_ptr<WalletViewController> showWallet()
    {
        // A test that restarts the app calls this several times, so it signs in only when there is
        // no session.
        if (!UserManager::isLogin()) {
            signIn();
        }
        launch();
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; })) << "the launch's own requests";
        drain();
        tabBar_ = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
        // Tab 1 is the wallet, both here and in the tap below; the screen at the front of its
        // stack is the wallet's root.
        navigation_ = std::dynamic_pointer_cast<UINavigationController>(tabBar_->viewControllers().at(1));
        auto wallet = std::dynamic_pointer_cast<WalletViewController>(navigation_->viewControllers().front());
        // Forgets the launch's requests, so that requestedPaths reports only what showing the tab
        // asks for.
        server.clearReceived();
        // The tab bar's items need their frames before a touch can land on one.
        keyWindow()->layoutIfNeeded();
        answeredAfter([&] { synthetic_touches::tap(tabBar_->tabBar()->itemViews().at(1)); });
        return wallet;
    }

    // Runs the action, then waits until each of the paths has one more answer handled.
    void answeredAfter(const std::function<void()>& action, const std::vector<std::string>& paths = {kTabAssets, kRecent})
    {
        // The counts are taken before the action, because an answer may be handled while it still
        // runs. With 3 asset answers so far, the wait below is for the 4th, so an earlier answer
        // cannot pass for the new one.
        std::vector<std::size_t> before;
        for (const auto& path : paths) {
            before.push_back(answered(path));
        }
        action();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_TRUE(waitForAnswers(paths[i], before[i] + 1)) << paths[i];
        }
        // The drain lets the work set off by the answers finish, so the caller can read the screen
        // straight away.
        drain();
    }

    // Leaves the tab for a pushed screen (To Cards) and comes back, then waits for the answers
    // of the loads on `paths` (both unless told). The pushed page reloads the assets as it
    // appears; `whileAway` runs once that has been answered, before the way back.
    void pushAndComeBack(WalletViewController& wallet, const std::vector<std::string>& paths = {kTabAssets, kRecent},
                         const std::function<void()>& whileAway = {})
    {
        tapEntry(wallet, "To Cards");
        drain();
        // The pushed page's own asset load must be over by now. Were it still open, its answer
        // would arrive after the count in answeredAfter and be taken for the tab's.
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        if (whileAway) {
            // The peer is quiet at this point, so an answer scripted here goes to the tab's load
            // and not to the pushed page's.
            whileAway();
        }
        answeredAfter([&] { navigation_->popViewController(false); }, paths);
    }

    static void tapEntry(WalletViewController& wallet, const std::string& title)
    {
        // The search stays inside the button card, so a label with the same words elsewhere on the
        // screen is not hit. A failed tap ends this helper, not the test.
        ASSERT_TRUE(synthetic_touches::tap(findButton(wallet.buttonContainer(), title))) << title;
    }

    // Each tile as "currency balance".
    static std::vector<std::string> tiles(const WalletViewController& wallet)
    {
        std::vector<std::string> shown;
        for (const auto& tile : wallet.assetsViews()) {
            // A label without text counts as empty, so a tile lacking its amount reads "USD " and
            // fails the comparison instead of crashing.
            shown.push_back(tile->titleView()->textL()->text().value_or("") + " " + tile->amountView()->textL()->text().value_or(""));
        }
        return shown;
    }

    // The strip's captions, in item order.
    static std::vector<std::string> strip(WalletViewController& wallet)
    {
        auto collection = wallet.sendAgainView()->collection();
        // The cells exist only after a layout pass, so a strip that was just reloaded must be laid
        // out before it is read.
        collection->layoutIfNeeded();
        auto cells = collection->visibleCells();
        // Visible cells come in no promised order, so they are sorted by their left edge: cells at
        // 16, 96 and 176 read as items 0, 1 and 2. An item scrolled out of view has no cell and is
        // missing from the result.
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->frame().origin.x < b->frame().origin.x; });
        std::vector<std::string> captions;
        for (const auto& cell : cells) {
            captions.push_back(std::dynamic_pointer_cast<WalletSendAgainCell>(cell)->textLabel()->text().value_or(""));
        }
        return captions;
    }

    std::vector<std::string> requestedPaths() const
    {
        auto paths = receivedPaths();
        // The two loads may reach the peer in either order, so the paths are sorted and
        // expectations name the asset list first. Repeats are kept, so an extra load makes the
        // comparison fail.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Both controllers are set by showWallet and are null before it; a test that restarts the app
    // gets new ones from its next call.
    std::shared_ptr<BaseTabBarController> tabBar_;
    std::shared_ptr<UINavigationController> navigation_;
};

// The tiles that kThreeAssets must give, in the order of the peer's list.
const std::vector<std::string> kTiles{"USD 100.5", "USDT 250.13", "EUR 12.5"};

TEST_F(WalletTabTest, ShowingTheTabLoadsBothListsAndShowsTilesAndPayees)
{
    auto wallet = showWallet();
    ASSERT_TRUE(wallet);
    // Equality, not containment: one appearance asks for each list exactly once and for nothing
    // else.
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{kTabAssets, kRecent}));
    const auto payees = requestsTo(kRecent);
    ASSERT_EQ(payees.size(), 1u);
    EXPECT_EQ(payees[0].queryValue("pageNo"), "1");
    EXPECT_EQ(payees[0].queryValue("pageSize"), "20");

    EXPECT_EQ(tiles(*wallet), kTiles);
    EXPECT_EQ(strip(*wallet), (std::vector<std::string>{"Add", "Bob"}));
    EXPECT_EQ(wallet->transfers().at(0).userId, 10002) << "Bob's account number, read from \"id\"";
    ASSERT_EQ(wallet->buttons().size(), 4u);
    // Five titles but four entries in buttons(): "QR Code" sits in the same card but is a button
    // of its own.
    for (const char* title : {"Deposit", "Transfer", "Exchange", "To Cards", "QR Code"}) {
        EXPECT_TRUE(findButton(wallet->buttonContainer(), title)) << title;
    }
    // The four entries read as one row: pictures of one size, titles on one line.
    wallet->view()->layoutIfNeeded();
    const auto& first = *wallet->buttons().front();
    for (const auto& entry : wallet->buttons()) {
        const std::string title = entry->currentTitle().value_or("");
        EXPECT_EQ(entry->currentImage()->size(), first.currentImage()->size()) << title;
        // Compared in window coordinates, because each title label's own frame is relative to its
        // button; half a point allows for pixel rounding.
        EXPECT_NEAR(frameInWindow(*entry->titleLabel()).minY(), frameInWindow(*first.titleLabel()).minY(), 0.5) << title;
    }
    EXPECT_TRUE(findLabel(wallet->view(), "Send Again"));
    EXPECT_TRUE(wallet->datas().empty());

    // The title picture keeps its proportions in its 147 x 24 box.
    auto title = std::dynamic_pointer_cast<UIImageView>(wallet->navigationItem()->leftBarButtonItem()->customView());
    ASSERT_TRUE(title && title->image());
    const CGSize shape = title->image()->size();
    // This is the rectangle the picture is really drawn in under the view's content mode.
    // Stretched to fill the box it would have the ratio 147 / 24 = 6.125, whatever the picture's
    // own shape, so the ratios are what to compare.
    const CGRect drawn = contentModeRect(title->contentMode, shape, title->bounds());
    EXPECT_NEAR(drawn.width() / drawn.height(), shape.width / shape.height, 0.001);
}

// Whichever answer comes last, the screen ends the same; the payees show as soon as they come,
// under the old tiles, and the tiles only with the rebuild after both.
// The first display of the tab with pictures at the peer: each tile shows a grey disc while its
// icon is on its way, then the icon in that very tile, without a rebuild; a payee without a
// photo (Bob) shows the default avatar.
TEST_F(WalletTabTest, TheFirstDisplayShowsAPlaceholderUntilEachIconLandsInItsTile)
{
    ASSERT_TRUE(sandbox().setAssets(
        kTabOwner, R"([{"assetId":1,"balance":"1","currency":"USD","icon":"/files/assets/USD.png"},)"
                   R"({"assetId":2,"balance":"2","currency":"USDT","icon":"/files/assets/USDT.png"},)"
                   R"({"assetId":3,"balance":"3","currency":"EUR","icon":"/files/assets/EUR.png"}])"));
    const std::string held = "/files/assets/USDT.png";
    // Only the USDT icon is held back, and it is scripted before the tab opens, since the tiles
    // ask for their pictures as soon as they are built.
    server.script("GET", held, Answer::raw(200, devserver::drawPicture("assets/USDT.png").value(), "image/png").held());
    auto wallet = showWallet();
    ASSERT_TRUE(wallet);
    // These very tile objects are kept, so that the end of the test can tell an icon set in place
    // from a rebuilt header.
    const auto shownTiles = wallet->assetsViews();
    ASSERT_EQ(shownTiles.size(), 3u);
    const auto icon = [&](std::size_t tile) { return shownTiles[tile]->titleView()->imageView(); };
    // Two waits are needed: the first makes sure the peer has the USDT request to hold, the second
    // that the other two loads have ended, leaving this one in flight.
    ASSERT_TRUE(waitFor([&] { return requestsTo(held).size() == 1; }));
    ASSERT_TRUE(waitFor([] { return RemoteImageLoader::shared().loadsInFlight() == 1; })) << "USD and EUR arrive";
    EXPECT_EQ(icon(1)->image(), assetIconPlaceholder()) << "USDT on its way";
    for (const std::size_t tile : {0u, 2u}) {
        ASSERT_TRUE(icon(tile)->image()) << tile;
        EXPECT_NE(icon(tile)->image(), assetIconPlaceholder()) << tile;
    }

    server.releaseHeld();
    ASSERT_TRUE(waitFor([] { return RemoteImageLoader::shared().loadsInFlight() == 0; }));
    drain();
    // Compares the views themselves, not their texts: a rebuild would show the same words in other
    // objects.
    EXPECT_EQ(wallet->assetsViews(), shownTiles) << "the tiles on display, not new ones";
    ASSERT_TRUE(icon(1)->image());
    EXPECT_EQ(icon(1)->image()->size(), (CGSize{96, 96})) << "the peer's USDT badge";
    EXPECT_TRUE(icon(1)->window());

    // Row 0 is the add item, so payee n of the list is found at row n + 1.
    auto bob = std::dynamic_pointer_cast<WalletSendAgainCell>(
        wallet->sendAgainView()->collection()->cellForItem(IndexPath{.section = 0, .row = 1}));
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->textLabel()->text(), "Bob");
    EXPECT_EQ(bob->iconImageView()->image(), RI::avatar()) << "no photo: the default avatar";
}

TEST_F(WalletTabTest, AnswersInEitherOrderEndInTheSameScreen)
{
    auto wallet = showWallet();
    ASSERT_TRUE(wallet);
    const std::string carol = R"({"email":"carol@x.test","id":78,"nickname":"Carol","profilePhoto":""})";
    const std::string bob = R"({"email":"bob@x.test","id":77,"nickname":"Bob","profilePhoto":""})";
    for (const bool assetsLast : {true, false}) {
        SCOPED_TRACE(assetsLast ? "assets last" : "payees last");
        // Each round has its own balance, 7 and then 8, so the new tile always differs from the
        // one left by the round before and a missing rebuild cannot go unnoticed.
        ASSERT_TRUE(sandbox().setAssets(kTabOwner, assetsLast ? R"([{"assetId":1,"balance":"7","currency":"USD"}])"
                                                         : R"([{"assetId":1,"balance":"8","currency":"USD"}])"));
        const std::string expectedTile = assetsLast ? "USD 7" : "USD 8";
        const auto oldHeader = wallet->tableHeaderView;
        const auto oldTiles = tiles(*wallet);
        const auto oldStrip = strip(*wallet);
        const char* const held = assetsLast ? kTabAssets : kRecent;
        std::size_t heldSent = 0;
        // Scripted once the pushed page's own reload has been answered: the held answer is the tab's.
        const auto holdOne = [&] {
            // Counts the requests made so far on the held path; the tab's own is the next one,
            // which the wait before the release looks for.
            heldSent = requestsTo(held).size();
            if (assetsLast) {
                // The held body is built now from the sandbox's current assets, so it already
                // carries this round's balance. The payees' answer is scripted as well, to bring
                // Carol in, but goes out at once.
                server.script("GET", kTabAssets, Answer::envelope(200, "", sandbox().assets(kTabOwner)).held());
                server.script("GET", kRecent, Answer::envelope(200, "", R"({"list":[)" + carol + "," + bob + "]}"));
            } else {
                server.script("GET", kRecent, Answer::envelope(200, "", R"({"list":[)" + carol + "," + bob + "]}").held());
            }
        };
        if (!assetsLast) {
            // Waits for the asset answer alone; waiting for both would never end while the payees
            // are held.
            pushAndComeBack(*wallet, {kTabAssets}, holdOne); // the payees are held
            EXPECT_EQ(strip(*wallet), oldStrip);
        } else {
            pushAndComeBack(*wallet, {kRecent}, holdOne); // the assets are held
            // The payees do not wait for the assets: their answer reloads the strip inside the
            // header that is still on screen.
            EXPECT_EQ(strip(*wallet), (std::vector<std::string>{"Add", "Carol", "Bob"})) << "reloaded at once";
        }
        // The header view's identity shows whether a rebuild took place: the same object here,
        // another one once the second answer is in.
        EXPECT_EQ(wallet->tableHeaderView, oldHeader) << "no rebuild before both answers";
        EXPECT_EQ(tiles(*wallet), oldTiles);

        const auto assets = answered(kTabAssets);
        const auto payees = answered(kRecent);
        // Released only once the peer holds it: a release before it arrives lets it wait for good.
        ASSERT_TRUE(waitFor([&] { return requestsTo(held).size() == heldSent + 1; })) << held;
        server.releaseHeld();
        // One answer is outstanding whichever path is held, so the sum of both counts must grow by
        // exactly one in either round.
        ASSERT_TRUE(waitFor([&] { return answered(kTabAssets) + answered(kRecent) == assets + payees + 1; }));
        drain();
        EXPECT_NE(wallet->tableHeaderView, oldHeader);
        EXPECT_EQ(tiles(*wallet), std::vector<std::string>{expectedTile});
        EXPECT_EQ(strip(*wallet), (std::vector<std::string>{"Add", "Carol", "Bob"}));
    }
}

// A failed load keeps what was shown; the header is rebuilt all the same, with the same strip.
TEST_F(WalletTabTest, AFailedLoadKeepsWhatWasShownAndTheHeaderIsStillRebuilt)
{
    auto wallet = showWallet();
    ASSERT_TRUE(wallet);
    ASSERT_TRUE(sandbox().setAssets(kTabOwner, R"([{"assetId":1,"balance":"7","currency":"USD"}])"));
    // Carol is now on the server but not on the screen. A payees load that went through would add
    // her, so an unchanged strip after a failed one shows that the old payees were kept.
    ASSERT_TRUE(sandbox().addTransfer(kTabOwner, "carol@example.com", 1, "1"));
    struct Case {
        const char* name;
        const char* path;
        Answer answer;
    };
    // Each path fails in two ways: a well-formed envelope with a refusing code, and a raw body
    // that cannot be read as an envelope at all.
    const Case cases[] = {
        {"payees refused", kRecent, Answer::envelope(601, "no")},
        {"payees not an envelope", kRecent, Answer::raw(503, "busy")},
        {"assets refused", kTabAssets, Answer::envelope(601, "no")},
        {"assets not an envelope", kTabAssets, Answer::raw(503, "busy")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool payeesFail = std::string(c.path) == kRecent;
        const auto oldHeader = wallet->tableHeaderView;
        const auto oldStrip = wallet->sendAgainView();
        const auto oldTiles = tiles(*wallet);
        const auto shownPayees = strip(*wallet);
        server.script("GET", c.path, c.answer);
        // The default paths wait for both answers, so a failed answer counts as handled just like
        // a good one, and the rebuild has happened by the time this returns.
        pushAndComeBack(*wallet);
        EXPECT_NE(wallet->tableHeaderView, oldHeader) << "rebuilt";
        // The strip view outlives the header around it: it is moved into the new one, which is how
        // payees survive a load that brought none.
        EXPECT_EQ(wallet->sendAgainView(), oldStrip) << "the same strip in the new header";
        if (payeesFail) {
            EXPECT_EQ(strip(*wallet), shownPayees);
        } else {
            EXPECT_EQ(tiles(*wallet), oldTiles);
        }
    }
    pushAndComeBack(*wallet);
    EXPECT_EQ(tiles(*wallet), std::vector<std::string>{"USD 7"});
    // With both loads working again, Carol appears ahead of Bob because her transfer is the later
    // one. No nickname was set for her, so the caption is the part of her address before the @.
    EXPECT_EQ(strip(*wallet), (std::vector<std::string>{"Add", "carol", "Bob"}));
}

TEST_F(WalletTabTest, ComingBackFromToCardsReloadsBothListsAndShowsAChangedBalance)
{
    auto wallet = showWallet();
    ASSERT_TRUE(wallet);
    // The steps of pushAndComeBack are written out here, because the test has to look at the
    // pushed page in between.
    tapEntry(*wallet, "To Cards");
    drain();
    // The deposit page reads the balances as it appears: that answer is in before the count starts.
    EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    auto deposit = std::dynamic_pointer_cast<CardDepositViewController>(navigation_->topViewController());
    ASSERT_TRUE(deposit) << "the card deposit page is on top";
    EXPECT_FALSE(deposit->card()) << "no card handed over, and none cached to fall back on";
    std::weak_ptr<CardDepositViewController> weakDeposit = deposit;
    // The test's own reference would keep the page alive, and the weak pointer could then never
    // expire.
    deposit.reset(); // the page popped below is gone, as in the app

    ASSERT_TRUE(sandbox().setAssets(kTabOwner, R"([{"assetId":1,"balance":"99.25","currency":"USD","decimalPlaces":2}])"));
    // Cleared after the pushed page's load, so that the list below holds just what coming back
    // asks for.
    server.clearReceived();
    answeredAfter([&] { navigation_->popViewController(false); });
    EXPECT_TRUE(weakDeposit.expired()) << "the page popped is gone";
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{kTabAssets, kRecent}));
    EXPECT_EQ(tiles(*wallet), std::vector<std::string>{"USD 99.25"});
    drain();
    EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    // Checked again after everything has settled: a second, later reload of the tab would show up
    // here as an extra path.
    EXPECT_EQ(requestedPaths(), (std::vector<std::string>{kTabAssets, kRecent}));
}

// The server lost while the app runs: the tab shown again keeps its tiles with their icons and
// its payees, and fills in by itself once the server answers again.
TEST_F(WalletTabTest, TheServerLostKeepsTheIconsAndPayeesUntilItAnswersAgain)
{
    ASSERT_TRUE(sandbox().setAssets(
        kTabOwner, R"([{"assetId":1,"balance":"1","currency":"USD","icon":"/files/assets/USD.png"},)"
                   R"({"assetId":2,"balance":"2","currency":"USDT","icon":"/files/assets/USDT.png"}])"));
    auto wallet = showWallet();
    ASSERT_TRUE(wallet);
    ASSERT_TRUE(waitFor([] { return RemoteImageLoader::shared().loadsInFlight() == 0; }));
    drain();
    const auto icons = [&] {
        std::vector<std::shared_ptr<UIImage>> shown;
        for (const auto& tile : wallet->assetsViews()) {
            shown.push_back(tile->titleView()->imageView()->image());
        }
        return shown;
    };
    // The image objects themselves are kept, so a swap to the placeholder or a fresh download
    // would be noticed even if it looked alike.
    const auto shownIcons = icons();
    ASSERT_EQ(shownIcons.size(), 2u);
    for (const auto& icon : shownIcons) {
        ASSERT_TRUE(icon && icon != assetIconPlaceholder());
    }
    const auto shownTiles = tiles(*wallet);
    const std::vector<std::string> payees{"Add", "Bob"};
    ASSERT_EQ(strip(*wallet), payees);

    // The port is remembered because the app goes on calling the same address; the server must
    // come back exactly there.
    const int port = server.port();
    server.stop();
    // The second round starts from a screen whose last loads have already failed, so it shows that
    // what was kept once is kept again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tapEntry(*wallet, "To Cards");
        drain();
        navigation_->popViewController(false); // the loads fail at once: no answer to wait for
        // Pictures load through a loader of their own, so both it and the HTTP client must be idle
        // before the screen is read.
        ASSERT_TRUE(waitFor([] {
            return HTTPClient::shared().requestsInFlight() == 0 && RemoteImageLoader::shared().loadsInFlight() == 0;
        }));
        drain();
        EXPECT_EQ(tiles(*wallet), shownTiles);
        EXPECT_EQ(icons(), shownIcons);
        EXPECT_EQ(strip(*wallet), payees);
    }

    // The data changes while the server is down. One tile reading "USD 5" can therefore come only
    // from a load made after the restart.
    ASSERT_TRUE(sandbox().setAssets(kTabOwner, R"([{"assetId":1,"balance":"5","currency":"USD","icon":"/files/assets/USD.png"}])"));
    ASSERT_GT(server.start(port), 0);
    // Moves the run loop's clock by the retry interval instead of waiting for real time. Nothing
    // is tapped or pushed after this, so the reload has to come from the app itself.
    RunLoop::main().advance(ServerReach::retryInterval);
    ASSERT_TRUE(waitFor([&] { return tiles(*wallet) == std::vector<std::string>{"USD 5"}; })) << "filled in by itself";
    EXPECT_EQ(strip(*wallet), payees);
}

TEST_F(WalletTabTest, DepositOpensTheFirstCryptoAssetAndNothingWithoutOne)
{
    std::vector<std::string> opened;
    // The opener is replaced by a recorder, so a tap adds a currency to the list and no deposit
    // screen covers the wallet.
    walletOpeners().cryptoDeposit = [&](const AssetBalanceModel& asset) { opened.push_back(asset.currency); };
    auto wallet = showWallet();
    ASSERT_TRUE(wallet);
    tapEntry(*wallet, "Deposit");
    EXPECT_EQ(opened, std::vector<std::string>{"USDT"});

    ASSERT_TRUE(sandbox().setAssets(kTabOwner, R"([{"assetId":1,"currency":"USD","type":"FIAT_CURRENCY"},)"
                                          R"({"assetId":3,"currency":"EUR","type":"FIAT_CURRENCY"}])"));
    // The wallet picks its deposit asset from the list it last loaded, so it must reload before
    // the fiat-only list counts.
    pushAndComeBack(*wallet);
    tapEntry(*wallet, "Deposit");
    EXPECT_EQ(opened, std::vector<std::string>{"USDT"}) << "nothing more";
    EXPECT_EQ(navigation_->topViewController(), wallet);
}

// The strip's items open the transfer: the add item its first step, a payee its confirmation
// with that very payee.
TEST_F(WalletTabTest, StripItemsHandTheirPayeeToTheTransfer)
{
    int adds = 0;
    std::vector<TransferModel> confirmed;
    walletOpeners().transfer = [&] { ++adds; };
    walletOpeners().transferConfirm = [&](const TransferModel& payee) { confirmed.push_back(payee); };
    // A payee with "id" alone and one with both keys: the second must reach the confirmation with
    // 5, its "userId", and not with 6.
    server.handle("GET", kRecent, [](const ReceivedRequest&) {
        return Answer::envelope(200, "", R"({"list":[{"id":77,"nickname":"Bob","email":"bob@x.test","profilePhoto":""},)"
                                         R"({"userId":5,"id":6,"nickname":"Cy","email":"cy@x.test"}]})");
    });
    auto wallet = showWallet();
    ASSERT_TRUE(wallet);
    auto collection = wallet->sendAgainView()->collection();
    synthetic_touches::tap(collection->cellForItem(IndexPath{.section = 0, .row = 0}));
    // Row 2 is tapped before row 1, so the recorded order, Cy and then Bob, proves that each item
    // hands over its own payee and not simply the next in the list.
    synthetic_touches::tap(collection->cellForItem(IndexPath{.section = 0, .row = 2}));
    synthetic_touches::tap(collection->cellForItem(IndexPath{.section = 0, .row = 1}));
    EXPECT_EQ(adds, 1);
    ASSERT_EQ(confirmed.size(), 2u);
    EXPECT_EQ(confirmed[0].userId, 5);
    EXPECT_EQ(confirmed[0].nickname, "Cy");
    EXPECT_EQ(confirmed[1].userId, 77);
    EXPECT_EQ(confirmed[1].email, "bob@x.test");
}

// The header as the screen places it, on phones 375, 320 and 414 points wide, with text of
// fixed metrics: one row of entry buttons spread across the card, the "QR Code" button at the
// card's foot, the tiles under the card and the strip under the last tile.
TEST_F(WalletTabTest, TheHeaderIsPlacedByTheScreensWidth)
{
    const auto near = [](const CGRect& frame, const CGRect& expected) {
        // The entry gaps are thirds of a point count, so frames are compared with a small
        // tolerance instead of exactly.
        const auto close = [](CGFloat a, CGFloat b) { return std::abs(a - b) < 0.01; };
        return close(frame.origin.x, expected.origin.x) && close(frame.origin.y, expected.origin.y) &&
               close(frame.size.width, expected.size.width) && close(frame.size.height, expected.size.height);
    };
    // A name much wider than a 64 point item, for the caption checks at the end of the loop.
    ASSERT_TRUE(sandbox().addTransfer(kTabOwner, "bartholomew.longname@example.com", 1, "1"));
    for (const auto& profile : {DeviceProfile::notchedPhone(), DeviceProfile::smallPhone(), DeviceProfile::largePhone()}) {
        const CGFloat width = profile.screenWidth;
        SCOPED_TRACE(width);
        restart();
        // The phone and the text metrics are set after the restart and before showWallet, which
        // launches the app and lays the screen out by them.
        DeviceProfile::set(profile);
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
        auto wallet = showWallet();
        ASSERT_TRUE(wallet);
        keyWindow()->layoutIfNeeded();

        const CGFloat h = 50 + FixedTextMeasurer::lineHeight(14);
        // The card is width - 48 wide and has 24 points of padding on either side; less four
        // buttons of 62, that leaves width - 344 for three gaps. At 414 a gap is 23.33; at 320 it
        // is -8, and the last button still ends 24 points before the card's edge.
        const CGFloat gap = (width - 344) / 3;
        for (std::size_t i = 0; i < 4; ++i) {
            const auto& button = wallet->buttons().at(i);
            EXPECT_TRUE(near(button->frame(), {24 + static_cast<CGFloat>(i) * (62 + gap), 30, 62, h})) << i;
            EXPECT_GT(button->titleLabel()->frame().origin.y, button->imageView()->frame().maxY())
                << "the title under the image";
        }
        // From the top: 30 of padding, the entry row, then 106, made up of 36 down to the "QR
        // Code" button, its height of 46 and 24 below it.
        const CGFloat cardHeight = 30 + h + 106;
        const auto& card = wallet->buttonContainer();
        EXPECT_TRUE(near(card->frame(), {24, 20, width - 48, cardHeight}));
        // A shadow path does not follow its layer when that is resized, so it has to be set again
        // with each layout; an old one would keep the bounds of an earlier pass.
        EXPECT_EQ(card->layer()->shadowPath, CGPath::rect(card->bounds())) << "the shadow of this layout pass";
        EXPECT_EQ(card->layer()->shadowRadius, 6);
        const auto& code = wallet->qrcodeButton();
        // In the card's coordinates, 38 points in from either side: on a 375 point phone the card
        // is 327 wide and the button 251.
        EXPECT_TRUE(near(code->frame(), {38, cardHeight - 24 - 46, width - 48 - 76, 46}));
        EXPECT_GT(code->titleLabel()->frame().origin.x, code->imageView()->frame().maxX())
            << "the image left of the title";

        ASSERT_EQ(wallet->assetsViews().size(), 3u);
        // The running top edge of the next tile: the card starts at 20, and 16 points separate its
        // foot from the first tile.
        CGFloat top = 20 + cardHeight + 16;
        for (const auto& tile : wallet->assetsViews()) {
            EXPECT_TRUE(near(tile->frame(), {24, top, width - 48, 62}));
            EXPECT_EQ(tile->layer()->shadowPath, CGPath::rect(tile->bounds()));
            top += 62 + 10;
        }
        const auto& payees = wallet->sendAgainView();
        const CGFloat titleHeight = payees->titleLabel()->frame().size.height;
        // The loop has added a gap of 10 after the last tile too; it is taken back before the 24
        // above the strip.
        const CGFloat stripTop = top - 10 + 24;
        EXPECT_TRUE(near(payees->frame(), {0, stripTop, width, titleHeight + 24 + 64}));
        EXPECT_TRUE(near(payees->titleLabel()->frame(), {24, 0, payees->titleLabel()->frame().size.width, titleHeight}));
        // 88 is the 24 between title and items plus the 64 of an item; the header ends 20 points
        // below the strip.
        EXPECT_NEAR(wallet->tableHeaderView->frame().size.height, stripTop + titleHeight + 88 + 20, 0.01);

        EXPECT_EQ(strip(*wallet), (std::vector<std::string>{"Add", "bartholomew.longname", "Bob"}));
        for (int item = 0; item < 3; ++item) {
            auto cell = std::dynamic_pointer_cast<WalletSendAgainCell>(
                payees->collection()->cellForItem(IndexPath{.section = 0, .row = item}));
            ASSERT_TRUE(cell);
            // A cell's frame is relative to the scrolling collection, so it is converted to the
            // strip first. Items are 64 wide and 16 apart, which puts them at 16, 96 and 176.
            EXPECT_TRUE(near(cell->convertRect(cell->bounds(), payees.get()), {16 + 80 * static_cast<CGFloat>(item),
                                                                              titleHeight + 24, 64, 64}))
                << item;
            const CGRect caption = cell->textLabel()->frame();
            EXPECT_GE(caption.origin.x, 0);
            EXPECT_LE(caption.maxX(), 64);
            // The long name must be cut short: it stays within the item's width and does not wrap
            // to a second line.
            EXPECT_LT(caption.size.height, 2 * FixedTextMeasurer::lineHeight(14)) << "one line";
        }
    }
}

// Tests the choice behind the "Deposit" button without a screen: the list's order decides between
// USDT and BTC, a type in another case does not count, and a list without crypto, or an empty one,
// gives no asset.
TEST(WalletDepositRule, TheFirstCryptoAssetInListOrder)
{
    const auto asset = [](const char* currency, const char* type) {
        AssetBalanceModel model;
        model.currency = currency;
        model.type = type;
        return model;
    };
    const auto fiat = asset("USD", "FIAT_CURRENCY");
    EXPECT_EQ(depositAsset({fiat, asset("USDT", "CRYPTO_CURRENCY"), asset("BTC", "CRYPTO_CURRENCY")})->currency, "USDT");
    EXPECT_FALSE(depositAsset({fiat, asset("EUR", "FIAT_CURRENCY")}));
    EXPECT_FALSE(depositAsset({asset("USDT", "crypto_currency")}));
    EXPECT_FALSE(depositAsset({}));
}

} // namespace
