/*
 * Drives a DevServer over local connections and checks both of its halves: the request checker,
 * which records, deciphers and parses what a client sends, and the sandbox, which answers from
 * accounts, codes, tokens, cards and uploads. A test builds a request, sends it, and then reads
 * the reply the client got, the request the server recorded, or both. Scripts and handlers put a
 * test's own answer on a route, while the sandbox is reached directly for things such as the last
 * code sent or the rows of its store. Tests set the sandbox's clock, because resend waits and
 * token grace are measured with it.
 */
#include "devserver/store/AccountStore.hpp"
#include "devserver/store/CodeStore.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Askers.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/TestHttp.hpp"
#include "tests/support/RealTimeBound.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

using namespace test_http;
using namespace std::chrono_literals;

namespace {

// Runs one server for each test. Googletest builds the fixture anew every time, so the scripts,
// handlers and recorded requests of one test are not there in the next.
class DevServerTest : public ::testing::Test {
protected:
    // The peer's clock stands at the time of the requests' stamp (kStamp) unless a test moves it.
    void SetUp() override
    {
        // Set before the start, so no request is ever served under another time.
        server_.sandbox().setClockForTesting([] { return kStampTime; });
        port_ = server_.start();
        // A fatal failure in SetUp keeps the test body from running, so no test talks to port 0.
        ASSERT_GT(port_, 0);
    }
    // Whatever a test did, no money appeared or vanished.
    void TearDown() override
    {
        EXPECT_EQ(server_.sandbox().conservationProblems(), std::vector<std::string>{});
    }

    // Sends one request and expects some answer. When none comes, the failure is noted and an
    // empty Reply returned, so the caller's own checks still run; tests that expect silence call
    // roundTrip themselves.
    Reply send(const Request& request)
    {
        auto reply = roundTrip(port_, request);
        EXPECT_TRUE(reply) << "no answer to " << request.method << " " << request.target;
        return reply.value_or(Reply{});
    }
    // The envelope's fields of a reply.
    static nlohmann::json envelope(const Reply& reply) { return nlohmann::json::parse(reply.body, nullptr, false); }

    // The newest request the server recorded, or an empty one when there is none, so a check on
    // its fields fails instead of reading past the end of the list.
    ReceivedRequest last() const
    {
        auto all = server_.received();
        return all.empty() ? ReceivedRequest{} : all.back();
    }

    // Fills in the headers the checker demands, so the request is well formed until a test changes
    // it on purpose.
    static Request get(const std::string& target, const std::string& token = "")
    {
        Request request;
        request.target = target;
        request.headers = appHeaders(token);
        return request;
    }

    DevServer server_;
    int port_ = 0;
};

// The problems named in a 400 answer.
std::vector<std::string> problemsOf(const Reply& reply)
{
    // With exceptions switched off, a body that is not JSON parses to a discarded value that
    // contains nothing. An HTML page or an empty body therefore gives an empty list.
    const auto body = nlohmann::json::parse(reply.body, nullptr, false);
    if (reply.status != 400 || !body.contains("problems")) return {};
    return body["problems"].get<std::vector<std::string>>();
}

// Looks for a part of a problem, not the whole text, so a case may leave out a prefix such as
// "form body:" and name only what it is about.
bool mentions(const std::vector<std::string>& problems, const std::string& part)
{
    for (const auto& problem : problems) {
        if (problem.find(part) != std::string::npos) return true;
    }
    return false;
}

} // namespace

// Follows one good request through every stage: the headers as they arrived, the deciphered text
// of the body, and the pairs that text was split into.
TEST_F(DevServerTest, GoodFormRequestIsRecordedDecipheredAndParsed)
{
    EXPECT_EQ(server_.baseURL(), "http://127.0.0.1:" + std::to_string(port_));
    const Reply reply = send(formRequest("POST", "/card/changePIN", "cardId=12&pin=4321"));

    // Nothing is scripted and the request has no token: the sandbox's envelope says so.
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(envelope(reply)["code"], 402);
    EXPECT_EQ(envelope(reply)["msg"], "Token invalid");

    const ReceivedRequest request = last();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/card/changePIN");
    EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(request.header("authorization"), "") << "present but empty, not absent";
    // Sent as GeneralParam and asked for in capitals: header names are matched without regard to
    // case, as HTTP has it.
    EXPECT_EQ(request.header("GENERALPARAM"), generalParam());
    EXPECT_EQ(request.plainText, "cardId=12&pin=4321");
    EXPECT_EQ(request.fields, (ReceivedRequest::Pairs{{"cardId", "12"}, {"pin", "4321"}}));
    EXPECT_EQ(request.remoteAddress, "127.0.0.1") << "the client's network address, which bounds its sends";
    // The message is built only when the check fails, so front() is not called on an empty list.
    // The same holds for the other checks of this form.
    EXPECT_TRUE(request.problems.empty()) << request.problems.front();
}

// Every case must show its problem twice, in the answer to the client and in the recorded request,
// so either side can be used to find out what was wrong.
TEST_F(DevServerTest, FaultyBodiesAreAnsweredWith400NamingTheProblem)
{
    // Builds the body afresh with the given stamp, which is why the caller passes no fields of its
    // own. The cipher and keys stay right and the stamp is the one thing wrong: the case's text
    // has 12 digits where 13 are wanted.
    auto withStamp = [](Request request, const std::string& stamp) {
        request.body = formBody("cardId=12&locked=true", stamp);
        return request;
    };
    auto undecipherable = formRequest("POST", "/card/updateLockStatus", "cardId=12&locked=true");
    undecipherable.body = "data=" + urlEncoded("SZnhpi3eO+w=") + "&stamp=" + kStamp; // another key's cipher
    auto emptyBody = formRequest("PUT", "/front/common/start", "");
    emptyBody.body.clear(); // what the app sends when its cipher fails
    // The route takes no parameters and is otherwise asked for correctly, so the body is the only
    // thing to object to.
    auto getWithBody = get("/card/all/list");
    getWithBody.body = "x=1";

    struct Case {
        const char* name;
        Request request;
        std::string problem;
    };
    const Case cases[] = {
        {"missing key", formRequest("POST", "/card/updateLockStatus", "cardId=12"), R"(form body: missing key "locked")"},
        {"extra key", formRequest("POST", "/card/updateLockStatus", "cardId=12&locked=true&pin=1"),
         R"(form body: unexpected key "pin")"},
        {"optional key sent empty", formRequest("PUT", "/user/auth/login", "email=&password=pw"),
         R"(form body: the key "email" is empty)"},
        {"key twice", formRequest("POST", "/card/changePIN", "cardId=1&pin=1&pin=2"), R"(the key "pin" appears more than once)"},
        {"keys on a route without parameters", formRequest("PUT", "/user/auth/logout", "a=1"), R"(unexpected key "a")"},
        {"undecipherable", undecipherable, "body cannot be deciphered"},
        {"stamp of the wrong length", withStamp(formRequest("POST", "/card/updateLockStatus", ""), "170000000012"),
         R"(stamp "170000000012" is not 13 digits)"},
        {"empty form body", emptyBody, "empty form body"},
        {"query key missing", get("/card/cvv"), R"(query: missing key "cardId")"},
        {"query key on a route without parameters", get("/user/info?page=1"), R"(query: unexpected key "page")"},
        {"optional query key sent empty", get("/user/info/profile?userIdOrEmail="), R"(the key "userIdOrEmail" is empty)"},
        {"GET with a body", getWithBody, "a GET request with a body"},
    };
    for (const auto& c : cases) {
        // Adds the case's name to each failure inside the loop, since the line number is the same
        // for all of them.
        SCOPED_TRACE(c.name);
        const Reply reply = send(c.request);
        EXPECT_EQ(reply.status, 400);
        EXPECT_TRUE(mentions(problemsOf(reply), c.problem)) << reply.body;
        EXPECT_TRUE(mentions(last().problems, c.problem));
    }
}

