// The vorlix-devserver program, started as a child process from the build's bin folder.
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/AccountStore.hpp"
#include "tests/devserver/TestHttp.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/DamagedFile.hpp"
#include "tests/support/RealTimeBound.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::filesystem::path toolPath()
{
    return builtProgram("vorlix-devserver");
}

using Child = ChildProcess;

// A form request of the app to the program, which keeps the system clock: stamped now.
test_http::Request toolRequest(const std::string& method, const std::string& path, const std::string& plain)
{
    return test_http::formRequest(method, path, plain, "", test_http::stampNow());
}

// Runs the program on the database file with these environment entries, hands its port to
// `requests`, then stops it.
void runOn(const std::filesystem::path& database, const std::vector<std::string>& environment,
           const std::function<void(Child&, int port)>& requests)
{
    Child child({toolPath().string(), "--port", "0", "--database", database.string()}, environment);
    ASSERT_TRUE(child.started());
    const std::string first = child.readLine();
    ASSERT_EQ(first.rfind("listening on 127.0.0.1:", 0), 0u) << first;
    requests(child, std::stoi(first.substr(first.find(':') + 1)));
    EXPECT_EQ(child.finish(SIGTERM), 0);
}

// ann@example.com signs up on the program with the code it prints for her (password
// "pass-one1"): its answer, nothing when no code was printed.
std::optional<test_http::Reply> annSignsUp(Child& child, int port)
{
    if (!test_http::roundTrip(port, toolRequest("POST", "/user/vcode/send", "dest=ann@example.com&type=EMAIL"))) {
        return std::nullopt;
    }
    std::string line;
    for (line = child.readLine(); !line.empty() && !line.starts_with("code for ann@example.com: "); line = child.readLine()) {
    }
    if (line.empty()) {
        return std::nullopt;
    }
    return test_http::roundTrip(port, toolRequest("POST", "/user/auth/register",
                                                  "email=ann@example.com&password=pass-one1&verificationCode=" +
                                                      line.substr(line.size() - 6)));
}

class DevServerTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(toolPath())) {
            GTEST_SKIP() << "vorlix-devserver is not built next to this test";
        }
    }
};

} // namespace

