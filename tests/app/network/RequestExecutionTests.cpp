// What the completion receives, row by row, over real HTTP against scripted answers.
#include "app/account/UserManager.hpp"
#include "app/account/kyc/model/KycDataModel.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/CommonResponse.hpp"
#include "app/network/CommonResponseCode.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Thread.hpp"
#include "platform/net/HTTPTypes.hpp"
#include "platform/security/Keychain.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ServerTest.hpp"

#include <set>

namespace {

// Sends requests through the app's request layer to a scripted local server and checks what
// reaches the completion and what happens around it. A test scripts an answer for a method and
// path, calls apiRequest, and waits with waitFor until the completion has left its mark; only then
// are kind, code and message compared. Other tests look at the side effects: the sign-in state,
// the toasts on a displayed screen, the log lines, and the requests as the server received them.
// The user, the toasts, the main bundle and the language are process-wide, so tests set or clear
// them before relying on them.
struct Row {
    std::string name;
    std::int64_t n = 0;
    bool operator==(const Row&) const = default;
};
VORLIX_MAPPABLE(Row, name, n)

using Kind = APIModel<Row>::Kind;

// A snapshot taken inside the completion. The sign-in flag starts as true, so it turns false only
// if the completion ran and found the user signed out.
struct Received {
    bool called = false;
    APIModel<Row> model;
    std::int64_t code = 0;
    std::string msg;
    bool onMainThread = false;
    bool signedInAtCompletion = true;
};

class RequestExecutionTest : public ServerTest {
protected:
    // Scripts the answer, sends one card list request and blocks until its completion has run. The
    // script is set before sending, so the server has the answer ready when the request arrives.
    Received request(const Answer& answer)
    {
        server.script("GET", "/card/all/list", answer);
        Received got;
        API::cardList().apiRequest<Row>([&](const APIModel<Row>& model, std::int64_t code, const std::string& msg) {
            // Thread and sign-in state are read here, inside the completion, because either could
            // differ by the time request() returns. The model is copied, as the parameter is only
            // a reference.
            got = {true, model, code, msg, Thread::isMainThread(), UserManager::isLogin()};
        });
        // ASSERT_TRUE would not compile in a function that returns a value. After a timeout the
        // caller gets a Received with its default values, and the test is already marked as
        // failed.
        EXPECT_TRUE(waitFor([&] { return got.called; }));
        return got;
    }
};

TEST_F(RequestExecutionTest, CompletionTable)
{
    struct Case {
        const char* what;
        Answer answer;
        Kind kind;
        std::int64_t code;
        std::string msg;
        // Compared only for rows whose kind is list.
        std::size_t listSize = 0;
    };
    // For a success the kind follows the shape of "data": an array of objects, or an object whose
    // "list" is an array, gives a list, even when empty; another object gives a record; text,
    // numbers, arrays of numbers and absent data leave the envelope. A refusal gives json when it
    // carries an object, as in the 401 row, and nothing when it has no data. A 2xx answer without
    // a code counts as 200, while a non-2xx one without a code becomes a bad server response.
    const Case cases[] = {
        // Not an envelope at all: never a success, whatever the status.
        {"HTML error page", Answer::raw(502, "<html>bad gateway</html>"), Kind::bytes, NSURLErrorBadServerResponse, RS::net_Error()},
        {"empty body", Answer::raw(200, "", "application/json"), Kind::bytes, NSURLErrorBadServerResponse, RS::net_Error()},
        {"top-level array", Answer::raw(200, "[{\"name\":\"a\"}]", "application/json"), Kind::bytes, NSURLErrorBadServerResponse,
         RS::net_Error()},
        {"cut-off envelope", Answer::raw(200, R"({"code":200,"msg":"ok","da)", "application/json"), Kind::bytes,
         NSURLErrorBadServerResponse, RS::net_Error()},
        {"array of objects", Answer::envelope(200, "ok", R"([{"name":"a"},{"name":"b","n":2}])"), Kind::list, 200, "ok", 2},
        {"empty array", Answer::envelope(200, "ok", "[]"), Kind::list, 200, "ok", 0},
        {"empty list beside other keys", Answer::envelope(200, "", R"({"list":[],"x":1})"), Kind::list, 200, "", 0},
        {"list of objects", Answer::envelope(200, "", R"({"list":[{"name":"a"}],"total":1})"), Kind::list, 200, "", 1},
        {"null list", Answer::envelope(200, "", R"({"list":null,"name":"whole"})"), Kind::record, 200, ""},
        {"text data", Answer::envelope(200, "ok", R"("text")"), Kind::envelope, 200, "ok"},
        {"number data", Answer::envelope(200, "ok", "5"), Kind::envelope, 200, "ok"},
        {"array of numbers", Answer::envelope(200, "ok", "[1,2]"), Kind::envelope, 200, "ok"},
        {"no data", Answer::envelope(200, "ok"), Kind::envelope, 200, "ok"},
        {"no code", Answer::raw(200, R"({"msg":"m","data":{"name":"c"}})", "application/json"), Kind::record, 200, "m"},
        {"401 without message", Answer::envelope(401, "", R"({"field":"x"})"), Kind::json, 401, ""},
        {"612", Answer::envelope(612, "exists"), Kind::nothing, 612, "exists"},
        // Not the server's envelope: its status is no result code.
        {"non-2xx JSON without code", Answer::raw(503, R"({"msg":"x","data":{"name":"c"}})", "application/json"),
         Kind::nothing, NSURLErrorBadServerResponse, RS::net_Error()},
        {"non-2xx JSON with the server's code", Answer::raw(503, R"({"code":612,"msg":"exists"})", "application/json"),
         Kind::nothing, 612, "exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Received got = request(c.answer);
        EXPECT_TRUE(got.onMainThread);
        EXPECT_EQ(got.model.kind(), c.kind);
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(got.msg, c.msg);
        // asList() is dereferenced, so it is read only where a list is expected.
        if (c.kind == Kind::list) {
            EXPECT_EQ(got.model.asList()->size(), c.listSize);
        }
    }

    // The Received returned by request() is a temporary that lives until the end of the full
    // expression, long enough to read through the pointer that asRecord() gives.
    EXPECT_EQ(request(Answer::envelope(200, "", R"({"list":null,"name":"whole"})")).model.asRecord()->name, "whole");
    // "<html/>" is 7 characters, so the body was handed over whole and unchanged.
    EXPECT_EQ(request(Answer::raw(502, "<html/>")).model.asBytes()->size(), 7u);
    // asString() yields a pointer, so [0] is the entire string it points to, not its first
    // character.
    EXPECT_EQ(request(Answer::envelope(401, "", R"({"field":"x"})")).model.asJSON()->find("field")->asString()[0],
              "x");
}

TEST_F(RequestExecutionTest, TheEnvelopeTypeAlwaysGetsTheEnvelope)
{
    // For Row this object would be mapped to a record; asking for CommonResponse must deliver the
    // envelope with its data untouched.
    server.script("GET", "/card/all/list", Answer::envelope(200, "ok", R"({"name":"a"})"));
    const CommonResponse* envelope = nullptr;
    APIModel<CommonResponse> kept;
    API::cardList().apiRequest<CommonResponse>([&](const APIModel<CommonResponse>& model, std::int64_t, const std::string&) {
        // The copy comes first and the pointer is taken from the copy: a pointer into the
        // parameter could dangle once the completion has returned.
        kept = model;
        envelope = kept.asEnvelope();
    });
    // The pointer doubles as the signal. A model of another kind would leave it null and end in a
    // timeout here, before the dereference below.
    ASSERT_TRUE(waitFor([&] { return envelope != nullptr; }));
    EXPECT_EQ(envelope->data->find("name")->asString()[0], "a");
}

// A keychain that keeps nothing (a data folder that cannot be written) still gives the requests
// of one run one install identifier, which the server accepts: it refuses device facts whose
// "deviceId" and "aliasId" differ.
TEST_F(RequestExecutionTest, AKeychainThatKeepsNothingStillSendsOneIdentifier)
{
    // Switched on before the first request, so no identifier can be stored between the two
    // requests and then read back.
    Keychain::setRefusesWritesForTesting(true);
    std::vector<std::int64_t> codes;
    for (std::size_t sent = 1; sent <= 2; ++sent) {
        API::start().apiRequest<CommonResponse>(
            [&](const APIModel<CommonResponse>&, std::int64_t code, const std::string&) { codes.push_back(code); });
        // The second request starts only after the first has completed, so codes[i] belongs to
        // received[i].
        ASSERT_TRUE(waitFor([&] { return codes.size() == sent; }));
    }
    const auto received = requestsTo("/front/common/start");
    ASSERT_EQ(received.size(), 2u);
    // Two requests with two identifiers each make four insertions; a set drops equal values, so
    // one element left means that all four were the same.
    std::set<std::string> identifiers;
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_TRUE(Common::isSuccess(codes[i])) << codes[i];
        EXPECT_EQ(received[i].problems, std::vector<std::string>{});
        const auto facts = Json::parse(received[i].header("GeneralParam").value_or(""));
        // find() may give nothing, so both keys are checked before they are dereferenced below.
        ASSERT_TRUE(facts && facts->find("deviceId") && facts->find("aliasId"));
        identifiers.insert(*facts->find("deviceId")->asString());
        identifiers.insert(*facts->find("aliasId")->asString());
    }
    EXPECT_EQ(identifiers.size(), 1u);
}

TEST_F(RequestExecutionTest, InvalidTokenSignsOutBeforeTheCompletion)
{
    UserManager::manager().update(server.issueToken("a@x.com"));
    // The user is filled in some time after update(). Without this wait the 402 could arrive while
    // the sign-in is still under way.
    ASSERT_TRUE(waitFor([&] { return UserManager::manager().user().has_value(); }));

    Received got = request(Answer::envelope(402, "Token invalid"));
    // The flag was read inside the completion, so false proves the order: first signed out, then
    // told.
    EXPECT_FALSE(got.signedInAtCompletion);
    EXPECT_EQ(got.model.kind(), Kind::nothing);
    EXPECT_EQ(got.code, 402);
    EXPECT_EQ(got.msg, "Token invalid");
}

// A gateway's or a proxy's 402 ("payment required") is not the server's invalid-token code.
TEST_F(RequestExecutionTest, A402WithoutTheServersCodeKeepsTheUserSignedIn)
{
    UserManager::manager().update(server.issueToken("a@x.com"));
    ASSERT_TRUE(waitFor([&] { return UserManager::manager().user().has_value(); }));
    Bundle::setMain(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources")); // the app's texts

    // Starts after the sign-in, so the lines belong to the request that follows.
    ConsoleLogCapture log;
    // Both the HTTP status and the "status" field say 402, yet neither is a result code; only
    // "code" in the envelope counts as one.
    Received got = request(Answer::raw(402, R"({"msg":"payment required","status":402})", "application/json"));
    EXPECT_TRUE(got.signedInAtCompletion);
    // Asked again after the completion, to catch a sign-out that came later than it.
    EXPECT_TRUE(UserManager::isLogin());
    EXPECT_EQ(got.model.kind(), Kind::nothing);
    EXPECT_EQ(got.code, NSURLErrorBadServerResponse);
    EXPECT_EQ(got.msg, "Network error, please tray again later");
    const auto lines = log.messages();
    EXPECT_NE(std::find(lines.begin(), lines.end(), R"(❤️ [["[ ERROR ] --------", "HTTP 402 without a result code"]])"),
              lines.end())
        << testing::PrintToString(lines);

    // The server's own 402, whatever the HTTP status, still signs out.
    EXPECT_FALSE(request(Answer::raw(402, R"({"code":402,"msg":"Token invalid"})", "application/json")).signedInAtCompletion);
}

TEST_F(RequestExecutionTest, NoAnswerTakesTheFailurePathWithoutLogLines)
{
    // With nobody listening the request fails in the transport, and no envelope exists to take a
    // code or message from.
    server.stop();
    ConsoleLogCapture log;
    Received got;
    API::cardList().apiRequest<Row>([&](const APIModel<Row>& model, std::int64_t code, const std::string& msg) {
        // The sign-in state is not under test here, so a constant fills that field.
        got = {true, model, code, msg, Thread::isMainThread(), true};
    });
    ASSERT_TRUE(waitFor([&] { return got.called; }));
    EXPECT_EQ(got.model.kind(), Kind::nothing);
    // Transport failures carry negative codes, which keeps them apart from the positive result
    // codes of the server.
    EXPECT_LT(got.code, 0);
    EXPECT_FALSE(got.msg.empty());
    // The parameter line of the build, then the transport's own sentence as an error line.
    ASSERT_EQ(log.lines().size(), 2u) << testing::PrintToString(log.messages());
    EXPECT_EQ(log.lines()[1].first, LogLevel::error);
    // The completion's message is the same sentence that was logged, so it is looked for inside
    // the longer log line.
    EXPECT_NE(log.messages()[1].find(got.msg), std::string::npos) << log.messages()[1];
}

// The transport's sentence is English whatever the app's language: a person reads the app's own
// network-error text in the app's language instead.
TEST_F(RequestExecutionTest, NoAnswerIsToldInTheAppsLanguage)
{
    Bundle::setMain(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
    server.stop();
    const std::pair<const char*, const char*> languages[] = {
        {"en", "Network error, please tray again later"},
        {"zh-Hans", "网络错误，请稍后重试"},
    };
    for (const auto& [language, text] : languages) {
        SCOPED_TRACE(language);
        // Set before the request and the text lookups; the failure itself is the same in both
        // rounds.
        Localized::manager().setLanguage(language);
        // The scripted envelope is not delivered, because the server is stopped; request() merely
        // needs one to script.
        const Received got = request(Answer::envelope(200, "ok"));
        ASSERT_LT(got.code, 0);
        // Both helpers must replace the transport's sentence with the app's own text for a
        // negative code.
        EXPECT_EQ(Common::noAnswerToastText(got.code, got.msg), text);
        EXPECT_EQ(Common::refusalText(got.code, got.msg), text);
    }
    EXPECT_EQ(Common::refusalText(NSURLErrorCancelled, "cancelled"), std::nullopt) << "the app asked for it";
}

TEST_F(RequestExecutionTest, ALoggedPostShowsWhatWasSentWithSecretsHidden)
{
    // The data is a bare string, the place where a successful sign-in would return its token, so
    // the test can see whether it leaks into the log.
    server.script("PUT", "/user/auth/login", Answer::envelope(630, "bad code", R"("t-1")"));
    ConsoleLogCapture log;
    bool done = false;
    API::login("a@x.com", "hunter2").apiRequest<NoModel>([&](const auto&, std::int64_t, const std::string&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));

    auto lines = log.messages();
    auto sent = requestsTo("/user/auth/login").at(0);
    // Seven lines: parameters, URL, path, the parameters again, the "data" parameter, the result
    // and the error. An ASSERT, since the fixed indexes below would run past the end of a shorter
    // log.
    ASSERT_EQ(lines.size(), 7u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], R"(💚 ["[ PARA ] --------", ["email": "a@x.com", "password": "***"]])");
    EXPECT_EQ(lines[1], "💚 [[\"[ URL  ] --------\", \"" + server.baseURL() + "\"]]");
    EXPECT_EQ(lines[2], R"(💚 [["[ PATH ] --------", "/user/auth/login"]])");
    EXPECT_EQ(lines[3], lines[0]);
    // Only the beginning is compared; the value that follows "data" is left open.
    EXPECT_EQ(lines[4].rfind(R"(💚 ["[ PARA ] --------", ["data": ")", 0), 0u) << lines[4];
    // The answer of a sign-in carries the token as its data: hidden whole.
    EXPECT_EQ(lines[5], R"(💚 ["[ RESULT ] --------", ["code": 630, "msg": "bad code", "data": "***"]])");
    EXPECT_EQ(lines[6], R"(❤️ [["[ ERROR ] --------", "bad code"]])");
    EXPECT_EQ(sent.plainText, "email=a@x.com&password=hunter2"); // the server gets the real values

    // Reset before the second request, or the waitFor below would return at once.
    done = false;
    server.script("PUT", "/user/auth/login", Answer::envelope(200, "ok"));
    // A capture of its own, so that the seven lines of the first request are not counted.
    ConsoleLogCapture quiet;
    API::login("a@x.com", "pw").apiRequest<NoModel>([&](const auto&, std::int64_t, const std::string&) { done = true; },
                                                    /*enableLog*/ false);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(quiet.messages().size(), 5u); // no RESULT line, and no ERROR line for 200
}

// The identity document number is as secret as the SMS code beside it: the log hides both.
TEST_F(RequestExecutionTest, TheIdentitySubmissionLogsNeitherTheDocumentNumberNorTheCode)
{
    ConsoleLogCapture log;
    bool done = false;
    // Only three fields are given and the rest keep their defaults. The parameter names differ
    // from the field names: code goes out as verificationCode, idTypeKey as documentType and
    // idNumber as documentNo.
    API::kycSubmit(KycDataModel{.code = "123456", .idTypeKey = "PASSPORT", .idNumber = "P7654321"})
        .apiRequest<CommonResponse>([&](const auto&, std::int64_t, const std::string&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    const auto lines = log.messages();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(R"("documentNo": "***")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(R"("verificationCode": "***")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(R"("documentType": "PASSPORT")"), std::string::npos) << lines[0];
    // The parameters are logged more than once on the way out, so each captured line is searched,
    // not just the first.
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("P7654321"), std::string::npos) << line;
    }
    EXPECT_EQ(requestsTo("/user/info/update/identity/audit").at(0).field("documentNo"), "P7654321")
        << "the server gets the real number";
}

// A screen on display: a navigation stack in the key window; its top screen is returned.
struct ScreenOnDisplay {
    std::shared_ptr<UIWindow> window = make<UIWindow>();
    std::shared_ptr<UIViewController> top = make<UIViewController>();

    ScreenOnDisplay()
    {
        // The stack needs a root of its own, so that top is a pushed screen and becomes the one on
        // display.
        window->setRootViewController(make<UINavigationController>(make<UIViewController>()));
        window->makeKeyAndVisible();
        // The cast is valid because the root controller was set to a navigation controller just
        // above. The push is not animated, and the run loop is then drained, so top is in place
        // when the constructor returns.
        std::static_pointer_cast<UINavigationController>(window->rootViewController())->pushViewController(top, false);
        RunLoop::main().runUntilIdle();
    }
    // The texts of the toasts shown on the top screen's view.
    std::vector<std::string> toasts() const
    {
        std::vector<std::string> texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            // A toast holds its view weakly, hence lock(). Comparing the pointers leaves out
            // toasts shown on other views.
            if (toast.view.lock() == top->viewIfLoaded()) {
                texts.push_back(toast.text);
            }
        }
        return texts;
    }
};

TEST_F(RequestExecutionTest, ErrorMessagesOfFourCodesAreToastedOnTheScreenOnDisplay)
{
    // Must exist before the first request: with no screen on display there is nothing to show a
    // toast on.
    ScreenOnDisplay screen;
    struct Case {
        const char* what;
        Answer answer;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {"401 with a message", Answer::envelope(401, "bad"), {"bad"}},
        {"401 without one", Answer::envelope(401, ""), {}},
        {"500 with a message", Answer::envelope(500, "down"), {"down"}},
        {"612 is left to the caller", Answer::envelope(612, "exists"), {}},
        {"402 signs out without a toast", Answer::envelope(402, "expired"), {}},
        // Only a code the server put in the envelope shows its message.
        {"HTTP 401 with a msg but no code", Answer::raw(401, R"({"msg":"gateway says no"})", "application/json"), {}},
        {"HTTP 405 with a msg but no code", Answer::raw(405, R"({"msg":"method"})", "application/json"), {}},
        {"HTTP 500 with a msg but no code", Answer::raw(500, R"({"msg":"proxy down"})", "application/json"), {}},
        {"HTTP 500 with the server's 500", Answer::raw(500, R"({"code":500,"msg":"down"})", "application/json"), {"down"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both clean-up steps run before each row, so that a row sees only its own toast and not
        // that of the row before.
        ToastCenter::shared().hideAllToasts(screen.top->view());
        ToastCenter::shared().clearRecords();
        // An empty list is a valid outcome, as for 612, so it cannot mean "not called yet". The
        // "-" entry does, and the wait below ends when it is gone.
        std::vector<std::string> shownAtCompletion{"-"};
        server.script("GET", "/card/all/list", c.answer);
        API::cardList().apiRequest<Row>([&](const APIModel<Row>&, std::int64_t, const std::string&) {
            shownAtCompletion = screen.toasts();
        });
        ASSERT_TRUE(waitFor([&] { return shownAtCompletion != std::vector<std::string>{"-"}; }));
        EXPECT_EQ(shownAtCompletion, c.toasts); // the toast is up before the completion runs
    }
}

TEST_F(RequestExecutionTest, ErrorToastRuleByCodeMessageAndScreen)
{
    struct Case {
        std::int64_t code;
        std::optional<std::string> msg;
        bool toast;
    };
    // A toast needs one of the codes 401, 402, 405 and 500 together with a message that is neither
    // absent nor empty. 402 belongs to this rule, although a whole request answered with 402 shows
    // no toast in the test above.
    const Case cases[] = {
        {401, "x", true},  {402, "x", true},   {405, "x", true},          {500, "x", true},
        {401, "", false},  {500, std::nullopt, false}, {612, "x", false}, {-1001, "timed out", false},
        {200, "x", false}, {605, "x", false}, // the screen tells a password wait
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Common::errorToastText(c.code, c.msg).has_value(), c.toast) << c.code;
        Common::handleErrorCode(c.code, c.msg); // no screen on display: nothing to show it on
    }
    // Checked before a screen is built, since the second loop does produce toasts.
    EXPECT_TRUE(ToastCenter::shared().toasts().empty());

    ScreenOnDisplay screen;
    for (const auto& c : cases) {
        ToastCenter::shared().hideAllToasts(screen.top->view());
        ToastCenter::shared().clearRecords();
        Common::handleErrorCode(c.code, c.msg);
        // The message is dereferenced only in rows that expect a toast, and those all have one.
        EXPECT_EQ(screen.toasts(), c.toast ? std::vector<std::string>{*c.msg} : std::vector<std::string>{}) << c.code;
    }

    // These pin the result-code table: its size, its last entry and a few members. Adding a code
    // changes the count, and a code added at the end changes the last entry too. 404 is not in the
    // table, so it maps to no value.
    EXPECT_EQ(allCases<CommonResponseCode>().size(), 29u);
    EXPECT_EQ(fromRaw<CommonResponseCode>(std::int64_t{605}), CommonResponseCode::pwdTriesLimit);
    EXPECT_EQ(rawValue(allCases<CommonResponseCode>().back()), 1502);
    EXPECT_EQ(fromRaw<CommonResponseCode>(std::int64_t{404}), std::nullopt);
    EXPECT_EQ(fromRaw<CommonResponseCode>(std::int64_t{612}), CommonResponseCode::idCardExist);
    EXPECT_TRUE(Common::isSuccess(200));
    EXPECT_FALSE(Common::isSuccess(0));
}

// Every failure is told exactly once, whatever the code of the result-code table, with or
// without a message, signed in or not: by the request layer, or else by the screen that asked,
// as screens do (Common::refusalText). Before, a 402 on a screen reached while signed out, and
// every code the request layer leaves to the caller without a message, ended in silence.
TEST_F(RequestExecutionTest, EveryFailureIsToldExactlyOnce)
{
    Bundle::setMain(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
    ScreenOnDisplay screen;
    // Signed out comes first, while no user is there yet; the second round signs in where needed.
    for (const bool signedIn : {false, true}) {
        for (const auto kind : allCases<CommonResponseCode>()) {
            const std::int64_t code = rawValue(kind);
            if (Common::isSuccess(code)) {
                continue;
            }
            // Each code is tried with a message of its own and with an empty one, since an empty
            // message is not toasted by the request layer.
            for (const std::string& msg : {"refused " + std::to_string(code), std::string()}) {
                SCOPED_TRACE(std::to_string(code) + " \"" + msg + "\"" + (signedIn ? " signed in" : " signed out"));
                // A 402 signs the user out, so the row after it must sign in again to be a
                // signed-in case. The other rows keep the user they have.
                if (signedIn && !UserManager::isLogin()) {
                    UserManager::manager().update(server.issueToken("a@x.com"));
                    ASSERT_TRUE(waitFor([&] { return UserManager::manager().user().has_value(); }));
                }
                ToastCenter::shared().hideAllToasts(screen.top->view());
                ToastCenter::shared().clearRecords();
                server.script("GET", "/card/all/list", Answer::envelope(code, msg));
                bool done = false;
                API::cardList().apiRequest<Row>([&](const APIModel<Row>&, std::int64_t got, const std::string& text) {
                    // Plays the part of the screen that asked. refusalText must give no text when
                    // the request layer has already told the failure, or two toasts would be up.
                    showToast(screen.top->view(), Common::refusalText(got, text));
                    done = true;
                });
                ASSERT_TRUE(waitFor([&] { return done; }));
                // The exact one-element list catches silence (no element) and double telling
                // (two). For example, 500 with "refused 500" is toasted by the request layer,
                // while 612 with the same kind of message is left to the completion; with an empty
                // message the general network text is expected.
                EXPECT_EQ(screen.toasts(), std::vector<std::string>{msg.empty() ? RS::net_Error() : msg});
            }
        }
    }
}
} // namespace
