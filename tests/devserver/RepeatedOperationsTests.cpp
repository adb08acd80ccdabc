// What moves money, or what a verification code (or the old password) allows once, is answered
// once: the same request sent again within the repeat window, its first answer lost on the way
// or the client retrying the same bytes, gets the first answer, and the operation happens once,
// under whatever token of the sign-in carries it. The answer is kept in the request's own
// transaction, so a peer killed after the write answers the repeat the same when it runs again
// on its files. A request is taken only while its stamp is within the span of the peer's clock:
// bytes captured on the wire and sent again later are refused.
#include "devserver/DevServer.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/devserver/TestHttp.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {
namespace {

constexpr const char* kNewAddress = "ann.new@example.com";
constexpr const char* kCat = "cat@example.com";

bool signsIn(Sandbox& sandbox, const std::string& email, const std::string& password)
{
    return callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", email}, {"password", password}})["code"] == 200;
}

TEST(RepeatedOperations, TheSameRequestAgainGetsTheFirstAnswerAndTheOperationHappensOnce)
{
    struct Operation {
        const char* name;
        const char* method;
        const char* path;
        bool signedIn; // sent with Ann's token
        // The request's fields, read once: the same request is sent each time.
        std::function<ReceivedRequest::Pairs(Sandbox&)> fields;
        std::function<bool(Sandbox&)> happened;
    };
    const std::vector<Operation> operations = {
        {"sign-up", "POST", "/user/auth/register", false,
         [](Sandbox& sandbox) {
             return ReceivedRequest::Pairs{{"email", kCat}, {"password", "cat-pass1"}, {"verificationCode", sandbox.lastCode(kCat)}};
         },
         [](Sandbox& sandbox) { return signsIn(sandbox, kCat, "cat-pass1"); }},
        {"password reset", "PUT", "/user/auth/password/reset", false,
         [](Sandbox& sandbox) {
             return ReceivedRequest::Pairs{{"email", kAnn}, {"password", "pass-two2"}, {"verificationCode", sandbox.lastCode(kAnn)}};
         },
         [](Sandbox& sandbox) { return signsIn(sandbox, kAnn, "pass-two2"); }},
        {"password change", "PUT", "/user/auth/password/modify", true,
         [](Sandbox&) { return ReceivedRequest::Pairs{{"oldPassword", "pass-one1"}, {"newPassword", "pass-two2"}}; },
         [](Sandbox& sandbox) { return signsIn(sandbox, kAnn, "pass-two2"); }},
        {"e-mail change", "PUT", "/user/info/update/email", true,
         [](Sandbox& sandbox) {
             return ReceivedRequest::Pairs{
                 {"email", kNewAddress}, {"oldCode", sandbox.lastCode(kAnn)}, {"newCode", sandbox.lastCode(kNewAddress)}};
         },
         [](Sandbox& sandbox) { return sandbox.hasAccount(kNewAddress) && !sandbox.hasAccount(kAnn); }},
        {"deletion", "PUT", "/user/auth/destruction", true,
         [](Sandbox& sandbox) { return ReceivedRequest::Pairs{{"verificationCode", sandbox.lastCode(kAnn)}}; },
         [](Sandbox& sandbox) { return !sandbox.hasAccount(kAnn); }},
    };
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.name);
        Sandbox sandbox;
        std::int64_t now = 1'700'000'000'000;
        sandbox.setClockForTesting([&now] { return now; });
        sandbox.addAccount(kAnn, "pass-one1");
        const std::string token = sandbox.issueToken(kAnn);
        // Ann's own code asked for as the operation is sent: signed in or not (Askers.hpp).
        for (const char* address : {kAnn, kCat, kNewAddress}) {
            const std::string asker = address == std::string(kAnn) && operation.signedIn ? token : "";
            ASSERT_EQ(callSandbox(sandbox, "POST", "/user/vcode/send", asker, {{"dest", address}, {"type", "EMAIL"}})["code"], 200);
        }
        const auto fields = operation.fields(sandbox);
        const auto send = [&] {
            return callSandbox(sandbox, operation.method, operation.path, operation.signedIn ? token : "", fields);
        };
        const auto first = send();
        EXPECT_EQ(first["code"], 200) << first.dump();
        EXPECT_TRUE(operation.happened(sandbox));