TEST_F(DevServerTool, PrintsItsPortThenOneLinePerRequestAndStopsOnSigterm)
{
    Child child({toolPath().string(), "--port", "0"}, {});
    ASSERT_TRUE(child.started());
    const std::string first = child.readLine();
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    const int port = std::stoi(first.substr(prefix.size()));

    const auto reply = test_http::roundTrip(port, toolRequest("PUT", "/user/auth/login", "email=a@b.c&password=pw"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(child.readLine(), "PUT /user/auth/login | email=a@b.c&password=***");
    // What a client sends reaches the terminal with its control characters escaped.
    ASSERT_TRUE(test_http::roundTrip(port, toolRequest("PUT", "/user/auth/login", "email=\x1b[2Ja@b.c")));
    EXPECT_EQ(child.readLine(), "PUT /user/auth/login | email=\\x1B[2Ja@b.c");
    EXPECT_EQ(child.finish(SIGTERM), 0);
}

// Only an e-mail address gets a code, so no control byte of a request reaches the terminal in
// the code line: its request line shows the bytes escaped, and no code line follows.
TEST_F(DevServerTool, PrintsCodesOnlyForEmailAddresses)
{
    Child child({toolPath().string(), "--port", "0"}, {});
    ASSERT_TRUE(child.started());
    const std::string first = child.readLine();
    const int port = std::stoi(first.substr(first.rfind(':') + 1));
    const auto sendCode = [port](const std::string& dest) {
        ASSERT_TRUE(test_http::roundTrip(port, toolRequest("POST", "/user/vcode/send", "dest=" + dest + "&type=EMAIL")));
    };
    struct Case {
        std::string dest, printed;
    };
    const Case cases[] = {
        {"\x1b[2Jann@example.com", "\\x1B[2Jann@example.com"},
        {"ann@example.com\x07", "ann@example.com\\x07"},
        {"\x1b]0;owned\x07" "ann@example.com", "\\x1B]0;owned\\x07ann@example.com"},
        {std::string("ann\0@example.com", 16), "ann\\x00@example.com"},
    };
    for (const auto& c : cases) {
        sendCode(c.dest);
        EXPECT_EQ(child.readLine(), "POST /user/vcode/send | dest=" + c.printed + "&type=EMAIL");
    }
    sendCode("ann@example.com");
    EXPECT_EQ(child.readLine(), "POST /user/vcode/send | dest=ann@example.com&type=EMAIL");
    const std::string code = child.readLine();
    EXPECT_EQ(code.rfind("code for ann@example.com: ", 0), 0u) << code;
    EXPECT_EQ(child.finish(SIGTERM), 0);
}

// The lines of requests show no password, code, PIN or token of a sign-up, a sign-in, a code's
// check, a PIN, a withdraw or a push token: their values print as "***", the rest as it came. The
// line standing in for the mail still shows the code: it is how a person reads it here.
TEST_F(DevServerTool, ItsLinesShowNoPasswordCodePinOrToken)
{
    Child child({toolPath().string(), "--port", "0"}, {});
    ASSERT_TRUE(child.started());
    const std::string first = child.readLine();
    const int port = std::stoi(first.substr(first.rfind(':') + 1));
    std::vector<std::string> lines;
    // The request's answer, its line kept.
    const auto send = [&](const std::string& method, const std::string& path, const std::string& plain,
                          const std::string& token = "") {
        const auto reply = test_http::roundTrip(port, test_http::formRequest(method, path, plain, token, test_http::stampNow()));
        lines.push_back(child.readLine());
        return reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
    };
    const auto tokenOf = [](const nlohmann::json& answer) {
        return answer.contains("data") && answer["data"].contains("token") ? answer["data"]["token"].get<std::string>() : "";
    };

    send("POST", "/user/vcode/send", "dest=ann@example.com&type=EMAIL");
    const std::string mail = child.readLine();
    ASSERT_EQ(mail.rfind("code for ann@example.com: ", 0), 0u) << mail;
    const std::string code = mail.substr(mail.size() - 6);
    const std::string password = "Pw-12345x";
    const std::string signedUp = tokenOf(send("POST", "/user/auth/register",
                                              "email=ann@example.com&password=" + password + "&verificationCode=" + code));
    const std::string signedIn = tokenOf(send("PUT", "/user/auth/login", "email=ann@example.com&password=" + password));
    ASSERT_FALSE(signedUp.empty());
    ASSERT_FALSE(signedIn.empty());
    send("PUT", "/user/vcode/verify", "dest=ann@example.com&type=EMAIL&verificationCode=" + code, signedIn);
    send("POST", "/card/changePIN", "cardId=7&pin=482913", signedIn);
    send("POST", "/crypto/usdt/withdraw",
         "address=TXYZ&network=TRC20&withdrawAmount=10&receiveAmount=9&verificationCode=" + code, signedIn);
    send("PUT", "/front/common/fcmToken", "token=" + signedUp, signedIn);

    EXPECT_EQ(lines[1], "POST /user/auth/register | email=ann@example.com&password=***&verificationCode=***");
    EXPECT_EQ(lines[4], "POST /card/changePIN | cardId=7&pin=***");
    for (const std::string& line : lines) {
        for (const std::string& secret : {password, code, std::string("482913"), signedUp, signedIn}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
    EXPECT_EQ(child.finish(SIGTERM), 0);
}

TEST_F(DevServerTool, HelpPrintsTheUsageOnStandardOutput)
{
    Child child({toolPath().string(), "--help"}, {}, Child::Errors::separate);
    ASSERT_TRUE(child.started());
    const auto result = child.wait();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("usage: vorlix-devserver", 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
}

TEST_F(DevServerTool, RefusesToStartWithAnInvalidBaseKey)
{
    Child child({toolPath().string(), "--port", "0"}, {"VORLIX_BASEKEY=0011"});
    ASSERT_TRUE(child.started());
    const std::string message = child.readLine();
    EXPECT_NE(message.find("VORLIX_BASEKEY must hold exactly 48 hexadecimal digits"), std::string::npos) << message;
    EXPECT_EQ(child.finish(0), 2);
}

// The plain program serves the peer's catalogue: the demo account signs in, and its exchange
// rates and the card products (each with the detail rows its cards get) are there.
TEST_F(DevServerTool, ServesTheCatalogueAndTheDemoAccountWithoutASeed)
{
    Child child({toolPath().string(), "--port", "0"}, {});
    ASSERT_TRUE(child.started());
    const std::string first = child.readLine();
    ASSERT_EQ(first.rfind("listening on 127.0.0.1:", 0), 0u) << first;
    const int port = std::stoi(first.substr(first.rfind(':') + 1));
    const auto data = [port](const test_http::Request& request) {
        const auto reply = test_http::roundTrip(port, request);
        const auto body = nlohmann::json::parse(reply ? reply->body : "", nullptr, false);
        EXPECT_TRUE(body.is_object() && body.value("code", 0) == 200) << (reply ? reply->body : "no answer");
        return body.is_object() ? body.value("data", nlohmann::json()) : nlohmann::json();
    };
    const std::string token =
        data(toolRequest("PUT", "/user/auth/login", "email=demo@example.com&password=demo1234")).value("token", "");
    ASSERT_FALSE(token.empty());
    const auto get = [&](const std::string& path) {
        return data({.method = "GET", .target = path, .headers = test_http::appHeaders(token)});
    };

    const auto rates = get("/currency/allRates");
    ASSERT_TRUE(rates.is_array()) << rates;
    EXPECT_TRUE(std::any_of(rates.begin(), rates.end(), [](const nlohmann::json& rate) {
        return rate.value("currencyFrom", "") == "EUR" && rate.value("currencyTo", "") == "USD";
    })) << rates;
    const auto products = get("/card/all/credit");
    ASSERT_TRUE(products.is_array() && !products.empty()) << products;
    for (const auto& product : products) {
        const auto style = nlohmann::json::parse(product.value("styleConfig", ""), nullptr, false);
        EXPECT_TRUE(style.is_object() && style.contains("operations")) << product.value("name", "");
    }
    EXPECT_EQ(child.finish(SIGTERM), 0);
}

// With --database, an account made in one run signs in at the next.
TEST_F(DevServerTool, KeepsItsStateInTheDatabaseFileAcrossRuns)
{
    const TemporaryStore store("tool");
    const std::filesystem::path database = store.path();
    const auto run = [&](const std::function<void(Child&, int port)>& requests) { runOn(database, {}, requests); };
    run([](Child& child, int port) {
        const auto reply = annSignsUp(child, port);
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->body.find("\"code\":200"), std::string::npos) << reply->body;
    });
    run([](Child&, int port) {
        const auto reply =
            test_http::roundTrip(port, toolRequest("PUT", "/user/auth/login", "email=ann@example.com&password=pass-one1"));
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->body.find("\"code\":200"), std::string::npos) << reply->body;
    });
}

// The program is the product's: the variable an older build read to lower the password's cost
// (the test programs' own lowering is linked into them alone) changes nothing, and the account it
// makes keeps Argon2id at two passes over 19 MiB.
TEST_F(DevServerTool, KeepsTheProductsPasswordCostWhateverTheEnvironmentSays)
{
    const TemporaryStore store("tool-cost");
    runOn(store.path(), {"VORLIX_PEER_PASSWORD_COST=minimal"}, [](Child& child, int port) {
        const auto reply = annSignsUp(child, port);
        ASSERT_TRUE(reply);
        EXPECT_NE(reply->body.find("\"code\":200"), std::string::npos) << reply->body;
    });
    devserver::Sandbox sandbox(store.path());
    const auto account = devserver::AccountStore(sandbox.storeForTesting()).find("ann@example.com");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->password.rfind("$argon2id$v=19$m=19456,t=2,p=1$", 0), 0u) << account->password;
}

// A --database file it cannot open for writing stops it at start, with one line naming the file
// and why, and exit status 2: never an empty store in memory whose sign-ups are lost at the exit,
// nor a damaged one served half. A file made read-only with chmod stops no one running as root
// (as the tests do), so that row runs for other users only; the rest hold for anyone.
TEST_F(DevServerTool, StopsAtStartOnADatabaseFileItCannotOpenForWriting)
{
    const auto folder = std::filesystem::temp_directory_path() / ("vorlix-tool-unwritable-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto text = folder / "notes.txt";
    {
        std::FILE* file = std::fopen(text.c_str(), "w");
        ASSERT_TRUE(file);
        std::fputs("these are notes, not a database, and long enough to be read as one", file);
        std::fclose(file);
    }
    // A store of some accounts whose second and third pages were overwritten.
    const auto damaged = folder / "damaged.sqlite";
    {
        devserver::Sandbox made(damaged.string());
        for (int i = 0; i < 40; ++i) {
            made.addAccount("user" + std::to_string(i) + "@example.com", "pw");
        }
    }
    ASSERT_TRUE(overwriteWithGarbage(damaged, kDamageFrom, kDamageTo));
    struct Row {
        std::filesystem::path file;
        std::string reason; // how the reason in brackets begins
    };
    std::vector<Row> rows = {{folder / "notes.txt" / "peer.sqlite", ""}, {text, ""}, {folder, ""},
                             {damaged, "it is damaged: "}};
    if (::geteuid() != 0) {
        const auto readOnly = folder / "read-only.sqlite";
        { devserver::Sandbox made(readOnly.string()); }
        std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
        rows.push_back({readOnly, "it cannot be written: the file is read-only"});
    }
    for (const auto& [file, reason] : rows) {
        SCOPED_TRACE(file.string());
        Child child({toolPath().string(), "--port", "0", "--database", file.string()}, {}, Child::Errors::separate);
        ASSERT_TRUE(child.started());
        const auto result = child.wait();
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "") << "it never listens";
        EXPECT_EQ(result.err.rfind("vorlix-devserver: cannot open the database " + file.string() + " for writing (" + reason, 0),
                  0u)
            << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    std::filesystem::remove_all(folder);
}

// The operator's commands come on standard input, one per line, each answered with one line;
// what they change is in the store for the app to see.
TEST_F(DevServerTool, TheOperatorsCommandsAnswerOneLineEachAndChangeTheStore)
{
    const TemporaryStore store("operator");
    const std::filesystem::path database = store.path();
    std::string cyAddress; // Cy's ERC20 deposit address
    {
        devserver::Sandbox seed(database.string());
        seed.setIdentityStatus("ann@example.com", "PENDING_REVIEW", "");
        seed.setIdentityStatus("bob@example.com", "PENDING_REVIEW", "");
        seed.addAccount("cy@example.com", "pw");
        ASSERT_TRUE(seed.setAssets("cy@example.com", R"([{"assetId":1,"currency":"USDT","decimalPlaces":6,"balance":"2.5"}])"));
        cyAddress = nlohmann::json::parse(seed.depositAddresses("cy@example.com"))[1]["address"];
        ASSERT_TRUE(seed.setFreeCardParticipations(
            "ann@example.com", R"([{"categoryId":2,"status":"ONGOING","createTime":"1767225600000","timeLimit":86400}])"));
    }
    Child child({toolPath().string(), "--port", "0", "--database", database.string()}, {});
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.readLine().rfind("listening on 127.0.0.1:", 0), 0u);
    struct Case {
        std::string line, answer;
    };
    const Case cases[] = {
        {"help", "commands: help | accounts | status | approve EMAIL | reject EMAIL REASON | issue EMAIL | deliver EMAIL | "
                 "deposit ADDRESS AMOUNT | deposit-to EMAIL NETWORK AMOUNT | expire EMAIL CATEGORY"},
        // The program's demo accounts join the store's own (Bob was there already).
        {"accounts", "6 accounts: 10001 ann@example.com (identity PENDING_REVIEW); 10002 bob@example.com (identity "
                     "PENDING_REVIEW); 10003 cy@example.com (identity UNSUBMITTED); 10004 demo@example.com (identity "
                     "UNSUBMITTED); 10005 lena@example.com (identity UNSUBMITTED); 10006 tom@example.com (identity "
                     "UNSUBMITTED)"},
        {"approve ann@example.com", "approved the identity check of ann@example.com"},
        {"approve ann@example.com",
         "error: the identity check of ann@example.com is not waiting for review (APPROVED)"},
        {"approve cy@example.com", "error: the identity check of cy@example.com is not waiting for review (UNSUBMITTED)"},
        {"approve nobody@example.com", "error: no account nobody@example.com"},
        {"reject bob@example.com", "error: usage: reject EMAIL REASON"},
        {"reject  bob@example.com   The photo is blurred ", "rejected the identity check of bob@example.com: The photo is blurred"},
        {"deposit " + cyAddress + " 15", "15 USDT arrived over ERC20 for cy@example.com; its USDT balance is 17.5"},
        {"deposit " + cyAddress + " 0", "error: the amount must be a number above zero"},
        {"deposit " + cyAddress + " 0.0000001", "error: the amount has more decimal places than the USDT asset keeps"},
        {"deposit TNoSuchAddress 15", "error: no deposit address TNoSuchAddress"},
        {"deposit " + cyAddress, "error: usage: deposit ADDRESS AMOUNT"},
        {"deposit-to cy@example.com ERC20 0.75", "0.75 USDT arrived over ERC20 for cy@example.com; its USDT balance is 18.25"},
        {"deposit-to cy@example.com ERC20 0.3",
         "0.3 USDT arrived over ERC20 for cy@example.com; not credited: a deposit must be above 0.5 USDT; its USDT "
         "balance is 18.25"},
        {"deposit-to cy@example.com SWIFT 1", "error: no network SWIFT for deposits"},
        {"deposit-to nobody@example.com TRC20 1", "error: no account nobody@example.com"},
        {"deposit-to cy@example.com TRC20", "error: usage: deposit-to EMAIL NETWORK AMOUNT"},
        {"expire ann@example.com 2", "expired participation 1 of ann@example.com (category 2)"},
        {"expire ann@example.com 2", "error: ann@example.com has no running participation of category 2"},
        {"expire ann@example.com two", "error: the category is a whole number, not two"},
        {"expire ann@example.com", "error: usage: expire EMAIL CATEGORY"},
        {"expire nobody@example.com 2", "error: no account nobody@example.com"},
        {"refund everyone", "error: no command \"refund\"; \"help\" lists them"},
        {std::string(5000, 'x'), "error: the line is longer than 4096 bytes; nothing changed"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(child.writeInput(c.line + "\n"));
        EXPECT_EQ(child.readLine(), c.answer) << c.line.substr(0, 40);
    }
    // A blank line is no command; the end of the input ends only the commands.
    ASSERT_TRUE(child.writeInput("\n   \naccounts\n"));
    EXPECT_EQ(child.readLine().rfind("6 accounts: ", 0), 0u);
    child.closeInput();
    EXPECT_EQ(child.finish(SIGTERM), 0);

    devserver::Sandbox after(database.string());
    EXPECT_EQ(after.identityStatus("ann@example.com"), "APPROVED");
    EXPECT_EQ(after.identityStatus("bob@example.com"), "REJECTED");
    EXPECT_FALSE(after.hasAccount("nobody@example.com"));
    EXPECT_EQ(after.assetBalance("cy@example.com", "USDT"), "18.25")
        << "two deposits credited, the one below the least recorded only, the refused ones changed nothing";
    EXPECT_EQ(after.conservationProblems(), std::vector<std::string>{});
    EXPECT_NE(after.freeCardParticipations("ann@example.com").find(R"("status":"EXPIRED")"), std::string::npos);
}

// The operator moves a card along its life through standard input: made, then arrived.
TEST_F(DevServerTool, TheOperatorIssuesAndDeliversTheNewestCard)
{
    const TemporaryStore store("card-life");
    const std::filesystem::path database = store.path();
    {
        devserver::Sandbox seed(database.string());
        ASSERT_TRUE(seed.setCards("ann@example.com", R"([{"cardId":3,"cardAssetId":3,"status":"PENDING_ISSUE"}])"));
    }
    Child child({toolPath().string(), "--port", "0", "--database", database.string()}, {});
    ASSERT_TRUE(child.started());
    ASSERT_EQ(child.readLine().rfind("listening on 127.0.0.1:", 0), 0u);
    for (const auto& [line, answer] : {std::pair{"deliver ann@example.com", "error: no card of ann@example.com is on its way"},
                                       std::pair{"issue ann@example.com",
                                                 "issued card 3 of ann@example.com (ending 0033): PENDING_DELIVERY"},
                                       std::pair{"deliver ann@example.com", "delivered card 3 of ann@example.com: ARRIVED"}}) {
        ASSERT_TRUE(child.writeInput(std::string(line) + "\n"));
        EXPECT_EQ(child.readLine(), answer) << line;
    }
    child.closeInput();
    EXPECT_EQ(child.finish(SIGTERM), 0);

    devserver::Sandbox after(database.string());
    const auto card = nlohmann::json::parse(after.cards("ann@example.com")).at(0);
    EXPECT_EQ(card["status"], "ARRIVED");
    EXPECT_EQ(card["cardNumber"].get<std::string>().size(), 16u);
    EXPECT_FALSE(after.cardData("ann@example.com", 3).empty()) << "its card data, for the card-data page";
}
