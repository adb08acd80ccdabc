// The demo state the embedded peer starts with, read as the app reads it: every record maps into
// the app's own record type with no key the app would not read, and carries what the card tab
// and the wallet show (a card number, a style with its pictures, currencies, decimal places);
// and what a person did with the demo account is still there at the next start; a damaged store
// in the data folder is named and not served.
#include "app/address/model/AddressDetailModel.hpp"
#include "app/card/model/CardCvvModel.hpp"
#include "app/card/model/CardEquity.hpp"
#include "app/card/model/CardFreeActivityOngoingModel.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/shell/router/RouterType.hpp"
#include "app/invite/model/InviteRecordsModel.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "app/wallet/model/CurrencyRateModel.hpp"
#include "app/wallet/model/TransferModel.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/net/ResolvingProxy.hpp"
#include "tests/support/DamagedFile.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>


namespace {

const std::string kBase = "http://127.0.0.1:4321";

// The environment variable as it was, put back at the end of the scope.
struct KeptVariable {
    const char* name;
    std::optional<std::string> value;
    explicit KeptVariable(const char* name) : name(name)
    {
        if (const char* earlier = std::getenv(name)) value = earlier;
    }
    ~KeptVariable()
    {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
};

// The keys of `sent` that the mapped record does not write back: keys the app does not read.
std::vector<std::string> unreadKeys(const Json& sent, const Json& mapped)
{
    std::vector<std::string> unread;
    for (const auto& [key, value] : *sent.asObject()) {
        if (!mapped.find(key)) {
            unread.push_back(key);
        }
    }
    return unread;
}

Json parsed(const std::string& text)
{
    return Json::parse(text).value_or(Json());
}

std::vector<std::string> routesOf(const std::vector<CardOperation>& operations)
{
    std::vector<std::string> routes;
    for (const auto& operation : operations) {
        routes.push_back(operation.router);
    }
    return routes;
}

// The detail rows of every card the peer issues: card data, PIN, lock, deposit, withdraw, phone.
std::vector<std::string> detailRoutes()
{
    return {routerLink(RouterType::cvv),     routerLink(RouterType::pin),      routerLink(RouterType::lock),
            routerLink(RouterType::deposit), routerLink(RouterType::withdraw), routerLink(RouterType::phone)};
}

} // namespace

TEST(LocalServerDemo, EverySeededRecordIsOneTheAppReadsWhole)
{
    devserver::Sandbox sandbox;
    sandbox.setPictureBase(kBase);
    seedDemoState(sandbox);

    const Json cards = parsed(sandbox.cards(localServerDemoEmail()));
    ASSERT_TRUE(cards.isArray()) << sandbox.cards(localServerDemoEmail());
    std::vector<std::string> statuses;
    for (const Json& sent : *cards.asArray()) {
        const auto card = fromJSON<CardModel>(sent);
        SCOPED_TRACE(card.cardId);
        statuses.push_back(card.status);
        EXPECT_EQ(unreadKeys(sent, toJSON(card)), std::vector<std::string>{});
        EXPECT_FALSE(card.u_cardNumber.empty());
        EXPECT_FALSE(card.cardHolder.empty());
        EXPECT_NE(card.u_expiredDate, "-");
        EXPECT_FALSE(card.currency.empty());
        EXPECT_FALSE(card.currencySymbol.empty());
        EXPECT_EQ(card.decimalPlaces, 2);
        ASSERT_TRUE(card.u_styleConfig) << card.styleConfig;
        EXPECT_EQ(unreadKeys(parsed(card.styleConfig), toJSON(*card.u_styleConfig)), std::vector<std::string>{});
        EXPECT_TRUE(card.u_styleConfig->icon.starts_with(kBase + "/files/cards/")) << card.u_styleConfig->icon;
        EXPECT_TRUE(card.u_styleConfig->miniIcon.starts_with(kBase + "/files/cards/"));
        // The card home's two kinds of panel: tiles from the style, and a locked card's own.
        EXPECT_EQ(card.u_styleConfig->card_operations.size(), card.status == "LOCKED" ? 0u : 4u);
        EXPECT_EQ(routesOf(card.u_styleConfig->operations), detailRoutes());
        // Its data, for the card-data row and the CVV tile, end as its number does.
        const Json data = parsed(sandbox.cardData(localServerDemoEmail(), card.cardId));
        ASSERT_TRUE(data.isObject()) << "Card data not available";
        EXPECT_EQ(fromJSON<CardCvvModel>(data).cardNumber, card.cardNumber);
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"ACTIVE", "LOCKED", "ACTIVE"}));
    const auto first = fromJSON<CardModel>(cards.asArray()->at(0));
    EXPECT_EQ(first.cardId, 1) << "the route links name it";
    EXPECT_EQ(first.cardAssetId, 11);
    EXPECT_EQ(first.balance, "125.4") << "re-scaled to its decimal places, trailing zeros dropped";

    const Json bills = parsed(sandbox.cardBills(localServerDemoEmail(), first.cardAssetId));
    ASSERT_TRUE(bills.isArray());
    EXPECT_EQ(bills.asArray()->size(), 45u) << "three pages of the bill list";
    std::set<std::string> billStatuses;
    for (const Json& sent : *bills.asArray()) {
        const auto bill = fromJSON<WalletFundFlowModel>(sent);
        SCOPED_TRACE(bill.title);
        EXPECT_EQ(unreadKeys(sent, toJSON(bill)), std::vector<std::string>{});
        EXPECT_EQ(bill.icon, kBase + "/files/assets/USD.png");
        billStatuses.insert(bill.status);
    }
    EXPECT_EQ(billStatuses, (std::set<std::string>{"FAILURE", "PENDING", "PROCESSING", "SUCCESS"}));

    // Every product carries the detail rows its cards get and its face.
    const Json products = parsed(sandbox.cardProducts());
    ASSERT_TRUE(products.isArray()) << sandbox.cardProducts();
    std::vector<std::string> faces;
    for (const Json& sent : *products.asArray()) {
        const auto product = fromJSON<CardTypeModel>(sent);
        SCOPED_TRACE(product.name);
        EXPECT_EQ(unreadKeys(sent, toJSON(product)), std::vector<std::string>{});
        ASSERT_TRUE(product.u_styleConfig) << product.styleConfig;
        EXPECT_EQ(unreadKeys(parsed(product.styleConfig), toJSON(*product.u_styleConfig)), std::vector<std::string>{});
        EXPECT_EQ(routesOf(product.u_styleConfig->operations), detailRoutes());
        faces.push_back(product.u_styleConfig->icon.substr(0, (kBase + "/files/cards/").size()));
    }
    EXPECT_EQ(faces, (std::vector<std::string>(3, kBase + "/files/cards/")));

    const Json assets = parsed(sandbox.assets(localServerDemoEmail()));
    ASSERT_TRUE(assets.isArray() && !assets.asArray()->empty());
    int defaults = 0;
    int crypto = 0;
    for (const Json& sent : *assets.asArray()) {
        const auto asset = fromJSON<AssetBalanceModel>(sent);
        SCOPED_TRACE(asset.currency);
        EXPECT_EQ(unreadKeys(sent, toJSON(asset)), std::vector<std::string>{});
        EXPECT_EQ(asset.icon, kBase + "/files/assets/" + asset.currency + ".png");
        EXPECT_GT(asset.decimalPlaces, 0);
        EXPECT_NE(asset.balance, "0");
        defaults += asset.defaultAsset ? 1 : 0;
        crypto += asset.isCrypto() ? 1 : 0;
    }
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(crypto, 1);
}