        now += Sandbox::kRepeatWindowMilliseconds - 1;
        const auto again = send();
        EXPECT_EQ(again, first) << "the first answer, not the spent code's, the ended token's or the old password's refusal";
        EXPECT_TRUE(operation.happened(sandbox));
    }
}

// A sign-in's bytes sent again within the window, from anywhere (caught on the wire, or the
// client retrying), are answered once: the first answer, whose token is the first sign-in's, and
// no second device secret. Its device cookie goes only to the device that asked: one that carries
// the secret the first request carried, or, when that carried none, one at the same network
// address (the phone whose answer was lost gets the secret its sign-in names); the bytes replayed
// from elsewhere, or without the secret, get no cookie. A sign-in with a stamp of its own is a new
// one.
TEST(RepeatedOperations, ASignInsBytesAreAnsweredOnceFromWhereverTheyComeItsCookieOnlyToItsDevice)
{
    Sandbox sandbox;
    std::int64_t now = 1'700'000'000'000;
    sandbox.setClockForTesting([&now] { return now; });
    sandbox.addAccount(kAnn, "pass-one1");
    const ReceivedRequest::Pairs fields{{"email", kAnn}, {"password", "pass-one1"}};
    const auto signIn = [&](const From& from, const std::string& stamp) {
        return sandbox.answer(sandboxRequestFrom(from, "PUT", "/user/auth/login", "", fields, stamp));
    };
    const auto cookies = [](const std::optional<Answer>& answer) {
        std::vector<std::string> lines;
        for (const auto& [name, value] : answer->headers) {
            if (name == "Set-Cookie") {
                lines.push_back(value);
            }
        }
        return lines;
    };
    const auto secrets = [&sandbox] {
        Statement count(sandbox.storeForTesting().handle(), "SELECT COUNT(*) FROM device_secrets");
        return count.step() == SQLITE_ROW ? count.integer(0) : -1;
    };
    const From phone{"PHONE", "192.0.2.10"};
    const std::string stamp = std::to_string(now);
    const auto first = signIn(phone, stamp);
    ASSERT_TRUE(first);
    ASSERT_EQ(nlohmann::json::parse(first->body)["code"], 200);
    ASSERT_FALSE(cookies(first).empty());

    now += 60'000;
    const auto replayed = signIn({"", "203.0.113.9"}, stamp);
    ASSERT_TRUE(replayed);
    EXPECT_EQ(replayed->body, first->body) << "the first sign-in's token";
    EXPECT_EQ(cookies(replayed), std::vector<std::string>{}) << "no cookie to another address";
    const auto again = signIn(phone, stamp);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, first->body);
    EXPECT_EQ(cookies(again), cookies(first)) << "the first answer's device cookie, to the phone";
    EXPECT_EQ(secrets(), 1) << "no second device secret";

    // The phone now carries a secret: its next sign-in's cookie goes to whoever carries that one,
    // wherever it is, and not to its address without it.
    From known = phone;
    const std::string lead = std::string(kDeviceCookie) + "=";
    for (const std::string& line : cookies(first)) {
        if (line.starts_with(lead) && line.find(';') > lead.size()) {
            known.secret = line.substr(lead.size(), line.find(';') - lead.size());
        }
    }
    ASSERT_FALSE(known.secret.empty());
    const std::string next = std::to_string(now);
    const auto later = signIn(known, next);
    ASSERT_TRUE(later);
    EXPECT_NE(nlohmann::json::parse(later->body)["data"]["token"], nlohmann::json::parse(first->body)["data"]["token"]);
    ASSERT_FALSE(cookies(later).empty());
    EXPECT_EQ(cookies(signIn(phone, next)), std::vector<std::string>{}) << "the address without the secret";
    From moved = known;
    moved.address = "198.51.100.7";
    EXPECT_EQ(cookies(signIn(moved, next)), cookies(later)) << "the secret from another address";
}