// The counterpart of the faulty key sets. A required key must be there but may be empty; an
// optional key is the other way round, for it may be left out but not sent empty.
TEST_F(DevServerTest, KeySetsThatAreRight)
{
    struct Case {
        const char* name;
        Request request;
    };
    const Case cases[] = {
        {"required keys may be empty", get("/cardAsset/balance?cardAssetId=")},
        {"optional keys left out", formRequest("PUT", "/user/auth/login", "")},
        {"no parameters: the cipher of the empty text", formRequest("PUT", "/user/auth/token/refresh", "")},
        // The card application starts from a map of the caller's own.
        {"extra keys of the card application",
         formRequest("POST", "/card/apply", "deliveryId=7&categoryId=3&payAssetId=2&issuingFee=1.50&cardSuffix=MX")},
    };
    // The sandbox would want a live token here. The handler answers in its place, so the case is
    // about the empty parameter text alone.
    server_.handle("PUT", "/user/auth/token/refresh", [](const ReceivedRequest&) { return Answer::envelope(200); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = send(c.request);
        // This is the HTTP status, which a request that passed the checks gets even when the
        // envelope inside refuses it, as for a missing token. It says that the keys were accepted
        // and nothing about the outcome.
        EXPECT_EQ(reply.status, 200) << reply.body;
        EXPECT_TRUE(last().problems.empty()) << last().problems.front();
    }
    // Reads the card application, so that case has to stay the last one in the table.
    EXPECT_EQ(last().field("deliveryId"), "7");
}

// Each case spoils one thing in otherwise good headers and expects a 400 that names it.
TEST_F(DevServerTest, HeaderProblems)
{
    // Puts the case's headers in place of all others, on a route without parameters, so nothing
    // but the headers can be at fault.
    auto withHeaders = [](Headers headers) {
        Request request;
        request.target = "/card/all/list";
        request.headers = std::move(headers);
        return request;
    };
    // Replaces the first place where the text occurs in a good GeneralParam. The text must occur
    // in it: otherwise find returns npos and replace throws std::out_of_range.
    auto facts = [](const std::string& from, const std::string& to) {
        std::string text = generalParam();
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        Headers headers;
        std::string problem;
    };
    // deviceId and aliasId must be equal, so the cases about the length and the characters of an
    // identifier change both in one replacement. Changing only one would bring in the "differ"
    // problem as well.
    const Case cases[] = {
        {"no GeneralParam", {{"Authorization", ""}}, "header GeneralParam is missing"},
        {"no Authorization", {{"GeneralParam", generalParam()}}, "header Authorization is missing"},
        {"not compact", {{"GeneralParam", facts(R"("os":"IOS")", R"("os": "IOS")")}, {"Authorization", ""}},
         "not compact JSON"},
        {"not JSON", {{"GeneralParam", "os=IOS"}, {"Authorization", ""}}, "not a JSON object"},
        {"a fixed value", {{"GeneralParam", facts(R"("os":"IOS")", R"("os":"ANDROID")")}, {"Authorization", ""}},
         R"("os" is "ANDROID", expected "IOS")"},
        {"a key missing", {{"GeneralParam", facts(R"("idfv":"",)", "")}, {"Authorization", ""}},
         R"(lacks the key "idfv")"},
        {"a key too many", {{"GeneralParam", facts(R"("idfv":"",)", R"("idfv":"","uid":"1",)")}, {"Authorization", ""}},
         R"(unexpected key "uid")"},
        {"deviceId and aliasId differ",
         {{"GeneralParam", facts(R"("aliasId":"5F0C_AB12")", R"("aliasId":"other")")}, {"Authorization", ""}},
         R"("deviceId" and "aliasId" differ)"},
        {"a number instead of text", {{"GeneralParam", facts(R"("zoneOffset":"8.0")", R"("zoneOffset":8.0)")}, {"Authorization", ""}},
         R"("zoneOffset" is not text)"},
        // Facts of a bounded form: a store keeps no text a stranger made as long as it liked.
        {"an identifier of 31,000 characters",
         {{"GeneralParam", facts("5F0C_AB12\",\"aliasId\":\"5F0C_AB12", std::string(31'000, 'A') + "\",\"aliasId\":\"" + std::string(31'000, 'A'))},
          {"Authorization", ""}},
         R"("deviceId" is 31000 bytes long, at most 64)"},
        {"a fact of 65 bytes", {{"GeneralParam", facts(R"("model":"iPhone15,2")", R"("model":")" + std::string(65, 'x') + "\"")}, {"Authorization", ""}},
         R"("model" is 65 bytes long, at most 64)"},
        {"an identifier of other characters",
         {{"GeneralParam", facts("5F0C_AB12\",\"aliasId\":\"5F0C_AB12", "5F0C AB12\",\"aliasId\":\"5F0C AB12")}, {"Authorization", ""}},
         R"("deviceId" is "5F0C AB12", expected letters, digits, "-" and "_" only)"},
        // A token sent without its scheme is not shown: the problems are logged.
        {"Authorization without Bearer", {{"GeneralParam", generalParam()}, {"Authorization", "abc"}},
         R"(header Authorization is 3 bytes of neither "" nor "Bearer <token>")"},
        // Trailing blanks of a header value are not part of it (HTTP trims them).
        {"Bearer without a token", {{"GeneralParam", generalParam()}, {"Authorization", "Bearer "}},
         R"(header Authorization is 6 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = send(withHeaders(c.headers));
        EXPECT_EQ(reply.status, 400);
        EXPECT_TRUE(mentions(problemsOf(reply), c.problem)) << reply.body;
    }
}

// A route is a method together with a path: a path that exists for POST is as unknown to a GET as
// one that does not exist at all.
TEST_F(DevServerTest, UnknownRoutesAnswer404WithAnHtmlPage)
{
    for (const auto& request : {get("/card/nothing"), get("/card/updateLockStatus") /* a POST route */}) {
        const Reply reply = send(request);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.contentType, "text/html");
        EXPECT_NE(reply.body.find("<html>"), std::string::npos);
        // The problem names the method too, which is what tells a wrong method from a wrong path.
        EXPECT_TRUE(mentions(last().problems, "unknown route GET"));
    }
}

// Shows the order in which an answer is chosen: the next script of the route if one is left, then
// the refusal by the checks, and after that the handler.
TEST_F(DevServerTest, ScriptsAnswerFirstInFirstOutAndWinOverChecksAndHandlers)
{
    // A handler stays for all later requests of its route, while a script is used up by one. It is
    // set first here to show that the scripts win over it all the same.
    server_.handle("GET", "/card/all/list", [](const ReceivedRequest&) { return Answer::envelope(200, "handler"); });
    server_.script("GET", "/card/all/list", Answer::envelope(200, "first", R"([{"cardId":"1"}])"));
    server_.script("GET", "/card/all/list", Answer::raw(502, "<html>bad gateway</html>"));

    EXPECT_EQ(envelope(send(get("/card/all/list")))["msg"], "first");
    const Reply second = send(get("/card/all/list"));
    EXPECT_EQ(second.status, 502);
    EXPECT_EQ(second.body, "<html>bad gateway</html>");
    EXPECT_EQ(envelope(send(get("/card/all/list")))["msg"], "handler") << "scripts used up: the handler answers";

    // A scripted answer is given even to a faulty request; the problems are still recorded.
    server_.script("GET", "/card/all/list", Answer::envelope(200, "scripted"));
    Request faulty = get("/card/all/list");
    // Replaces the whole header list, which takes GeneralParam away and leaves Authorization in
    // its empty, accepted form.
    faulty.headers = {{"Authorization", ""}};
    EXPECT_EQ(envelope(send(faulty))["msg"], "scripted");
    EXPECT_TRUE(mentions(last().problems, "header GeneralParam is missing"));

    const auto all = server_.received();
    // Two scripted answers, one from the handler and one scripted answer to a faulty request: each
    // was recorded, however it was answered.
    ASSERT_EQ(all.size(), 4u);
    server_.clearReceived();
    EXPECT_TRUE(server_.received().empty());
}