TEST(LocalServerDemo, RatesAreRecordsTheAppReadsWhole)
{
    devserver::Sandbox sandbox;
    seedDemoState(sandbox);
    ReceivedRequest request;
    request.method = "GET";
    request.path = "/currency/allRates";
    request.headers = {{"Authorization", "Bearer " + sandbox.issueToken(localServerDemoEmail())}};
    const Json answer = parsed(sandbox.answer(request).value_or(Answer{}).body);
    const Json* rates = answer.find("data");
    ASSERT_TRUE(rates && rates->isArray() && !rates->asArray()->empty());
    for (const Json& sent : *rates->asArray()) {
        EXPECT_EQ(unreadKeys(sent, toJSON(fromJSON<CurrencyRateModel>(sent))), std::vector<std::string>{});
    }
}

TEST(LocalServerDemo, TheDemoAccountHasOneSuccessfulAndOneRegisteredInvitee)
{
    devserver::Sandbox sandbox;
    seedDemoState(sandbox);
    seedDemoState(sandbox); // a second start adds nobody
    ReceivedRequest request;
    request.method = "GET";
    request.path = "/activity/invite/inviteRecord";
    request.query = {{"searchType", "ALL"}, {"pageNo", "1"}, {"pageSize", "20"}};
    request.headers = {{"Authorization", "Bearer " + sandbox.issueToken(localServerDemoEmail())}};
    const Json answer = parsed(sandbox.answer(request).value_or(Answer{}).body);
    const Json* list = answer.find("data") ? answer.find("data")->find("list") : nullptr;
    ASSERT_TRUE(list && list->isArray());
    std::vector<std::string> invitees;
    for (const Json& sent : *list->asArray()) {
        EXPECT_EQ(unreadKeys(sent, toJSON(fromJSON<InviteRecordsModel>(sent))), std::vector<std::string>{});
        const auto record = fromJSON<InviteRecordsModel>(sent);
        invitees.push_back(record.name + " " + record.completeStatus + " " + record.profit);
    }
    EXPECT_EQ(invitees, (std::vector<std::string>{"Tom REGISTERED ", "Lena SUCCESS 10"}));
}