// A repeat is answered to the sign-in that sent it: another sign-in of the same account sending
// the same values under the same stamp gets no answer made for the first, and is judged on its
// own (here a top-up of its own); the first sign-in's repeat still gets its first answer.
TEST(RepeatedOperations, AnotherSignInOfTheAccountIsJudgedOnItsOwn)
{
    Sandbox sandbox;
    constexpr std::int64_t now = 1'700'000'000'000;
    sandbox.setClockForTesting([] { return now; });
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"10"}])"));
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardAssetId":7,"currency":"USD","decimalPlaces":2,"balance":"0","status":"ACTIVE"}])"));
    const std::string phone = sandbox.issueToken(kAnn);
    const std::string tablet = sandbox.issueToken(kAnn);
    const ReceivedRequest::Pairs topUp{{"cardAssetId", "7"}, {"fromAmount", "1"}, {"fromAssetId", "1"}};
    const auto send = [&](const std::string& token, const std::string& amount) {
        ReceivedRequest request = sandboxRequest("POST", "/cardAsset/deposit", token, topUp, std::to_string(now));
        request.fields[1].second = amount;
        request.headers.emplace_back("GeneralParam", nlohmann::json{{"locale", "en"}}.dump());
        return sandbox.answer(request);
    };
    const auto first = send(phone, "1");
    ASSERT_TRUE(first);
    ASSERT_EQ(nlohmann::json::parse(first->body)["code"], 200) << first->body;
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), "9");

    const auto other = send(tablet, "1");
    ASSERT_TRUE(other);
    EXPECT_EQ(nlohmann::json::parse(other->body)["code"], 200) << other->body;
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), "8") << "the tablet's own top-up";
    EXPECT_EQ(send(phone, "1.0")->body, first->body) << "the first sign-in's repeat, its amount written otherwise";
    EXPECT_EQ(send(tablet, "01")->body, other->body);
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), "8");
}

// A hold moves nothing and is not kept: a stranger's sign-in refused while strangers are held for
// the account is judged again, its same bytes, once the hold has ended.
TEST(RepeatedOperations, AHoldIsNotTheFirstAnswerOnceItHasEnded)
{
    Sandbox sandbox;
    std::int64_t now = 1'700'000'000'000;
    sandbox.setClockForTesting([&now] { return now; });
    sandbox.addAccount(kAnn, "pass-one1");
    const From stranger{"", "203.0.113.9"};
    for (int guess = 0; guess < kWrongPasswordsPerQuarter; ++guess) {
        ASSERT_EQ(callSandboxFrom(sandbox, stranger, "PUT", "/user/auth/login", "", {{"email", kAnn}, {"password", "guess"}},
                                  std::to_string(now + guess))["code"],
                  603);
    }
    // The hold lasts until the first guess is a quarter of an hour old.
    now += 15 * 60'000 - 30'000;
    const ReceivedRequest signIn = sandboxRequestFrom(stranger, "PUT", "/user/auth/login", "",
                                                      {{"email", kAnn}, {"password", "pass-one1"}}, std::to_string(now));
    ASSERT_EQ(sandboxAnswer(sandbox, signIn)["code"], kPasswordTriesLimit);
    now += 60'000;
    const auto again = sandboxAnswer(sandbox, signIn);
    EXPECT_EQ(again["code"], 200) << again.dump();
    EXPECT_EQ(sandboxAnswer(sandbox, signIn), again) << "a success is answered once";
}

class RepeatedSignUp : public PlatformTest {};

