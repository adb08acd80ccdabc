// What a verification code (or the old password) allows once is answered once: the same request
// sent again within the repeat window, its first answer lost on the way or the client retrying
// the same bytes, gets the first answer, and the operation happens once. The answer is kept in
// the request's own transaction, so a peer killed after the write answers the repeat the same
// when it runs again on its files.
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/devserver/TestHttp.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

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
    // What a kill leaves: the files as they are while the peer runs, nothing closed or checkpointed.
    for (const char* suffix : {"", "-wal"}) {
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

} // namespace
} // namespace devserver