TEST(LocalServerDemo, ASecondStartKeepsWhatThePersonDidWithTheDemoAccount)
{
    devserver::Sandbox sandbox;
    seedDemoState(sandbox);
    const std::string email = localServerDemoEmail();
    sandbox.addAccount(email, "changed#1");
    ASSERT_TRUE(sandbox.setCardBalance(email, 11, "3.00"));
    ASSERT_TRUE(sandbox.setAssets(email, "[]"));
    ASSERT_TRUE(sandbox.setCardProducts(R"([{"id":9}])"));

    seedDemoState(sandbox);
    EXPECT_EQ(sandbox.cardBalance(email, 11), "3.00");
    EXPECT_EQ(sandbox.assets(email), "[]");
    EXPECT_EQ(sandbox.cardProducts(), R"([{"id":9}])");
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

// A catalogue an earlier run seeded, with its undressed product, is dressed at the next start; a
// list of the same products that a tester dressed otherwise stays.
TEST(LocalServerDemo, AnEarlierRunsUndressedCatalogueIsDressedAndATestersIsKept)
{
    const auto productText = [](int id, const char* name, const char* style) {
        return nlohmann::json{{"id", id}, {"name", name}, {"feeIssuing", "2.00"}, {"styleConfig", style}};
    };
    const std::string dressed = R"({"icon":"/files/cards/blue.png"})";
    const struct {
        const char* name;
        std::string stored;
        bool replaced;
    } cases[] = {
        {"an earlier seed", nlohmann::json::array({productText(1, "Vorlix Black", dressed.c_str()),
                                                   productText(2, "Vorlix Blue", dressed.c_str()),
                                                   productText(3, "Vorlix Basic", R"({"operations":[]})")})
                                .dump(),
         true},
        {"a tester's fees", nlohmann::json::array({productText(1, "Vorlix Black", dressed.c_str()),
                                                   productText(2, "Vorlix Blue", dressed.c_str()),
                                                   productText(3, "Vorlix Basic", dressed.c_str())})
                                .dump(),
         false},
        {"a tester's bare product", nlohmann::json::array({productText(3, "Vorlix Basic", "{}")}).dump(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devserver::Sandbox sandbox;
        ASSERT_TRUE(sandbox.setCardProducts(c.stored));
        seedDemoState(sandbox);
        const auto products = listFromJSON<CardTypeModel>(parsed(sandbox.cardProducts()));
        ASSERT_EQ(products.size(), c.replaced ? 3u : nlohmann::json::parse(c.stored).size());
        for (const auto& product : products) {
            SCOPED_TRACE(product.name);
            EXPECT_EQ(product.feeIssuing == "2.00", !c.replaced);
            if (c.replaced) {
                ASSERT_TRUE(product.u_styleConfig);
                EXPECT_FALSE(product.u_styleConfig->icon.empty());
                EXPECT_FALSE(product.u_styleConfig->equitys.empty());
            }
        }
    }
}

// Every demo card carries benefits for its detail page.
TEST(LocalServerDemo, EveryDemoCardCarriesBenefits)
{
    devserver::Sandbox sandbox;
    seedDemoState(sandbox);
    const std::string email = localServerDemoEmail();
    const auto cards = listFromJSON<CardModel>(parsed(sandbox.cards(email)));
    ASSERT_EQ(cards.size(), 3u);
    for (const auto& card : cards) {
        SCOPED_TRACE(card.name);
        ASSERT_TRUE(card.u_styleConfig);
        EXPECT_GE(card.u_styleConfig->equitys.size(), 3u);
        EXPECT_FALSE(card.u_styleConfig->operations.empty());
    }
}

// The demo account's free-card participations are records the app reads whole (the category is
// the peer's own key), newest first, and a second start adds none: the running one ends in its
// time and stays ended.
TEST(LocalServerDemo, TheDemoAccountsParticipationsAreWrittenOnceAndReadWhole)
{
    devserver::Sandbox sandbox;
    seedDemoState(sandbox);
    const std::string email = localServerDemoEmail();
    const Json sent = parsed(sandbox.freeCardParticipations(email));
    ASSERT_TRUE(sent.isArray());
    std::vector<std::string> statuses;
    for (const Json& record : *sent.asArray()) {
        const auto participation = fromJSON<CardFreeActivityOngoingModel>(record);
        statuses.push_back(participation.status);
        EXPECT_EQ(unreadKeys(record, toJSON(participation)), std::vector<std::string>{"categoryId"});
        EXPECT_NE(participation.u_status, CardFreeActivityStatus::notapply);
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"ONGOING", "EXPIRED", "SUCCESS"}));
    const auto running = fromJSON<CardFreeActivityOngoingModel>(sent.asArray()->at(0));
    const double startedAgo = Date::now().timeIntervalSince1970 - std::stod(running.createTime) / 1000;
    EXPECT_NEAR(startedAgo, 3600, 2) << "an hour before the first run";
    EXPECT_EQ(running.timeLimit, 86400);

    EXPECT_EQ(sandbox.operatorCommand(std::string("expire ") + email + " 2").rfind("expired participation", 0), 0u);
    seedDemoState(sandbox);
    const Json again = parsed(sandbox.freeCardParticipations(email));
    ASSERT_EQ(again.asArray()->size(), 3u);
    EXPECT_EQ(fromJSON<CardFreeActivityOngoingModel>(again.asArray()->at(0)).status, "EXPIRED");
}

// Bob, paid once by the demo account, is its one recent payee, read whole by the payee record
// (its number arrives as "id"); a second start adds no second transfer.
TEST(LocalServerDemo, TheDemoAccountsRecentPayeeIsBobOnceAcrossStarts)
{
    devserver::Sandbox sandbox;
    seedDemoState(sandbox);
    seedDemoState(sandbox);
    ReceivedRequest request;
    request.method = "GET";
    request.path = "/transfers/recentTransfers";
    request.query = {{"pageNo", "1"}, {"pageSize", "20"}};
    request.headers = {{"Authorization", "Bearer " + sandbox.issueToken(localServerDemoEmail())}};
    const Json answer = parsed(sandbox.answer(request).value_or(Answer{}).body);
    const Json* list = answer.find("data") ? answer.find("data")->find("list") : nullptr;
    ASSERT_TRUE(list && list->isArray()) << sandbox.answer(request).value_or(Answer{}).body;
    ASSERT_EQ(list->asArray()->size(), 1u);
    const Json& sent = list->asArray()->front();
    const auto payee = fromJSON<TransferModel>(sent);
    EXPECT_EQ(unreadKeys(sent, toJSON(payee)), std::vector<std::string>{"id"});
    EXPECT_EQ(payee.nickname, "Bob");
    EXPECT_EQ(payee.email, "bob@example.com");
    EXPECT_GT(payee.userId, 0);
    EXPECT_EQ(sandbox.assetBalance("bob@example.com", "USD"), "80.00");
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

// The demo card's data answer the card-data request whole, end as its number in the card list
// does, and stay as the person left them at a second start.
TEST(LocalServerDemo, TheFirstDemoCardHasDataThatLastAcrossStarts)
{
    devserver::Sandbox sandbox;
    seedDemoState(sandbox);
    const std::string email = localServerDemoEmail();
    ReceivedRequest request;
    request.method = "GET";
    request.path = "/card/cvv";
    request.query = {{"cardId", "1"}};
    const std::string token = sandbox.issueToken(email);
    sandbox.proveSession(token); // the e-mail code the app's sheet verifies first
    request.headers = {{"Authorization", "Bearer " + token}};
    const std::string body = sandbox.answer(request).value_or(Answer{}).body;
    const Json answer = parsed(body);
    const Json* sent = answer.find("data");
    ASSERT_TRUE(sent && sent->isObject()) << body;
    const auto data = fromJSON<CardCvvModel>(*sent);
    EXPECT_EQ(unreadKeys(*sent, toJSON(data)), std::vector<std::string>{});
    EXPECT_EQ(data.balance, "125.4");
    EXPECT_EQ(data.decimalPlaces, 2);
    const auto card = fromJSON<CardModel>(parsed(sandbox.cards(email)).asArray()->at(0));
    EXPECT_TRUE(data.cardNumber.ends_with(card.last4)) << data.cardNumber;
    for (const auto* text : {&data.cardHolder, &data.cardCvv, &data.expireMonth, &data.expireYear}) {
        EXPECT_FALSE(text->empty());
    }

    ASSERT_TRUE(sandbox.setCardData(email, 1, R"({"cardNumber":"5236480012349999","cardCvv":"001"})"));
    seedDemoState(sandbox);
    EXPECT_EQ(*parsed(sandbox.cardData(email, 1)).find("cardCvv")->asString(), "001");
}

// Card 1's detail rows (card data, PIN, lock, deposit, withdraw, phone) with shipped icons, and
// its five benefits; written into a style that has no rows (a data folder from before them), and
// left alone once the style has rows.
TEST(LocalServerDemo, TheFirstCardsDetailRowsAreSeededOnlyIntoAStyleWithoutThem)
{
    devserver::Sandbox sandbox;
    const std::string email = localServerDemoEmail();
    const auto firstCard = [&] {
        const Json cards = parsed(sandbox.cards(email));
        return cards.isArray() && !cards.asArray()->empty() ? fromJSON<CardModel>(cards.asArray()->front()) : CardModel{};
    };
    sandbox.addAccount(email, localServerDemoPassword());
    ASSERT_TRUE(sandbox.setCards(email, R"([{"cardId":1,"cardAssetId":11,"balance":"1.00","styleConfig":"{\"icon\":\"/files/cards/blue.png\"}"}])"));
    seedDemoState(sandbox);

    auto card = firstCard();
    ASSERT_TRUE(card.u_styleConfig) << card.styleConfig;
    for (const auto& operation : card.u_styleConfig->operations) {
        EXPECT_TRUE(operation.local);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VORLIX_SOURCE_DIR) / "app/Resources/Images" /
                                            (operation.icon + "@2x.png")))
            << "shipped: " << operation.icon;
    }
    EXPECT_EQ(routesOf(card.u_styleConfig->operations), detailRoutes());
    const auto& equitys = card.u_styleConfig->equitys;
    ASSERT_EQ(equitys.size(), 5u) << "four tiles and one more in the sheet";
    EXPECT_EQ(std::count_if(equitys.begin(), equitys.end(), [](const CardEquity& e) { return !e.desc.empty(); }), 1);
    EXPECT_EQ(sandbox.cardBalance(email, 11), "1.00") << "only the style changes";

    const std::string own = R"({"operations":[{"icon":"icon_operation_cvv","local":true,"router":"x","title":"Mine"}]})";
    ASSERT_TRUE(sandbox.setCardStyle(email, 1, own));
    EXPECT_FALSE(sandbox.setCardStyle(email, 99, own)) << "no such card";
    seedDemoState(sandbox);
    EXPECT_EQ(firstCard().styleConfig, own);
}