// The peer is killed just after the sign-up's write, before its answer left: the files hold
// what they hold then. The next peer on them answers the same bytes with the first answer,
// whose token signs the one new account in.
TEST_F(RepeatedSignUp, APeerKilledAfterTheWriteGivesTheFirstAnswerWhenItRunsAgain)
{
    using test_http::formRequest;
    using test_http::roundTrip;
    std::int64_t now = 1'700'000'000'000; // the peers' clock
    const auto file = home() / "local-server.sqlite";
    const auto leftByTheKill = home() / "killed" / "local-server.sqlite";
    std::filesystem::create_directories(leftByTheKill.parent_path());

    DevServer::Options options;
    options.databasePath = file.string();
    DevServer first(options);
    const int firstPort = first.start();
    ASSERT_GT(firstPort, 0);
    first.sandbox().setClockForTesting([now] { return now; });
    ASSERT_TRUE(roundTrip(firstPort, formRequest("POST", "/user/vcode/send", std::string("dest=") + kCat + "&type=EMAIL")));
    const test_http::Request signUp =
        formRequest("POST", "/user/auth/register",
                    std::string("email=") + kCat + "&password=cat-pass1&verificationCode=" + first.sandbox().lastCode(kCat));
    const auto answered = roundTrip(firstPort, signUp);
    ASSERT_TRUE(answered);
    ASSERT_EQ(nlohmann::json::parse(answered->body)["code"], 200) << answered->body;
    // What a kill leaves: the files as they are while the peer runs, nothing closed or checkpointed
    // (the store's key was written whole before its first use).
    for (const char* suffix : {"", "-wal", ".key"}) {
        if (std::filesystem::exists(file.string() + suffix)) {
            std::filesystem::copy_file(file.string() + suffix, leftByTheKill.string() + suffix);
        }
    }
    first.stop();

    options.databasePath = leftByTheKill.string();
    DevServer next(options);
    const int port = next.start();
    ASSERT_GT(port, 0);
    ASSERT_EQ(next.storeProblem(), std::nullopt);
    next.sandbox().setClockForTesting([now] { return now + 1000; });
    const auto again = roundTrip(port, signUp);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, answered->body);

    test_http::Request info;
    info.target = "/user/info";
    info.headers = test_http::appHeaders(nlohmann::json::parse(answered->body)["data"]["token"].get<std::string>());
    const auto user = nlohmann::json::parse(roundTrip(port, info).value_or(test_http::Reply{}).body, nullptr, false);
    EXPECT_EQ(user["data"]["email"], kCat) << user.dump();
    EXPECT_EQ(user["data"]["id"], nlohmann::json::parse(answered->body)["data"]["userId"]);
}