// Covers the two ways a client can be left waiting: a connection closed without a byte, and an
// answer kept back until the test lets it go.
TEST_F(DevServerTest, DropClosesWithoutAnswerAndHoldWaitsForRelease)
{
    Answer drop;
    drop.drop = true;
    server_.script("GET", "/asset/list", drop);
    // Calls roundTrip itself, since send would count the missing answer as a failure.
    EXPECT_EQ(roundTrip(port_, get("/asset/list")), std::nullopt);

    Answer held = Answer::envelope(200, "released");
    held.hold = true;
    server_.script("GET", "/currency/allRates", held);
    // Runs on a thread of its own: the call does not return before the answer is released, and the
    // release has to come from this thread.
    auto pending = std::async(std::launch::async, [&] { return roundTrip(port_, get("/currency/allRates")); });
    // The count includes the dropped request before it, so the held one is number 2. Without this
    // wait the next check could pass merely because the request had not arrived yet.
    ASSERT_TRUE(server_.waitForReceived(2, 10s));
    // A wait of zero only asks whether the result is there.
    EXPECT_EQ(pending.wait_for(0s), std::future_status::timeout) << "answered before the release";
    server_.releaseHeld();
    ASSERT_EQ(pending.wait_for(10s), std::future_status::ready);
    const auto reply = pending.get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(envelope(*reply)["msg"], "released");

    // Stopping lets a held request go unanswered instead of waiting for ever.
    server_.script("GET", "/currency/allRates", held);
    // The script has to be in place and the request received before stop is called, or the test
    // would show a refused connection instead of an abandoned one.
    auto abandoned = std::async(std::launch::async, [&] { return roundTrip(port_, get("/currency/allRates")); });
    ASSERT_TRUE(server_.waitForReceived(3, 10s));
    server_.stop();
    ASSERT_EQ(abandoned.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(abandoned.get(), std::nullopt);
}

// Faulty deliveries, byte for byte as the client receives them on a connection it asked to close.
TEST_F(DevServerTest, AnswersCanBeCutMidBodyDrippedOrWrittenTwice)
{
    const Answer answer = Answer::envelope(200, "ok", R"({"name":"a"})");
    // Spelled out in full, so a change in the order, the spelling or the number of headers shows
    // up here. Only the length and the body are taken from the answer itself.
    const std::string whole = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                              std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    const std::string head = whole.substr(0, whole.size() - answer.body.size());
    struct Case {
        const char* name;
        Answer answer;
        std::string received;
    };
    // A cut answer still announces the full length in its head and then brings half the body,
    // rounded down; that is how a client can tell it was cut. A dripped one must add up to the
    // same bytes as a whole one.
    const Case cases[] = {
        {"whole", answer, whole},
        {"cut in the middle of the body", answer.cutMidBody(), head + answer.body.substr(0, answer.body.size() / 2)},
        {"dripped", answer.dripped(), whole},
        {"twice", answer.twice(), whole + whole},
        {"dropped", Answer::dropped(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.script("GET", "/asset/list", c.answer);
        Connection connection(port_);
        // bytes(true) asks the server to close after the answer, so reading until the connection
        // closes gets everything that was sent, a second copy included.
        ASSERT_TRUE(connection.send(get("/asset/list").bytes(true)));
        EXPECT_EQ(connection.readUntilClosed(), c.received);
    }

    // A cut answer closes the connection even when the client would keep it.
    server_.script("GET", "/asset/list", answer.cutMidBody());
    Connection kept(port_);
    ASSERT_TRUE(kept.send(get("/asset/list").bytes(false)));
    // Here the client asks to keep the connection, so the read is given a time limit. An empty
    // result means that the server had not closed it by then.
    const auto cut = kept.readUntilClosed(kRealTimeBoundDuration);
    ASSERT_TRUE(cut) << "still open";
    // The head still promises to keep the connection, because it is the head of the whole answer;
    // only the close that follows breaks the promise.
    EXPECT_NE(cut->find("Connection: keep-alive\r\n"), std::string::npos);
    EXPECT_TRUE(cut->ends_with("\r\n\r\n" + answer.body.substr(0, answer.body.size() / 2)));
}

// Walks one account through its life in order: code, sign-up, refused and accepted sign-in,
// profile and wallet, refresh and sign-out. The later steps use the tokens and ids of the earlier
// ones.
TEST_F(DevServerTest, SandboxSignsUpSignsInAndKnowsItsTokens)
{
    // Sign-up and sign-in answer {"token": text, "userId": integer}; a refresh the token alone.
    struct SignIn {
        std::string token;
        std::int64_t userId = 0;
    };
    // Checks the shape of the answer as well as its code: exactly two fields, the id an integer
    // and not text. An object of another shape gives an empty SignIn, so the comparisons after it
    // report the trouble.
    const auto signInOf = [&](const Reply& reply) {
        const auto body = envelope(reply);
        EXPECT_EQ(body["code"], 200) << reply.body;
        const auto& data = body["data"];
        EXPECT_TRUE(data.is_object() && data.size() == 2 && data["token"].is_string() && data["userId"].is_number_integer())
            << reply.body;
        return data.is_object() && data["token"].is_string() && data["userId"].is_number_integer()
                   ? SignIn{data["token"].get<std::string>(), data["userId"].get<std::int64_t>()}
                   : SignIn{};
    };
    const auto tokenOf = [&](const Reply& reply) {
        const auto body = envelope(reply);
        EXPECT_EQ(body["code"], 200) << reply.body;
        return body["data"].is_string() ? body["data"].get<std::string>() : std::string();
    };
    // Returns the finished form pair, "verificationCode=" and the digits, ready to be put at the
    // end of a body.
    const auto codeFor = [&](const std::string& address) {
        EXPECT_EQ(envelope(send(formRequest("POST", "/user/vcode/send", "dest=" + address + "&type=EMAIL")))["code"], 200);
        return "verificationCode=" + server_.sandbox().lastCode(address);
    };
    std::string code = codeFor("ann@example.com");
    const SignIn registered =
        signInOf(send(formRequest("POST", "/user/auth/register", "email=ann@example.com&password=pass-one1&" + code)));
    // The address already has an account, yet the answer is 630: the code is looked at before the
    // address. With a good code the same attempt gives 601, as the database test shows.
    EXPECT_EQ(envelope(send(formRequest("POST", "/user/auth/register", "email=ann@example.com&password=pass-x-word&" + code)))["code"], 630)
        << "the sign-up spent its code";
    // A refused sign-in says why, in English: no such account, a wrong password, a missing key.
    struct Refusal {
        const char* body;
        int code;
        const char* msg;
    };
    // The missing keys are refused by the sandbox and not by the checker, to which e-mail and
    // password are optional on this route. Hence an envelope with 401 and not a 400 with a list of
    // problems.
    for (const auto& r : {Refusal{"email=ann@example.com&password=wrong", 603, "Incorrect account or password"},
                          Refusal{"email=nobody@example.com&password=pass-one1", 602, "Account does not exist"},
                          Refusal{"email=ann@example.com", 401, "Email and password are required"},
                          Refusal{"password=pass-one1", 401, "Email and password are required"}}) {
        SCOPED_TRACE(r.body);
        const auto refused = envelope(send(formRequest("PUT", "/user/auth/login", r.body)));
        EXPECT_EQ(refused["code"], r.code);
        EXPECT_EQ(refused["msg"], r.msg);
    }
    const SignIn signedIn = signInOf(send(formRequest("PUT", "/user/auth/login", "email=ann@example.com&password=pass-one1")));
    const std::string token = signedIn.token;
    ASSERT_FALSE(token.empty());
    EXPECT_FALSE(registered.token.empty());
    // Signing in makes a token of its own and does not hand out the one from the sign-up again.
    EXPECT_NE(token, registered.token);
    EXPECT_EQ(signedIn.userId, registered.userId) << "one account";
    code = codeFor("cat@example.com");
    const SignIn other = signInOf(
        send(formRequest("POST", "/user/auth/register", "email=cat@example.com&password=pass-two2&" + code)));
    EXPECT_NE(other.userId, registered.userId);

    const auto user = envelope(send(get("/user/info", token)));
    EXPECT_EQ(user["code"], 200);
    EXPECT_EQ(user["data"]["email"], "ann@example.com");
    EXPECT_EQ(user["data"]["id"], signedIn.userId);
    // Each of these must be text even for an account that has never filled them in; a null fails
    // here.
    for (const char* key : {"documentNo", "documentType", "mobile", "name", "nickname", "profilePhoto", "regionCode", "regionDesc"}) {
        EXPECT_TRUE(user["data"][key].is_string()) << key;
    }
    EXPECT_EQ(envelope(send(get("/user/info/identity/status", token)))["data"],
              nlohmann::json::parse(R"({"status":"UNSUBMITTED","rejectReason":""})"));
    // The new account's wallet: USDT, the default, and USD, both empty; money can come in.
    std::vector<std::tuple<std::string, std::string, bool>> wallet;
    // Gathers currency, balance and default mark in the order of the answer, so the comparison
    // also fixes that USDT comes first.
    const auto assets = envelope(send(get("/asset/list", token)));
    for (const auto& asset : assets["data"]) {
        wallet.emplace_back(asset.value("currency", ""), asset.value("balance", ""), asset.value("defaultAsset", false));
    }
    EXPECT_EQ(wallet, (std::vector<std::tuple<std::string, std::string, bool>>{{"USDT", "0", true}, {"USD", "0", false}}));
    EXPECT_EQ(server_.sandbox().conservationProblems(), std::vector<std::string>{});

    // Refreshing rotates: the new token works (the old one's grace has its own test). Only the
    // device a sign-in was made on refreshes it (this client keeps no cookie): a token the test
    // issues names no device.
    EXPECT_EQ(envelope(send(formRequest("PUT", "/user/auth/token/refresh", "", token)))["code"], 402);
    const std::string issuedToAnn = server_.issueToken("ann@example.com");
    const std::string refreshed = tokenOf(send(formRequest("PUT", "/user/auth/token/refresh", "", issuedToAnn)));
    EXPECT_NE(refreshed, issuedToAnn);
    EXPECT_EQ(envelope(send(get("/user/info", refreshed)))["code"], 200);

    // Signing out, or the test's revokeToken, ends a token and the one it replaced; so does
    // never having had one.
    EXPECT_EQ(envelope(send(formRequest("PUT", "/user/auth/logout", "", refreshed)))["code"], 200);
    // The token was good a moment ago, so this refusal comes from the sign-out alone.
    EXPECT_EQ(envelope(send(get("/user/info", refreshed)))["code"], 402);
    const auto invalid = envelope(send(get("/user/info", issuedToAnn)));
    EXPECT_EQ(invalid["code"], 402);
    EXPECT_EQ(invalid["msg"], "Token invalid");
    // The token is issued before Bob has a password. addAccount then gives his address one, and
    // the checks below show that the earlier token goes on working beside the one from his
    // sign-in.
    const std::string issued = server_.issueToken("bob@example.com");
    server_.sandbox().addAccount("bob@example.com", "pass-three3");
    const SignIn bob = signInOf(send(formRequest("PUT", "/user/auth/login", "email=bob@example.com&password=pass-three3")));
    EXPECT_EQ(envelope(send(get("/user/info", bob.token)))["data"]["id"], bob.userId);
    EXPECT_EQ(envelope(send(get("/user/info", issued)))["data"]["email"], "bob@example.com");
    server_.revokeToken(issued);
    EXPECT_EQ(envelope(send(get("/user/info/identity/status", issued)))["code"], 402);
    EXPECT_EQ(envelope(send(get("/user/info")))["code"], 402) << "signed out";
    // Signed out, revoked, absent and made up: all give the same 402, so a client has one case to
    // handle.
    EXPECT_EQ(envelope(send(get("/user/info", "made-up")))["code"], 402);
}

// The plain text is not escaped, so it is split on every "&" and then on the first "=" of each
// piece. A value holding "=" survives; a value holding "&" cannot be told from a further key:
// the server reads "reason=lost&stolen" as reason "lost" plus a key "stolen" with no value.
TEST_F(DevServerTest, PlainTextSplitsOnEveryAmpersandThenOnTheFirstEquals)
{
    // Answers in the sandbox's place, so no account or card is needed to look at how the text is
    // split.
    server_.handle("POST", "/card/cancelCard", [](const ReceivedRequest&) { return Answer::envelope(200); });

    // The first "=" ends the key and the rest is value: "cardId=a=b" gives cardId and "a=b", and
    // "reason=x==y" gives reason and "x==y".
    send(formRequest("POST", "/card/cancelCard", "cardId=a=b&reason=x==y"));
    EXPECT_EQ(last().fields, (ReceivedRequest::Pairs{{"cardId", "a=b"}, {"reason", "x==y"}}));
    EXPECT_TRUE(last().problems.empty());

    const Reply ambiguous = send(formRequest("POST", "/card/cancelCard", "cardId=1&reason=lost&stolen"));
    // The deciphered text is kept as it came, beside the pairs, so a reader of the record can
    // still see that the "&" belonged to one value.
    EXPECT_EQ(last().plainText, "cardId=1&reason=lost&stolen");
    EXPECT_EQ(last().fields, (ReceivedRequest::Pairs{{"cardId", "1"}, {"reason", "lost"}, {"stolen", ""}}));
    EXPECT_TRUE(mentions(problemsOf(ambiguous), R"(unexpected key "stolen")"));
}

// Sends one upload that is right and two that are wrong in several ways at once, to see that an
// answer lists all the problems and does not stop at the first.
TEST_F(DevServerTest, ImageUploadParts)
{
    // The content holds a line break followed by two dashes, as the end of a part does. Only the
    // full boundary "--XyZ" may end the part; a parser that stopped at the dashes would cut the
    // file short.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF-bytes\r\n--not-the-boundary";
    // Writes a multipart body with a single part by hand, so that each of its names, types and
    // bytes can be made wrong on its own.
    auto upload = [&](const std::string& query, const std::string& name, const std::string& fileName,
                      const std::string& type, const std::string& content) {
        Request request;
        request.method = "POST";
        request.target = "/common/upload" + query;
        request.contentType = "multipart/form-data; boundary=XyZ";
        request.body = "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName +
                       "\"\r\nContent-Type: " + type + "\r\n\r\n" + content + "\r\n--XyZ--\r\n";
        return request;
    };
    // The checker wants JPEG bytes under a PNG name and type: "upload.png" with "image/png" passes
    // here, while "a.jpg" and "image/jpeg" are named as problems further down.
    send(upload("?uploadType=USER_IDENTITY", "file", "upload.png", "image/png", jpeg));
    const ReceivedRequest good = last();
    EXPECT_TRUE(good.problems.empty()) << good.problems.front();
    ASSERT_EQ(good.files.size(), 1u);
    EXPECT_EQ(good.files[0].content, jpeg);
    EXPECT_EQ(good.queryValue("uploadType"), "USER_IDENTITY");

    // The part has the wrong name, which counts as two problems: there is one part too many, and
    // the expected one is not there.
    const Reply bad = send(upload("?uploadType=SELFIE", "image", "a.jpg", "image/jpeg", "\x89PNG"));
    const auto problems = problemsOf(bad);
    for (const char* expected : {R"(uploadType "SELFIE")", R"(unexpected part "image")", R"(no part named "file")"}) {
        EXPECT_TRUE(mentions(problems, expected)) << expected << "\n" << bad.body;
    }
    // Now the part has its right name, so the checks go on to the file name, the type and the
    // first bytes of the content.
    const Reply wrongFile = send(upload("", "file", "a.jpg", "image/jpeg", "\x89PNG"));
    for (const char* expected : {R"(query: missing key "uploadType")", R"(file name is "a.jpg")", R"(file type is "image/jpeg")",
                                 "not JPEG"}) {
        EXPECT_TRUE(mentions(problemsOf(wrongFile), expected)) << expected << "\n" << wrongFile.body;
    }
}

// An upload is kept for its account, with its purpose, and served back at the address the answer
// gives; a body the sandbox cannot take (checked even without the request checks) is the
// envelope's parameter error and stores nothing.
TEST(DevServerUploads, TheSandboxKeepsEachUploadAndServesItBack)
{
    // With the checks on, most of these bodies would get a 400 before the sandbox saw them.
    // Switching them off shows what the sandbox itself refuses.
    DevServer server({.validate = false});
    server.sandbox().setClockForTesting([] { return kStampTime; }); // the requests' stamp
    const int port = server.start();
    ASSERT_GT(port, 0);
    const std::string token = server.issueToken("ann@example.com");
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF\0bytes";
    // Writes one part for each content given; an empty list leaves only the closing boundary. The
    // upload is Ann's unless another token is passed.
    const auto upload = [&](const std::string& query, const std::vector<std::string>& parts, const std::string& who = {}) {
        Request request;
        request.method = "POST";
        request.target = "/common/upload" + query;
        request.headers = appHeaders(who.empty() ? token : who);
        request.contentType = "multipart/form-data; boundary=XyZ";
        for (const auto& content : parts) {
            request.body += "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"upload.png\"\r\n"
                            "Content-Type: image/png\r\n\r\n" + content + "\r\n";
        }
        request.body += "--XyZ--\r\n";
        return roundTrip(port, request).value_or(Reply{});
    };
    struct Case {
        const char* name;
        std::string query;
        std::vector<std::string> parts;
    };
    // Each case breaks one rule: a known purpose, exactly one part, and content that is not empty
    // and begins like a picture the sandbox takes.
    const Case refused[] = {
        {"no purpose", "", {jpeg}},
        {"a purpose the app does not have", "?uploadType=SELFIE", {jpeg}},
        {"no part", "?uploadType=USER_IDENTITY", {}},
        {"two parts", "?uploadType=USER_IDENTITY", {jpeg, jpeg}},
        {"an empty part", "?uploadType=USER_IDENTITY", {""}},
        {"no picture", "?uploadType=USER_IDENTITY", {"GIF89a"}},
    };
    for (const Case& c : refused) {
        const auto body = nlohmann::json::parse(upload(c.query, c.parts).body, nullptr, false);
        EXPECT_EQ(body["code"], 401) << c.name;
    }
    // Checked once after all the cases: had any refused upload left something behind, the list
    // would not be empty.
    EXPECT_TRUE(server.sandbox().uploads("ann@example.com").empty());

    const auto answer = nlohmann::json::parse(upload("?uploadType=USER_IDENTITY", {jpeg}).body, nullptr, false);
    ASSERT_EQ(answer["code"], 200) << answer.dump();
    ASSERT_TRUE(answer["data"].is_array() && answer["data"].size() == 1u) << answer.dump();
    const std::string address = answer["data"][0];
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // address begins with the server's own base.
    ASSERT_EQ(address.rfind(base + "/files/uploads/", 0), 0u) << address;
    const auto stored = server.sandbox().uploads("ann@example.com");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].purpose, "USER_IDENTITY");
    // The store keeps the path without host and port; the answer puts the address of the running
    // server in front of it.
    EXPECT_EQ(base + stored[0].path, address);
    EXPECT_EQ(stored[0].size, static_cast<std::int64_t>(jpeg.size()));
    Request fetch;
    fetch.target = stored[0].path;
    const auto served = roundTrip(port, fetch);
    // Fetches the picture the way a client would, by its path, and compares every byte with what
    // was uploaded.
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, jpeg);

    // A second upload has an address of its own; another account sees none of them.
    const auto again = nlohmann::json::parse(upload("?uploadType=AVATAR", {jpeg}).body, nullptr, false);
    EXPECT_NE(again["data"][0], address);
    EXPECT_EQ(server.sandbox().uploads("ann@example.com").size(), 2u);
    EXPECT_TRUE(server.sandbox().uploads("bob@example.com").empty());

    // Deleting Ann's account takes her pictures with it; Bob's stays served.
    const std::string bob = server.issueToken("bob@example.com");
    ASSERT_EQ(nlohmann::json::parse(upload("?uploadType=AVATAR", {jpeg}, bob).body, nullptr, false)["code"], 200);
    const auto statusOf = [&](const std::string& path) {
        Request picture;
        picture.target = path;
        return roundTrip(port, picture).value_or(Reply{}).status;
    };
    // The paths are read before the deletion, because afterwards Ann's list can no longer tell
    // which addresses to try.
    const std::string bobsPath = server.sandbox().uploads("bob@example.com").at(0).path;
    const auto annsPaths = server.sandbox().uploads("ann@example.com");
    // The code has to be sent first: the next statement reads it while building the request.
    ASSERT_TRUE(roundTrip(port, formRequest("POST", "/user/vcode/sendToCurrentUser", "type=EMAIL", token)));
    const Request destruction = formRequest("PUT", "/user/auth/destruction",
                                            "verificationCode=" + server.sandbox().lastCode("ann@example.com"), token);
    ASSERT_EQ(nlohmann::json::parse(roundTrip(port, destruction).value_or(Reply{}).body, nullptr, false)["code"], 200);
    // Covers both of Ann's pictures, the identity one and the avatar.
    for (const auto& picture : annsPaths) {
        EXPECT_EQ(statusOf(picture.path), 404) << picture.path;
    }
    EXPECT_EQ(statusOf(bobsPath), 200);
}