// The demo account's first address, as the form reads it: the default, in the United Kingdom,
// with a mobile number whose own dashes stay in the number; the app reads the record whole.
TEST(LocalServerDemo, TheDemoAddressIsTheDefaultAndReadWholeByTheForm)
{
    devserver::Sandbox sandbox;
    seedDemoState(sandbox);
    const Json book = parsed(sandbox.addresses(localServerDemoEmail()));
    ASSERT_TRUE(book.isArray() && book.asArray()->size() == 2u) << sandbox.addresses(localServerDemoEmail());
    ReceivedRequest request;
    request.method = "POST";
    request.path = "/user/address/detailInfo";
    request.fields = {{"addressId", *book.asArray()->front().find("id")->numberLexeme()}};
    request.headers = {{"Authorization", "Bearer " + sandbox.issueToken(localServerDemoEmail())}};
    const Json answer = parsed(sandbox.answer(request).value_or(Answer{}).body);
    const Json* sent = answer.find("data");
    ASSERT_TRUE(sent && sent->isObject()) << sandbox.answer(request).value_or(Answer{}).body;
    const auto address = fromJSON<AddressDetailModel>(*sent);
    EXPECT_EQ(unreadKeys(*sent, toJSON(address)), std::vector<std::string>{"default"})
        << "read through its alias, written back as default_";
    EXPECT_TRUE(address.default_);
    EXPECT_EQ(address.u_phoneCode, "44");
    EXPECT_EQ(address.u_phone, "20-7946-0000");
    ASSERT_TRUE(address.country);
    EXPECT_EQ(address.country->desc, "United Kingdom");
    EXPECT_TRUE(address.canSubmit());
}