// The peer starts again within the repeat window with a key beside its store that is not the one
// its answers were kept under: another key put in its place, none (lost), one cut short, or one it
// cannot read (here a folder). A transfer's repeat is then refused in words, not paid again, while
// its stamp is taken, and so is every guarded request until the window of the last kept answer
// has passed, also at a further start with the new key; the start says so on standard error.
// Then the guard works again: a new transfer pays once. (The same key again finds the first
// answer: a kill's restart, above.)
TEST(RepeatedOperations, ARepeatAfterARestartWithAnotherKeyIsPaidOnce)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& key)> spoil;
    };
    const Case cases[] = {
        {"replaced", [](const std::string& key) {
             std::filesystem::remove(key);
             std::FILE* file = std::fopen(key.c_str(), "wb");
             std::fwrite(std::string(32, 'k').data(), 1, 32, file);
             std::fclose(file);
         }},
        {"lost", [](const std::string& key) { std::filesystem::remove(key); }},
        {"cut short", [](const std::string& key) { std::filesystem::resize_file(key, 5); }},
        {"unreadable", [](const std::string& key) {
             std::filesystem::remove(key);
             std::filesystem::create_directory(key);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryStore store("lost-key");
        std::int64_t now = 1'700'000'000'000;
        std::string ann;
        const auto transfer = [&](Sandbox& sandbox, std::int64_t stamp) {
            sandbox.proveSession(ann);
            return callSandbox(sandbox, "POST", "/transfers/user", ann,
                               {{"fromAssetId", "1"}, {"account", std::to_string(sandbox.accountId(kBob))}, {"fromAmount", "1"}},
                               {}, std::to_string(stamp));
        };
        const auto refusedInWords = [](const nlohmann::json& answer) {
            return answer["code"] == 401 &&
                   answer["msg"].get<std::string>().starts_with("The server lost the key of its recent answers");
        };
        const std::int64_t sent = now;
        {
            Sandbox sandbox(store.path());
            sandbox.setClockForTesting([&now] { return now; });
            ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USDT","decimalPlaces":2,"balance":"10"}])"));
            ASSERT_TRUE(sandbox.setAssets(kBob, R"([{"assetId":2,"currency":"USDT","decimalPlaces":2,"balance":"0"}])"));
            ann = sandbox.issueToken(kAnn);
            ASSERT_EQ(transfer(sandbox, sent)["code"], 200);
        }
        c.spoil(store.path() + ".key");
        now += 60'000;
        for (int start = 0; start < 2; ++start) {
            testing::internal::CaptureStderr();
            Sandbox sandbox(store.path());
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(start == 0, said.find("requests that move money or sign in are refused") != std::string::npos) << said;
            sandbox.setClockForTesting([&now] { return now; });
            const auto repeated = transfer(sandbox, sent);
            EXPECT_TRUE(refusedInWords(repeated)) << repeated.dump();
            EXPECT_EQ(sandbox.assetBalance(kAnn, "USDT"), "9") << "paid once";
            now = sent + kStampSpanMilliseconds; // the repeat's stamp is still taken
        }
        Sandbox sandbox(store.path());
        sandbox.setClockForTesting([&now] { return now; });
        now = sent + Sandbox::kRepeatWindowMilliseconds;
        const auto refused = transfer(sandbox, now);
        EXPECT_TRUE(refusedInWords(refused)) << "a new request too, to the window's end: " << refused.dump();
        now += 1;
        EXPECT_EQ(transfer(sandbox, sent)["code"], 401) << "the repeat's stamp is old now";
        EXPECT_EQ(transfer(sandbox, now)["code"], 200);
        EXPECT_EQ(transfer(sandbox, now)["code"], 200);
        EXPECT_EQ(sandbox.assetBalance(kAnn, "USDT"), "8") << "a new transfer, paid once";
        EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
    }
}

// Ann (USDT 10) pays Bob over loopback; the peer's clock is the test's, from the time of the
// requests' stamp.
class RepeatedTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.sandbox().setClockForTesting([this] { return now.load(); });
        ASSERT_GT(server.start(), 0);
        ASSERT_TRUE(server.sandbox().setAssets(kAnn, R"([{"assetId":1,"currency":"USDT","decimalPlaces":2,"balance":"10"}])"));
        ASSERT_TRUE(server.sandbox().setAssets(kBob, R"([{"assetId":2,"currency":"USDT","decimalPlaces":2,"balance":"0"}])"));
        ann = server.issueToken(kAnn);
        bob = std::to_string(server.sandbox().accountId(kBob));
    }
    void TearDown() override { EXPECT_EQ(server.sandbox().conservationProblems(), std::vector<std::string>{}); }

    // Ann's transfer of 1 USDT to Bob from her asset, stamped `stamp` (milliseconds), her sign-in
    // proven as the app's code sheet proves it first.
    test_http::Request transfer(const std::string& token, std::int64_t stamp)
    {
        server.sandbox().proveSession(token);
        return test_http::formRequest("POST", "/transfers/user", "fromAssetId=1&account=" + bob + "&fromAmount=1", token,
                                      std::to_string(stamp));
    }
    nlohmann::json send(const test_http::Request& request)
    {
        const auto reply = test_http::roundTrip(server.port(), request);
        return nlohmann::json::parse(reply ? reply->body : "", nullptr, false);
    }
    std::string annHas() { return server.sandbox().assetBalance(kAnn, "USDT").value_or("none"); }

    std::atomic<std::int64_t> now{test_http::kStampTime};
    DevServer server;
    std::string ann;
    std::string bob; // his account number
};