// The app's HTTP client keeps connections open and may send chunked bodies.
TEST_F(DevServerTest, KeepAliveAndChunkedBodies)
{
    // The body is taken out and sent in chunks by hand further down; the remaining head then says
    // "Content-Length: 0", which is the text replaced below.
    Request chunked = formRequest("POST", "/card/changePIN", "cardId=9&pin=1234");
    const std::string body = chunked.body;
    chunked.body.clear();
    // The first request keeps the connection open and the second asks to close it, so reading ends
    // after both answers.
    std::string bytes = get("/card/all/list").bytes(false);
    std::string second = chunked.bytes(true);
    // 19 is the length of "Content-Length: 0" with its line break: 17 and 2. The two headers must
    // not stand together, since each gives the length of the body in its own way.
    second.replace(second.find("Content-Length: 0\r\n"), 19, "Transfer-Encoding: chunked\r\n");
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size() - 5);
    // Two chunks and the closing one of size 0. Chunk sizes are hexadecimal: a body of 30 bytes
    // would go as "19", which is 25, and then "5". The split falls inside the body, so the server
    // has to join the pieces before deciphering.
    second += std::string(size) + "\r\n" + body.substr(0, body.size() - 5) + "\r\n5\r\n" + body.substr(body.size() - 5) + "\r\n0\r\n\r\n";

    // Both requests go out in one piece, so the server must find where the first ends and keep the
    // rest for the second.
    const auto replies = roundTripAll(port_, bytes + second);
    ASSERT_EQ(replies.size(), 2u);
    // The refusal for the missing token comes from the sandbox, which means that the joined body
    // got past the checks.
    EXPECT_EQ(envelope(replies[1])["code"], 402) << replies[1].body;
    EXPECT_EQ(last().plainText, "cardId=9&pin=1234");
    EXPECT_TRUE(last().problems.empty());
}