// A store in the data folder whose pages were overwritten is not served, whether the folder can
// be written or not: the embedded peer says so on standard error (the file and SQLite's words)
// and runs on a store in memory with the demo state, and the file keeps its bytes.
TEST(LocalServerStart, ADamagedStoreIsNamedAndTheStateIsKeptInMemory)
{
    namespace fs = std::filesystem;
    const TemporaryPath folder("damaged-home", "");
    const fs::path& home = folder.path();
    fs::create_directories(home);
    const char* earlierHome = std::getenv("VORLIX_HOME");
    const std::optional<std::string> keptHome = earlierHome ? std::optional<std::string>(earlierHome) : std::nullopt;
    ::setenv("VORLIX_HOME", home.c_str(), 1);
    struct Restore {
        std::optional<std::string> home;
        ~Restore()
        {
            setFolderWriteProblemForTesting(std::nullopt);
            if (home) {
                ::setenv("VORLIX_HOME", home->c_str(), 1);
            } else {
                ::unsetenv("VORLIX_HOME");
            }
        }
    } restore{keptHome};

    const fs::path file = home / "local-server.sqlite";
    {
        devserver::Sandbox made(file.string());
        for (int i = 0; i < 40; ++i) {
            made.addAccount("user" + std::to_string(i) + "@example.com", "pw");
        }
    }
    ASSERT_TRUE(overwriteWithGarbage(file, kDamageFrom, kDamageTo));
    const auto bytes = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string damaged = bytes();

    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "a folder that can be written" : "a read-only folder");
        setFolderWriteProblemForTesting(writable ? std::nullopt : std::optional<std::string>("Permission denied"));
        ::testing::internal::CaptureStderr();
        auto server = startLocalServer();
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(said.rfind("local server: cannot open " + file.string() + " (it is damaged: ", 0), 0u) << said;
        EXPECT_NE(said.find("; its state is kept in memory for this run\n"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(server->storeProblem(), std::nullopt) << "a store of its own in memory";
        EXPECT_TRUE(server->sandbox().hasAccount(localServerDemoEmail())) << "seeded with the demo state";
        EXPECT_FALSE(server->sandbox().hasAccount("user1@example.com")) << "nothing of the damaged file";
        server.reset();
        EXPECT_TRUE(bytes() == damaged) << "the file is left as it was";
    }
}