// The same form request spelled otherwise, as one who captured it may send it again: its fields
// in another order, a trailing "&", escapes in lower case, a letter escaped; and the same fields
// (`plain`, another order of them) enciphered anew under the same stamp.
std::vector<std::pair<std::string, test_http::Request>> respelled(const test_http::Request& sent,
                                                                  const std::string& reordered,
                                                                  const std::string& stamp)
{
    const std::string& body = sent.body; // "data=…&stamp=…"
    const std::size_t split = body.find("&stamp=");
    const std::string data = body.substr(0, split);
    std::string lowered = body;
    for (std::size_t at = lowered.find('%'); at != std::string::npos; at = lowered.find('%', at + 1)) {
        for (std::size_t i = at + 1; i < at + 3 && i < lowered.size(); ++i) {
            lowered[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowered[i])));
        }
    }
    std::string escaped = body;
    const std::size_t letter = escaped.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 5);
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(escaped[letter]));
    escaped.replace(letter, 1, hex);
    std::vector<std::pair<std::string, test_http::Request>> out;
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"the fields in another order", body.substr(split + 1) + "&" + data},
             {"a trailing &", body + "&"},
             {"escapes in lower case", lowered},
             {"a letter escaped", escaped},
             {"the plain text's fields in another order", test_http::formBody(reordered, stamp)},
         }) {
        test_http::Request request = sent;
        request.body = text;
        out.emplace_back(name, request);
    }
    return out;
}

// A captured transfer sent again within its stamp's window, spelled otherwise, is the same
// request: the first answer, and the money moves once.
TEST_F(RepeatedTransfer, ATransferSpelledOtherwiseIsPaidOnce)
{
    const auto sent = transfer(ann, now);
    const auto first = send(sent);
    ASSERT_EQ(first["code"], 200) << first.dump();
    for (const auto& [name, request] : respelled(sent, "fromAmount=1&account=" + bob + "&fromAssetId=1", std::to_string(now))) {
        SCOPED_TRACE(name);
        EXPECT_EQ(send(request), first);
    }
    EXPECT_EQ(annHas(), "9");
    EXPECT_EQ(server.sandbox().assetBalance(kBob, "USDT"), "1");
}

// What the transfer reads is what tells it: its amount as the number it is, and no field it
// does not read, so the same transfer sent again under its stamp, written otherwise, pays once
// (each send with the sign-in proven anew, so only the repeat guard can stop it). The transport
// takes no field the app does not send, so the fields it does not read come in by hand.
TEST_F(RepeatedTransfer, ATransferReSentWithItsAmountWrittenOtherwiseOrAFieldItDoesNotReadIsPaidOnce)
{
    const auto first = send(transfer(ann, now));
    ASSERT_EQ(first["code"], 200) << first.dump();
    const std::string fields = "fromAssetId=1&account=" + bob + "&fromAmount=";
    for (const char* amount : {"1.0", "01", "1.", "1.000000", "001.00"}) {
        SCOPED_TRACE(amount);
        server.sandbox().proveSession(ann);
        EXPECT_EQ(send(test_http::formRequest("POST", "/transfers/user", fields + amount, ann, std::to_string(now))), first);
    }
    for (const auto& [key, value] : ReceivedRequest::Pairs{{"note", "again"}, {"fromAmountX", "2"}}) {
        SCOPED_TRACE(key);
        server.sandbox().proveSession(ann);
        const auto again = devserver::sandboxRequest(
            "POST", "/transfers/user", ann, {{"fromAssetId", "1"}, {"account", bob}, {"fromAmount", "1"}, {key, value}},
            std::to_string(now));
        EXPECT_EQ(devserver::sandboxAnswer(server.sandbox(), again), first);
    }
    EXPECT_EQ(annHas(), "9");
    EXPECT_EQ(server.sandbox().assetBalance(kBob, "USDT"), "1");
    server.sandbox().proveSession(ann);
    EXPECT_EQ(send(test_http::formRequest("POST", "/transfers/user", fields + "1.01", ann, std::to_string(now)))["code"], 200)
        << "another amount is another transfer";
    EXPECT_EQ(annHas(), "7.99");
}