// Neither the path nor the headers would pass the checks. Without them an unknown route gets an
// envelope that names it and not the 404 page.
TEST(DevServer, WithoutValidationNothingIsCheckedButBodiesAreStillRead)
{
    DevServer server({.validate = false});
    const int port = server.start();
    ASSERT_GT(port, 0);
    Request bare = formRequest("PUT", "/somewhere/else", "a=1");
    bare.headers.clear();
    const auto reply = roundTrip(port, bare);
    ASSERT_TRUE(reply);
    EXPECT_EQ(nlohmann::json::parse(reply->body)["msg"], "no answer scripted for PUT /somewhere/else");
    const auto request = server.received().at(0);
    EXPECT_TRUE(request.problems.empty());
    // Reading the field proves that the body was deciphered and split, although nothing judged it.
    EXPECT_EQ(request.field("a"), "1");
}

// Follows the codes of one address through their uses. Verifying leaves a code as it is, a newer
// code replaces it, and a sign-up or a password reset spends it.
TEST_F(DevServerTest, SandboxTakesOnlyTheLastCodeOfAnAddress)
{
    std::vector<std::string> printed;
    // Collects what whoever prints the codes would be told, to compare it with what lastCode
    // reports.
    server_.sandbox().onCodeSent([&](const std::string& address, const std::string& code) { printed.push_back(address + " " + code); });
    // Each code a minute after the one before: an address gets at most one a minute.
    std::atomic<std::int64_t> now{1'700'000'000'000};
    // The server reads the clock on threads of its own while the test moves it, so the time is an
    // atomic.
    server_.sandbox().setClockForTesting([&now] { return now.load(); });
    const auto sendCode = [&](const std::string& address) {
        // Moves the clock before every send, so a send that is repeated at once, as in the loop
        // below, is not refused for coming too early.
        now += devserver::CodeStore::kResendMilliseconds;
        EXPECT_EQ(envelope(send(formRequest("POST", "/user/vcode/send", "dest=" + address + "&type=EMAIL")))["code"], 200);
        return server_.sandbox().lastCode(address);
    };
    const auto verify = [&](const std::string& address, const std::string& code) {
        return envelope(send(formRequest("PUT", "/user/vcode/verify", "dest=" + address + "&type=EMAIL&verificationCode=" + code)))["code"];
    };
    EXPECT_EQ(server_.sandbox().lastCode("ann@example.com"), "");
    EXPECT_EQ(verify("ann@example.com", "123456"), 630) << "no code sent yet";
    const std::string first = sendCode("ann@example.com");
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos);
    // One send makes one call, with the same digits that lastCode gives.
    EXPECT_EQ(printed, std::vector<std::string>{"ann@example.com " + first});
    EXPECT_EQ(verify("ann@example.com", first), 200);
    EXPECT_EQ(verify("ann@example.com", first), 200) << "a verified code stays good for the sign-up";
    EXPECT_EQ(verify("bob@example.com", first), 630) << "codes belong to their address";

    std::string last = sendCode("ann@example.com");
    while (last == first) last = sendCode("ann@example.com"); // one chance in a million
    EXPECT_EQ(verify("ann@example.com", first), 630) << "a new code replaces the old one";
    EXPECT_EQ(verify("ann@example.com", last), 200);

    // Sign-up: the last code, the invitation code recorded as sent; an old code is refused.
    const std::string account = "email=ann@example.com&password=pass-one1&inviteCode=%20AB&verificationCode=";
    // The refused attempt with the old code does not use up the new one: the next line signs up
    // with it.
    EXPECT_EQ(envelope(send(formRequest("POST", "/user/auth/register", account + first)))["code"], 630);
    EXPECT_EQ(envelope(send(formRequest("POST", "/user/auth/register", account + last)))["code"], 200);

    // Password reset: the last code of the address, an existing account, then the new password.
    const auto reset = [&](const std::string& address, const std::string& code) {
        return envelope(send(formRequest("PUT", "/user/auth/password/reset",
                                         "email=" + address + "&password=pass-two2&verificationCode=" + code)))["code"];
    };
    EXPECT_EQ(reset("ann@example.com", first), 630);
    EXPECT_EQ(reset("ann@example.com", last), 630) << "the sign-up spent it";
    // The code is good, so the answer gets as far as the account: 602, there is none for this
    // address.
    EXPECT_EQ(reset("nobody@example.com", sendCode("nobody@example.com")), 602);
    EXPECT_EQ(reset("ann@example.com", sendCode("ann@example.com")), 200);
    // The old password must stop working, not just the new one begin to.
    EXPECT_EQ(envelope(send(formRequest("PUT", "/user/auth/login", "email=ann@example.com&password=pass-one1")))["code"], 603);
    EXPECT_EQ(envelope(send(formRequest("PUT", "/user/auth/login", "email=ann@example.com&password=pass-two2")))["code"], 200);
    // The clock refers to a local variable of this test, while the sandbox is still used in
    // TearDown. It has to be let go before the variable ends; the other tests with such a clock do
    // the same.
    server_.sandbox().setClockForTesting(nullptr);
}