// A data folder whose socket path would be too long for a socket cannot hold the app's line: it
// is made in a folder of the user's alone in $XDG_RUNTIME_DIR, said on standard error as the
// app's line, and that folder goes with the peer. The app never needs the TCP port opened whole.
TEST(LocalServerStart, TheAppsLineIsMadeInAPrivateFolderWhenTheDataFolderCannotHoldIt)
{
    namespace fs = std::filesystem;
    const TemporaryPath folder("long-home", "");
    const TemporaryPath runtime("runtime", "");
    const fs::path home = folder.path() / std::string(120, 'd');
    fs::create_directories(home);
    fs::create_directories(runtime.path());
    KeptVariable keptHome("VORLIX_HOME"), keptRuntime("XDG_RUNTIME_DIR");
    ::setenv("VORLIX_HOME", home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    ASSERT_GT(localServerSocket().string().size(), 107u) << "too long for a socket";

    ::testing::internal::CaptureStderr();
    auto server = startLocalServer();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(said, "") << "nothing to say: the app has its line";
    const auto line = server->appLinePath();
    ASSERT_TRUE(line) << "the app has a line of its own";
    const fs::path made = fs::path(*line).parent_path().parent_path();
    EXPECT_EQ(made.parent_path(), runtime.path());
    EXPECT_EQ(made.filename().string().rfind("vorlix-peer-", 0), 0u) << made;
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(fs::path(*line).parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_socket(*line));
    stopLocalServer(*server);
    EXPECT_FALSE(fs::exists(made)) << "the folder goes with the peer";
}

namespace {

// Connects to 127.0.0.1:port: the socket, or -1 with errno.
int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    timeval limit{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

// Sends the bytes and reads until the other side closes.
std::string roundTripOn(int fd, const std::string& bytes)
{
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    std::string answer;
    char chunk[4096];
    for (ssize_t got; (got = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) {
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return answer;
}

// Whether a socket listens on 127.0.0.1:port (/proc/net/tcp: state 0A).
bool listensOn(int port)
{
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", port);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    while (std::getline(table, line)) {
        if (line.find(local) != std::string::npos && line.find(" 0A ") != std::string::npos) return true;
    }
    return false;
}

} // namespace

// The app's own peer has no TCP port unless asked: its port is only its name (no socket listens
// there, none connects, and no other program takes it), and its pages reach the web pages'
// engine through the app's proxy on a line of their own, which serves pages alone. Opened whole,
// the port listens.
TEST(LocalServerStart, ThePeerHasNoTcpPortUnlessAskedAndItsPagesComeOnTheirOwnLine)
{
    namespace fs = std::filesystem;
    const TemporaryPath folder("no-port-home", "");
    fs::create_directories(folder.path());
    KeptVariable keptHome("VORLIX_HOME");
    ::setenv("VORLIX_HOME", folder.path().c_str(), 1);

    auto server = startLocalServer();
    ASSERT_NE(server, nullptr);
    const int port = server->port();
    ASSERT_GT(port, 0);
    EXPECT_EQ(connectTo(port), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    EXPECT_FALSE(listensOn(port));
    EXPECT_TRUE(fs::is_socket(localServerSocket().parent_path() / "pages.socket"));

    // The app's proxy, as WebKit uses it: the peer's page comes through it; its API does not.
    ResolvingProxy proxy("mark", [](const std::string&) { return std::vector<std::string>{"1.2.3.4"}; });
    proxy.allowOwnOrigin("127.0.0.1", port);
    const std::string proxyAddress = proxy.address();
    const int proxyPort = std::stoi(proxyAddress.substr(proxyAddress.rfind(':') + 1));
    const auto ask = [&](const std::string& target) {
        const int fd = connectTo(proxyPort);
        EXPECT_GE(fd, 0);
        return roundTripOn(fd, "GET http://127.0.0.1:" + std::to_string(port) + target + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                std::to_string(port) + "\r\nProxy-Authorization: " + proxy.authorization() +
                                "\r\nX-Vorlix-Local: mark\r\n\r\n");
    };
    const std::string page = ask("/statement/Privacy-Policy.html");
    EXPECT_TRUE(page.starts_with("HTTP/1.1 200 ")) << page;
    EXPECT_NE(page.find("Nothing is sent anywhere else."), std::string::npos) << page;
    EXPECT_TRUE(ask("/front/common/update").starts_with("HTTP/1.1 404 ")) << "pages alone on that line";
    ASSERT_FALSE(server->received().empty());
    EXPECT_EQ(server->received().back().remoteAddress, devserver::kLocalSocketPeer);
    stopLocalServer(*server);
    server.reset();
    EXPECT_TRUE(ask("/statement/Privacy-Policy.html").empty()) << "gone with the peer";

    auto whole = startLocalServer(0, LocalServerPort::whole);
    ASSERT_NE(whole, nullptr);
    const int open = connectTo(whole->port());
    EXPECT_GE(open, 0);
    ::close(open);
    EXPECT_TRUE(listensOn(whole->port()));
    stopLocalServer(*whole);
}

// With no place for the app's line (the data folder's path, $XDG_RUNTIME_DIR's and the temporary
// folder's all too long for a socket), the peer does not open its API on TCP for the app: without
// --peer-port it does not start, and says why in words; opened whole as asked, it starts and says
// that the app reaches it over TCP.
TEST(LocalServerStart, WithNoPlaceForTheAppsLineThePeerStartsOnlyWhereItsPortIsAskedOpen)
{
    namespace fs = std::filesystem;
    const TemporaryPath folder("no-line", "");
    const fs::path deep = folder.path() / std::string(120, 'd');
    fs::create_directories(deep);
    KeptVariable keptHome("VORLIX_HOME"), keptRuntime("XDG_RUNTIME_DIR"), keptTemporary("TMPDIR");
    ::setenv("VORLIX_HOME", deep.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    ::setenv("TMPDIR", deep.c_str(), 1);

    std::string why;
    ::testing::internal::CaptureStderr();
    auto refused = startLocalServer(0, LocalServerPort::pagesOnly, &why);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(why.find("no socket of the app's own can be made"), std::string::npos) << why;
    EXPECT_NE(why.find("without --peer-port"), std::string::npos) << why;

    ::testing::internal::CaptureStderr();
    auto whole = startLocalServer(0, LocalServerPort::whole, &why);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(whole, nullptr);
    EXPECT_NE(said.find("reaches it over TCP at " + whole->baseURL()), std::string::npos) << said;
    stopLocalServer(*whole);
}