// A sign-in's e-mail address in other capitals finds the same account: the same sign-in.
TEST_F(RepeatedTransfer, ASignInWithItsAddressInCapitalsMakesNoSession)
{
    server.sandbox().addAccount(kBob, "pass-bob1");
    const std::string stamp = std::to_string(now);
    const auto first = send(test_http::formRequest("PUT", "/user/auth/login", std::string("email=") + kBob + "&password=pass-bob1",
                                                   "", stamp));
    ASSERT_EQ(first["code"], 200) << first.dump();
    EXPECT_EQ(send(test_http::formRequest("PUT", "/user/auth/login", "email=BOB@Example.COM&password=pass-bob1", "", stamp)),
              first);
    EXPECT_NE(send(test_http::formRequest("PUT", "/user/auth/login", "email=BOB@Example.COM&password=Pass-bob1", "", stamp)),
              first)
        << "the password as it is written";
}

// A sign-in's bytes spelled otherwise are that sign-in: its first answer, no new session.
TEST_F(RepeatedTransfer, ASignInSpelledOtherwiseMakesNoSession)
{
    server.sandbox().addAccount(kBob, "pass-bob1");
    const std::string stamp = std::to_string(now);
    const auto sent = test_http::formRequest("PUT", "/user/auth/login", std::string("email=") + kBob + "&password=pass-bob1", "",
                                             stamp);
    const auto first = send(sent);
    ASSERT_EQ(first["code"], 200) << first.dump();
    for (const auto& [name, request] : respelled(sent, std::string("password=pass-bob1&email=") + kBob, stamp)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(send(request), first);
    }
}

constexpr const char* kStaleWords = "The device's clock is wrong, or the request is too old: set the clock and try again";

// Bytes captured on the wire (or a client retrying after a minute): answered as the first time
// for as long as their stamp is taken, then refused; the money moves once.
TEST_F(RepeatedTransfer, TheSameBytesAreAnsweredOnceThenRefusedOnceTheirStampIsOld)
{
    const auto sent = transfer(ann, now);
    const auto first = send(sent);
    ASSERT_EQ(first["code"], 200) << first.dump();
    EXPECT_EQ(annHas(), "9");
    for (const std::int64_t after : {std::int64_t{59'000}, std::int64_t{62'000}, Sandbox::kStampSpanMilliseconds}) {
        SCOPED_TRACE(after);
        now = test_http::kStampTime + after;
        EXPECT_EQ(send(sent), first);
    }
    for (const std::int64_t after : {Sandbox::kStampSpanMilliseconds + 1, Sandbox::kRepeatWindowMilliseconds + 1}) {
        SCOPED_TRACE(after);
        now = test_http::kStampTime + after;
        const auto refused = send(sent);
        EXPECT_EQ(refused["code"], 401);
        EXPECT_EQ(refused["msg"], kStaleWords);
    }
    EXPECT_EQ(annHas(), "9");
    EXPECT_EQ(send(transfer(ann, now))["code"], 200) << "sent anew, with the clock's stamp";
    EXPECT_EQ(annHas(), "8");
}