// A code goes only to an e-mail address or a phone number ("+44-7400900123"): anything else,
// control bytes first of all (they would reach the terminal of whoever reads the codes), is the
// envelope's parameter error.
TEST_F(DevServerTest, SandboxSendsCodesOnlyToEmailAddressesAndPhoneNumbers)
{
    std::vector<std::string> printed;
    server_.sandbox().onCodeSent([&](const std::string& address, const std::string&) { printed.push_back(address); });
    struct Case {
        const char* name;
        std::string dest;
        bool sent;
    };
    // Some literals are split because a hexadecimal escape takes every digit that follows: "\x07"
    // before "ann" would swallow the "a". The NUL case passes its length of 16, since a plain
    // literal would end at the NUL. The long address has 250 and 12 characters, 262 in all.
    const Case cases[] = {
        {"plain", "ann@example.com", true},
        {"dots, plus and a sub-domain", "ann.lee+cards@mail.example.co", true},
        {"ESC: clears the screen", "\x1b[2Jann@example.com", false},
        {"BEL", "ann@example.com\x07", false},
        {"OSC window title", "\x1b]0;owned\x07" "ann@example.com", false},
        {"NUL", std::string("ann\0@example.com", 16), false},
        {"DEL", "ann\x7f@example.com", false},
        {"C1 CSI", "ann@example.com\xc2\x9b" "2J", false},
        {"new line", "ann@example.com\nbob@example.com", false},
        {"space", "ann lee@example.com", false},
        {"no @", "example.com", false},
        {"two @", "ann@bob@example.com", false},
        {"no dot in the domain", "ann@localhost", false},
        {"one-letter ending", "ann@example.c", false},
        {"digits ending", "ann@example.123", false},
        {"empty local part", "@example.com", false},
        {"too long", std::string(250, 'a') + "@example.com", false},
        {"a phone number", "+44-7400900123", true},
        {"a phone without a dialling code", "+-7400900123", false},
        {"a phone without the plus", "44-7400900123", false},
        {"a dialling code without a number", "+44-", false},
        {"a phone with a space", "+44-7711 900123", false},
        {"a phone with a new line", "+44-7400900123\n+1-5", false},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so what is compared below was sent by this case alone. No address
        // occurs twice in the table, so the standing clock refuses none of the sends.
        printed.clear();
        // Chooses the channel that fits the look of the address, so a refusal is about the form of
        // the address and not about a wrong channel.
        const std::string type = c.dest.find('@') == std::string::npos ? "PHONE" : "EMAIL";
        const auto answer = envelope(send(formRequest("POST", "/user/vcode/send", "dest=" + c.dest + "&type=" + type)));
        EXPECT_EQ(answer["code"], c.sent ? 200 : 401) << c.name;
        // Three things must agree: the answer, the code that is kept and the call to whoever
        // prints codes. A refused address may leave no trace in the last two.
        EXPECT_EQ(server_.sandbox().lastCode(c.dest, type).empty(), !c.sent) << c.name;
        EXPECT_EQ(printed, c.sent ? std::vector<std::string>{c.dest} : std::vector<std::string>{}) << c.name;
    }
}

// The signed-in user's code goes to the account's own address; a code is checked against the
// last one of its destination and channel, and checking it changes nothing.
TEST_F(DevServerTest, SandboxSendsTheSignedInUserACodeForItsOwnAddress)
{
    std::vector<std::string> printed;
    server_.sandbox().onCodeSent([&](const std::string& address, const std::string&) { printed.push_back(address); });
    const std::string token = server_.issueToken("ann@example.com");
    // The request names only the channel; where the code goes is decided by the account behind the
    // token.
    const auto sendToCurrent = [&](const std::string& type, const std::string& withToken) {
        return envelope(send(formRequest("POST", "/user/vcode/sendToCurrentUser", "type=" + type, withToken)))["code"];
    };
    EXPECT_EQ(sendToCurrent("EMAIL", ""), 402) << "no one is signed in";
    EXPECT_EQ(sendToCurrent("PHONE", token), 401) << "the peer knows no phone number";
    // Neither refusal may have sent anything.
    EXPECT_TRUE(printed.empty());
    ASSERT_EQ(sendToCurrent("EMAIL", token), 200);
    EXPECT_EQ(printed, std::vector<std::string>{"ann@example.com"});
    const std::string code = server_.sandbox().lastCode("ann@example.com");
    ASSERT_EQ(code.size(), 6u);

    struct Case {
        const char* name;
        std::string fields;
        int expected;
    };
    // The wrong code is the right one reversed with a 9 added. That makes seven digits, so it
    // differs from the six-digit code even when those read the same both ways.
    const Case cases[] = {
        {"the right code", "dest=ann@example.com&type=EMAIL&verificationCode=" + code, 200},
        {"again: verifying leaves it", "dest=ann@example.com&type=EMAIL&verificationCode=" + code, 200},
        {"a channel that does not fit the address", "dest=ann@example.com&type=PHONE&verificationCode=" + code, 401},
        {"another address", "dest=bob@example.com&type=EMAIL&verificationCode=" + code, 630},
        {"a wrong code", "dest=ann@example.com&type=EMAIL&verificationCode=" + std::string(code.rbegin(), code.rend()) + "9",
         630},
        {"the empty code", "dest=ann@example.com&type=EMAIL&verificationCode=", 630},
    };
    for (const auto& c : cases) {
        const auto answer = envelope(send(formRequest("PUT", "/user/vcode/verify", c.fields, token)));
        EXPECT_EQ(answer["code"], c.expected) << c.name;
        // A refusal must come with words that can be shown to the user.
        if (c.expected != 200) {
            EXPECT_FALSE(answer["msg"].get<std::string>().empty()) << c.name;
        }
    }
}

// Deleting an account with its last e-mail code takes everything the peer keeps for it, in one
// transaction, and nothing of another account; a wrong or empty code changes nothing, and so does
// a deletion while the account holds money.
TEST_F(DevServerTest, SandboxDeletesTheSignedInAccountWithItsCode)
{
    auto& sandbox = server_.sandbox();
    sandbox.addAccount("ann@example.com", "pass-one1");
    sandbox.addAccount("bob@example.com", "pass-two2");
    // Both accounts get the same card id, card asset id and asset id. A deletion that went by
    // those ids and not by the account would take Bob's rows too.
    for (const char* who : {"ann@example.com", "bob@example.com"}) {
        ASSERT_TRUE(sandbox.setCards(who, R"([{"cardId":1,"cardAssetId":101,"balance":"12.50","currency":"USD","decimalPlaces":2,"status":"ACTIVE"}])"));
        ASSERT_TRUE(sandbox.setAssets(who, R"([{"assetId":1,"balance":"320.00","currency":"USD","decimalPlaces":2}])"));
    }
    // Transfers name two accounts: Ann's go from both sides' history, and none blocks her going.
    ASSERT_TRUE(sandbox.addTransfer("ann@example.com", "bob@example.com", 1, "5"));
    ASSERT_TRUE(sandbox.addTransfer("bob@example.com", "ann@example.com", 1, "2"));
    const std::string ann = server_.issueToken("ann@example.com");
    // A second session of the same account, to show later that the deletion ends it although it
    // did not ask for it.
    const std::string annElsewhere = server_.issueToken("ann@example.com");
    const std::string bob = server_.issueToken("bob@example.com");
    // Each tap of the app's a new send, with a stamp of its own.
    int sends = 0;
    // Counts up the stamp at each call. The same bytes sent twice get the first answer again, as
    // shown further down, so without a new stamp a second attempt would prove nothing.
    const auto destroy = [&](const std::string& code, const std::string& token) {
        const std::string stamp = std::to_string(1'700'000'000'000 + ++sends);
        return envelope(send(formRequest("PUT", "/user/auth/destruction", "verificationCode=" + code, token, stamp)))["code"];
    };
    const auto cardsOf = [&](const std::string& token) { return envelope(send(get("/card/all/list", token))); };
    // The account's rows in every table that names an account, and in those keyed by its e-mail.
    const auto rowsOf = [&](const std::string& email) {
        auto& store = sandbox.storeForTesting();
        devserver::Statement id(store.handle(), "SELECT id FROM accounts WHERE email = ?", {email});
        const std::int64_t account = id.step() == SQLITE_ROW ? id.integer(0) : -1;
        std::map<std::string, std::int64_t> rows;
        // Asks the database itself for its tables with an account column, so a table that is added
        // later is counted without a change here.
        devserver::Statement tables(store.handle(), "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c "
                                         "WHERE m.type = 'table' AND c.name = 'account'");
        while (tables.step() == SQLITE_ROW) {
            // A table name cannot be bound as a parameter in SQL, so it is put into the text; it
            // comes from the schema and not from a request. The account number is bound.
            devserver::Statement count(store.handle(), "SELECT COUNT(*) FROM " + tables.text(0) + " WHERE account = ?", {account});
            rows[tables.text(0)] = count.step() == SQLITE_ROW ? count.integer(0) : -1;
        }
        for (const auto& [table, column] : {std::pair{"accounts", "email"}, {"tokens", "email"}, {"codes", "dest"}}) {
            devserver::Statement count(store.handle(), std::string("SELECT COUNT(*) FROM ") + table + " WHERE " + column + " = ?", {email});
            rows[table] = count.step() == SQLITE_ROW ? count.integer(0) : -1;
        }
        return rows;
    };

    ASSERT_EQ(envelope(send(formRequest("POST", "/user/vcode/sendToCurrentUser", "type=EMAIL", ann)))["code"], 200);
    const std::string code = sandbox.lastCode("ann@example.com");
    // Bob has a live code of his own, so the next refusals show that a code counts only for its
    // own account.
    ASSERT_EQ(envelope(send(formRequest("POST", "/user/vcode/sendToCurrentUser", "type=EMAIL", bob)))["code"], 200);
    EXPECT_EQ(destroy("", ann), 630);
    EXPECT_EQ(destroy(sandbox.lastCode("bob@example.com"), ann), 630) << "another account's code";
    // The state after the refused codes and before the refusals over money; those are compared
    // with it.
    const auto annBefore = rowsOf("ann@example.com");
    const auto bobBefore = rowsOf("bob@example.com");
    // Makes sure that the counting finds rows at all: one card, and the two sessions opened above.
    EXPECT_EQ(annBefore.at("cards"), 1);
    EXPECT_EQ(annBefore.at("tokens"), 2);

    // No money leaves with its account: while a card or an asset holds any, the deletion is
    // refused with a message that says to withdraw first, and nothing changes.
    struct Holding {
        const char* card;
        const char* asset;
    };
    // Money on both sides, then on the card alone, then in the wallet alone, each time down to the
    // smallest unit of a currency with two places. Either one is enough to refuse the deletion.
    for (const Holding& holding : {Holding{"12.50", "320.00"}, Holding{"0.01", "0"}, Holding{"0", "0.01"}}) {
        SCOPED_TRACE(std::string("card ") + holding.card + ", asset " + holding.asset);
        ASSERT_TRUE(sandbox.setCardBalance("ann@example.com", 101, holding.card));
        ASSERT_TRUE(sandbox.setAssets("ann@example.com", std::string(R"([{"assetId":1,"balance":")") + holding.asset +
                                                             R"(","currency":"USD","decimalPlaces":2}])"));
        const std::string stamp = std::to_string(1'700'000'000'000 + ++sends);
        // Sent without the helper, since the message is wanted as well as the code.
        const auto refused =
            envelope(send(formRequest("PUT", "/user/auth/destruction", "verificationCode=" + code, ann, stamp)));
        EXPECT_EQ(refused["code"], 401);
        EXPECT_EQ(refused["msg"],
                  "Your account still holds money: withdraw it from your cards and wallet before deleting the account");
        // The code's row is among those counted, so the refusal has not spent it. The same code
        // deletes the account below.
        EXPECT_EQ(rowsOf("ann@example.com"), annBefore);
    }
    // The last case left 0 on the card and 0.01 in the wallet, so this clears the last money in
    // the account.
    ASSERT_TRUE(sandbox.setAssets("ann@example.com", R"([{"assetId":1,"balance":"0.00","currency":"USD","decimalPlaces":2}])"));

    // Kept in a variable because the very same bytes are sent a second time below.
    const auto deletion = formRequest("PUT", "/user/auth/destruction", "verificationCode=" + code, ann);
    EXPECT_EQ(envelope(send(deletion))["code"], 200);
    for (const auto& [table, rows] : rowsOf("ann@example.com")) {
        EXPECT_EQ(rows, 0) << table;
    }
    EXPECT_EQ(rowsOf("bob@example.com"), bobBefore);
    // Counts the whole table: the transfer Ann made and the one she received must both be gone.
    devserver::Statement transfers(sandbox.storeForTesting().handle(), "SELECT COUNT(*) FROM transfers");
    ASSERT_EQ(transfers.step(), SQLITE_ROW);
    EXPECT_EQ(transfers.integer(0), 0);
    for (const auto& token : {ann, annElsewhere}) {
        EXPECT_EQ(cardsOf(token)["code"], 402) << "every token of the account is dead";
    }
    EXPECT_EQ(envelope(send(deletion))["code"], 200) << "the same bytes again: the first answer";
    EXPECT_EQ(destroy(code, ann), 402) << "sent anew: a dead token, nothing more deleted";
    // 602 and not 603: the account itself is unknown now, not just its password.
    EXPECT_EQ(envelope(send(formRequest("PUT", "/user/auth/login", "email=ann@example.com&password=pass-one1")))["code"], 602);

    // Bob keeps all he had; the address may sign up again.
    EXPECT_EQ(cardsOf(bob)["data"].size(), 1u);
    ASSERT_EQ(envelope(send(formRequest("POST", "/user/vcode/send", "dest=ann@example.com&type=EMAIL")))["code"], 200);
    EXPECT_EQ(envelope(send(formRequest("POST", "/user/auth/register",
                                        "email=ann@example.com&password=pass-three3&verificationCode=" +
                                            sandbox.lastCode("ann@example.com"))))["code"],
              200);
    // TearDown: the ledger still proves every balance.
}

// The start call and the push token are recorded and answered with success.
TEST_F(DevServerTest, StartAndPushTokenAnswerSuccess)
{
    // No token is sent, and none is needed: unlike the account's routes, these two answer 200 to
    // someone who is not signed in.
    for (const auto& [path, fields] : {std::pair<std::string, std::string>{"/front/common/start", ""},
                                       {"/front/common/fcmToken", "token=abc"}}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(envelope(send(formRequest("PUT", path, fields)))["code"], 200);
        EXPECT_EQ(last().path, path);
        EXPECT_TRUE(last().problems.empty());
    }
}

// A database file keeps accounts, live tokens and the last codes for the next server on it;
// revoked tokens and account numbers stay as they were.
TEST(DevServerDatabase, AccountsAndTokensOutliveTheServer)
{
    const TemporaryStore store("devserver"); // goes after both servers, with its -wal and -shm
    // Both servers are built from the same options, so they share one database file.
    DevServer::Options options;
    options.databasePath = store.path();
    // The server's last code for the address, sent by the server on `port`.
    const auto codeFrom = [](DevServer& server, int port, const std::string& address) {
        roundTrip(port, formRequest("POST", "/user/vcode/send", "dest=" + address + "&type=EMAIL"));
        return "verificationCode=" + server.sandbox().lastCode(address);
    };
    // Declared outside the block, because they carry what the first run gave out over to the
    // second.
    std::string kept;
    std::string revoked;
    std::string printedCode;
    nlohmann::json ann;
    {
        // Lives only inside the block: it is gone, and its store closed, before the second server
        // opens the file.
        DevServer first(options);
        first.sandbox().setClockForTesting([] { return kStampTime; }); // the requests' stamp
        const int port = first.start();
        ASSERT_GT(port, 0);
        const std::string code = codeFrom(first, port, "ann@example.com");
        ann = nlohmann::json::parse(roundTrip(port, formRequest("POST", "/user/auth/register",
                                                                "email=ann@example.com&password=pass-one1&" + code))
                                        .value_or(Reply{})
                                        .body,
                                    nullptr, false)["data"];
        ASSERT_TRUE(ann.is_object());
        kept = ann["token"].get<std::string>();
        // Issuing a token makes an account for Bob, which takes the number after Ann's; the last
        // check of the test counts on that.
        revoked = first.issueToken("bob@example.com");
        first.revokeToken(revoked);
        // The sign-up spent Ann's code: the code of another address is the one that waits.
        printedCode = codeFrom(first, port, "dan@example.com").substr(std::string("verificationCode=").size());
    }
    DevServer second(options);
    second.sandbox().setClockForTesting([] { return kStampTime; });
    const int port = second.start();
    ASSERT_GT(port, 0);
    const auto bodyOf = [&](const Request& request) {
        return nlohmann::json::parse(roundTrip(port, request).value_or(Reply{}).body, nullptr, false);
    };
    Request info;
    info.target = "/user/info";
    info.headers = appHeaders(kept);
    // The token from the first run is still good and still leads to the same account number.
    EXPECT_EQ(bodyOf(info)["data"]["id"], ann["userId"]);
    EXPECT_EQ(second.sandbox().lastCode("dan@example.com"), "") << "the store keeps its digest, not the code";
    EXPECT_EQ(bodyOf(formRequest("PUT", "/user/vcode/verify",
                                 "dest=dan@example.com&type=EMAIL&verificationCode=" + printedCode))["code"],
              200)
        << "a code printed by one run verifies in the next";
    info.headers = appHeaders(revoked);
    EXPECT_EQ(bodyOf(info)["code"], 402);
    EXPECT_EQ(bodyOf(formRequest("PUT", "/user/auth/login", "email=ann@example.com&password=pass-one1"))["data"]["userId"],
              ann["userId"]);
    // A minute on, Ann may have a new code: the first run's wait is kept too.
    const std::int64_t later = second.sandbox().now() + devserver::CodeStore::kResendMilliseconds;
    second.sandbox().setClockForTesting([later] { return later; });
    // The code is good this time, so the refusal is about the address, which already has an
    // account: 601.
    EXPECT_EQ(bodyOf(formRequest("POST", "/user/auth/register",
                                 "email=ann@example.com&password=pass-x-word&" + codeFrom(second, port, "ann@example.com")))["code"],
              601);
    const auto cat = bodyOf(formRequest("POST", "/user/auth/register",
                                        "email=cat@example.com&password=pass-word&" + codeFrom(second, port, "cat@example.com")))["data"];
    // With Ann at n, Bob has n + 1 and Cat gets n + 2. Dan was sent a code but never signed up,
    // and Ann's refused second sign-up took no number either.
    EXPECT_EQ(cat["userId"], ann["userId"].get<std::int64_t>() + 2) << "after ann and bob";
    second.stop();
}