// Bytes stamped at either edge of the span are remembered for as long as their stamp is taken,
// to its last millisecond: one stamped the span ahead of the peer is taken until twice the span
// after it first came, and is answered as the first time until then; the money moves once.
TEST_F(RepeatedTransfer, BytesStampedAtTheSpansEdgeAreAnsweredOnceForAsLongAsTheyAreTaken)
{
    const std::int64_t span = Sandbox::kStampSpanMilliseconds;
    const struct {
        std::int64_t stamp;     // from the peer's clock when the bytes first come
        std::int64_t lastTaken; // from then: the last moment the stamp is taken
    } edges[] = {{span, 2 * span}, {-span, 0}, {0, span}};
    int paid = 0;
    for (const auto& edge : edges) {
        SCOPED_TRACE(edge.stamp);
        const std::int64_t firstCame = now;
        const auto sent = transfer(ann, firstCame + edge.stamp);
        const auto first = send(sent);
        ASSERT_EQ(first["code"], 200) << first.dump();
        ++paid;
        now = firstCame + edge.lastTaken;
        EXPECT_EQ(send(sent), first) << "the first answer, at the last moment the stamp is taken";
        now = firstCame + edge.lastTaken + 1;
        const auto refused = send(sent);
        EXPECT_EQ(refused["msg"], kStaleWords) << refused.dump();
        EXPECT_EQ(annHas(), std::to_string(10 - paid));
    }
}

// A stamp more than the span from the peer's clock, either way, is refused before anything
// happens, in the app's language; one at the span's edge is taken. Every form request, not only
// money.
TEST_F(RepeatedTransfer, AStampOutsideTheSpanIsRefusedInWords)
{
    const std::int64_t span = Sandbox::kStampSpanMilliseconds;
    const struct {
        std::int64_t stamp; // from the peer's clock
        bool taken;
    } cases[] = {{-span - 1, false}, {span + 1, false}, {-span, true}, {span, true}, {-3'600'000, false}, {86'400'000, false}};
    int taken = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        const auto answer = send(transfer(ann, now + c.stamp));
        EXPECT_EQ(answer["code"], c.taken ? 200 : 401) << answer.dump();
        EXPECT_EQ(answer["msg"], c.taken ? "" : kStaleWords);
        taken += c.taken;
        EXPECT_EQ(annHas(), std::to_string(10 - taken));
    }

    auto inChinese = transfer(ann, now - span - 1);
    inChinese.headers = test_http::appHeaders(ann, "zh-Hans");
    EXPECT_EQ(send(inChinese)["msg"], "设备时间不准确或请求已过期，请校准时间后重试");
    server.sandbox().addAccount(kBob, "pw1");
    const auto signIn = send(test_http::formRequest("PUT", "/user/auth/login", std::string("email=") + kBob + "&password=pw1",
                                                    "", std::to_string(now + span + 1)));
    EXPECT_EQ(signIn["code"], 401);
    EXPECT_EQ(signIn["msg"], kStaleWords);
    EXPECT_EQ(annHas(), "8");
}

// The app refreshes its token while a transfer is on its way and sends it again under the new
// one (the old still in its grace): one request of the account, one movement. Another account's
// same bytes are its own request.
TEST_F(RepeatedTransfer, TheSameRequestUnderARefreshedTokenIsOneRequest)
{
    const auto refreshed = send(test_http::formRequest("PUT", "/user/auth/token/refresh", "", ann));
    ASSERT_TRUE(refreshed["data"].is_string()) << refreshed.dump();
    const std::string newToken = refreshed["data"];
    const std::int64_t stamp = now;
    const auto first = send(transfer(ann, stamp));
    ASSERT_EQ(first["code"], 200) << first.dump();
    now += 30'000;
    EXPECT_EQ(send(transfer(newToken, stamp)), first);
    EXPECT_EQ(send(transfer(ann, stamp)), first);
    EXPECT_EQ(annHas(), "9");

    const auto bobs = send(transfer(server.issueToken(kBob), stamp));
    EXPECT_NE(bobs, first) << "Bob's request, naming an asset that is not his";
    EXPECT_EQ(annHas(), "9");
    EXPECT_EQ(server.sandbox().assetBalance(kBob, "USDT"), "1");
}

} // namespace
} // namespace devserver