// The four card operations edit the account's card list: each moves a card between statuses it
// allows and refuses the rest, and a card of another account is not found.
TEST_F(DevServerTest, SandboxCardOperationsMoveTheAccountsCardsBetweenStatuses)
{
    // Issued before the cards are set. The token stays the same throughout, so every step acts as
    // Ann.
    const std::string token = server_.issueToken("ann@example.com");
    server_.sandbox().setCards("bob@example.com", R"([{"cardId":9,"status":"ACTIVE"}])");
    // Reads the status through the list the client sees. A card that is not Ann's is not in it and
    // gives "none".
    const auto statusOf = [&](int cardId) {
        const auto list = envelope(send(get("/card/all/list", token)));
        for (const auto& card : list["data"]) {
            if (card["cardId"] == cardId) return card["status"].get<std::string>();
        }
        return std::string("none");
    };
    // Proves the session again before each operation, so a 401 in the table is about the card and
    // not about an unproved session.
    const auto codeOf = [&](const std::string& path, const std::string& body) {
        server_.sandbox().proveSession(token); // the e-mail code the app's sheet verifies first
        return envelope(send(formRequest("POST", path, body, token)))["code"].get<int>();
    };
    struct Step {
        const char* path;
        const char* body;
        int card;
        int code;
        const char* after;
    };
    server_.sandbox().setCards("ann@example.com", R"([{"cardId":1,"status":"ACTIVE"},{"cardId":2,"status":"ARRIVED"}])");
    // The steps run in order and each starts from what the one before left. Card 1 goes from
    // ACTIVE to LOCKED, ACTIVE, SUSPENDED, ACTIVE and at last CANCELED, which nothing leaves; a
    // locked card cannot be suspended, nor an active one unlocked. Card 2 is signed for once, from
    // ARRIVED.
    const Step steps[] = {
        {"/card/updateLockStatus", "cardId=1&locked=false", 1, 401, "ACTIVE"},
        {"/card/updateLockStatus", "cardId=1&locked=true", 1, 200, "LOCKED"},
        {"/card/updaSuspendStatus", "cardId=1&suspended=true", 1, 401, "LOCKED"},
        {"/card/updateLockStatus", "cardId=1&locked=false", 1, 200, "ACTIVE"},
        {"/card/updaSuspendStatus", "cardId=1&suspended=true", 1, 200, "SUSPENDED"},
        {"/card/updaSuspendStatus", "cardId=1&suspended=false", 1, 200, "ACTIVE"},
        {"/card/deliverySign", "cardId=1", 1, 401, "ACTIVE"},
        {"/card/deliverySign", "cardId=2", 2, 200, "PENDING_ACTIVATION"},
        {"/card/cancelCard", "cardId=1&reason=STOLEN", 1, 200, "CANCELED"},
        {"/card/cancelCard", "cardId=1&reason=LOST", 1, 401, "CANCELED"},
        {"/card/updateLockStatus", "cardId=9&locked=true", 9, 401, "none"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.path) + " " + step.body);
        EXPECT_EQ(codeOf(step.path, step.body), step.code);
        // Checked after refusals too: the status must then be the one from before.
        EXPECT_EQ(statusOf(step.card), step.after);
    }
    const auto cards = envelope(send(get("/card/all/list", token)))["data"];
    // The refused second cancellation gave LOST as its reason, and the first reason has to stay.
    EXPECT_EQ(cards[0]["cancelReason"], "STOLEN");
    EXPECT_FALSE(cards[1].contains("cancelReason"));
}

// The app sends its first requests of a launch with the old token, side by side with the
// refresh: the old token keeps working for them until the grace period ends, even once the new
// token is in use (they may arrive after its first request).
TEST_F(DevServerTest, ARefreshedTokenKeepsWorkingUntilItsGraceEnds)
{
    std::atomic<std::int64_t> now{1'700'000'000'000};
    server_.sandbox().setClockForTesting([&now] { return now.load(); });
    // Gives the new token, or an empty text when the refresh was refused. It sends no cookie,
    // which is enough for issued tokens, since they name no device.
    const auto refresh = [&](const std::string& token) {
        const auto data = envelope(send(formRequest("PUT", "/user/auth/token/refresh", "", token)))["data"];
        return data.is_string() ? data.get<std::string>() : std::string();
    };
    const auto codeWith = [&](const std::string& token) {
        return envelope(send(get("/user/info", token)))["code"].get<int>();
    };

    const std::string first = server_.issueToken("ann@example.com");
    const std::string second = refresh(first);
    ASSERT_FALSE(second.empty());
    // The grace is measured from the refresh and its end is not part of it: one millisecond before
    // the end the old token still answers 200, and at the end itself 402.
    now += devserver::AccountStore::kTokenGraceMilliseconds - 1;
    EXPECT_EQ(codeWith(first), 200) << "within the grace period";
    now += 1;
    EXPECT_EQ(codeWith(first), 402) << "the grace period is over";
    EXPECT_EQ(codeWith(second), 200);

    // A second refresh at a time that no longer moves, so the replaced token is within its grace
    // for every check that follows.
    const std::string third = refresh(second);
    EXPECT_EQ(codeWith(second), 200) << "sent before the new token came back";
    EXPECT_EQ(codeWith(third), 200);
    EXPECT_EQ(codeWith(second), 200) << "on its way while the new token was first used";

    // Signing out ends the token and the one it replaced.
    const std::string fourth = refresh(third);
    EXPECT_EQ(envelope(send(formRequest("PUT", "/user/auth/logout", "", fourth)))["code"], 200);
    // The third token still had all its grace left, so only the sign-out can have ended it.
    EXPECT_EQ(codeWith(third), 402);
    server_.sandbox().setClockForTesting(nullptr);
}

// A token in its grace period serves requests but mints no other: only the newest token of a
// sign-in refreshes, and the replaced one asking again from the same device (the refresh's answer
// lost on the way) gets the successor it already has. The app refreshes at every launch: a lost
// answer leaves it signed in past the old token's grace. Signing out with any token of a sign-in
// ends every token of it, and no other sign-in's.
TEST_F(DevServerTest, AReplacedTokenCannotRefreshAndSigningOutEndsTheWholeSignIn)
{
    std::atomic<std::int64_t> now{1'700'000'000'000};
    server_.sandbox().setClockForTesting([&now] { return now.load(); });
    // Sends the same device cookie each time. That marks the repeated refreshes as coming from one
    // device, which is the condition for getting the same successor again.
    const auto refresh = [&](const std::string& token) {
        Request request = formRequest("PUT", "/user/auth/token/refresh", "", token);
        request.headers.emplace_back("Cookie", std::string(devserver::kDeviceCookie) + "=" + std::string(64, 'a'));
        return envelope(send(request));
    };
    const auto tokenOf = [](const nlohmann::json& answer) {
        return answer["data"].is_string() ? answer["data"].get<std::string>() : std::string();
    };
    const auto codeWith = [&](const std::string& token) {
        return envelope(send(get("/user/info", token)))["code"].get<int>();
    };
    const auto logout = [&](const std::string& token) {
        return envelope(send(formRequest("PUT", "/user/auth/logout", "", token)))["code"].get<int>();
    };

    const std::string first = server_.issueToken("ann@example.com");
    // Belongs to the same account but not to the same chain of refreshes; it must outlive
    // everything done to the other.
    const std::string elsewhere = server_.issueToken("ann@example.com"); // another sign-in
    const std::string second = tokenOf(refresh(first));
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(tokenOf(refresh(first)), second) << "the answer was lost: the same successor, no other";
    // Asked a third time, to show that the repeat has no limit of one.
    EXPECT_EQ(tokenOf(refresh(first)), second);
    EXPECT_EQ(codeWith(first), 200) << "it still serves requests";
    // Exactly one grace period after the refresh, the first token is out. The second has not been
    // replaced, so no grace is running for it.
    now += devserver::AccountStore::kTokenGraceMilliseconds;
    EXPECT_EQ(codeWith(first), 402) << "its grace is over";
    EXPECT_EQ(codeWith(second), 200) << "the app, which asked again, is still signed in";
    const std::string third = tokenOf(refresh(second));
    ASSERT_FALSE(third.empty());
    // The rule holds further down the chain as well, not just for the first token of a sign-in.
    EXPECT_EQ(tokenOf(refresh(second)), third);
    const std::string fourth = tokenOf(refresh(third));
    ASSERT_FALSE(fourth.empty());
    // No time has passed since the second token was replaced, so its grace is not over. It is
    // refused because its successor has been replaced in turn: only the newest token and the one
    // before it count.
    EXPECT_EQ(refresh(second)["code"], 402) << "replaced before the last refresh: gone";

    EXPECT_EQ(logout(fourth), 200);
    // The first two were dead already. The third was within its grace and the fourth in use, and
    // those are the two this sign-out ended.
    for (const auto& token : {first, second, third, fourth}) {
        EXPECT_EQ(codeWith(token), 402) << "every token of the sign-in ends";
    }
    EXPECT_EQ(codeWith(elsewhere), 200) << "another sign-in goes on";

    // Signing out with the replaced token ends its successor too.
    const std::string replaced = server_.issueToken("bob@example.com");
    const std::string newest = tokenOf(refresh(replaced));
    // The replaced token is still within its grace, so it can sign out, and the newer token it led
    // to must go with it.
    EXPECT_EQ(logout(replaced), 200);
    EXPECT_EQ(codeWith(newest), 402);
    server_.sandbox().setClockForTesting(nullptr);
}
