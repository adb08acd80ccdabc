// The page bridge, with the scripted engine playing pages opened through the link router: what
// every message does, what only the app's own frames hear, and that replies arrive whole.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/login/LoginViewController.hpp"
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "app/shell/web/CommonBridge.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "app/tools/runinfo/DeviceInfo.hpp"
#include "platform/device/PHPhotoLibrary.hpp"
#include "platform/device/UIActivityViewController.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/security/Base64.hpp"
#include "platform/ui/components/ImageBrowserController.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controls/UIPageControl.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "protocol/DESEncryptor.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// One page call the bridge made: the function and its argument, decoded from its literal.
struct Call {
    std::string function;
    // Empty for a call with nothing between its brackets, which is not the same as a call with an
    // empty string.
    std::optional<std::string> argument;
    bool operator==(const Call&) const = default;
};

// Used when an expectation fails, to print the calls. A call without an argument and one with an
// empty string look alike here, though they compare as different.
std::ostream& operator<<(std::ostream& out, const Call& call)
{
    return out << call.function << "(" << call.argument.value_or("") << ")";
}

// Puts a browser screen on a real navigation stack and plays the page's side through a scripted
// engine. A test opens a page with open, openOwnPage or openTextPage, sends it messages with post,
// and reads the answers with calls, which decodes the scripts the bridge had the page run. The
// engine keeps all scripts of a page, so tests either compare counts before and after or open a
// new page to start from none. The browser member follows the page opened last, and home stays at
// the bottom of the stack.
class BridgeTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Pictures a page names are recorded, never fetched: nothing leaves the machine.
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
        // The home screen gives the stack a root, so a page that closes itself has something to
        // return to.
        home = make<BaseViewController>();
        stack = make<BaseNavigationViewController>(home);
        window->setRootViewController(stack);
        drain();
    }

    // Opens the address through the link router, as a push, a route link or a page would.
    std::shared_ptr<ScriptedWebEngine> open(const std::string& address)
    {
        Router::router(address);
        drain();
        // The page is taken from the top of the stack after the drain. If the router pushed no
        // browser, the cast gives null, the expectation names the address, and the caller gets no
        // engine.
        browser = std::dynamic_pointer_cast<WebViewController>(stack->topViewController());
        EXPECT_TRUE(browser) << address;
        return browser ? ScriptedWebEngine::of(*browser->webview()) : nullptr;
    }
    // What the bridge wrote to the app's log since it held `lines` messages (requests finishing
    // meanwhile log lines of their own).
    std::vector<std::string> bridgeLinesSince(std::size_t lines) const
    {
        const auto messages = appLog.messages();
        std::vector<std::string> said;
        for (std::size_t i = lines; i < messages.size(); ++i) {
            // Only lines with the bridge's own prefix are kept, so a count of one stays exact
            // while other parts of the app write to the same log.
            if (messages[i].find("bridge: ") != std::string::npos) {
                said.push_back(messages[i]);
            }
        }
        return said;
    }
    // One of the app's own pages (the peer is the configured base address).
    std::shared_ptr<ScriptedWebEngine> openOwnPage() { return open(server.baseURL() + "/mobile_web/activity.html"); }
    // A page made from an HTML text, as the scanner makes for a code that is no address.
    std::shared_ptr<ScriptedWebEngine> openTextPage()
    {
        // The text goes straight into the screen and onto the stack, since there is no address for
        // the router to open.
        browser = make<WebViewController>(std::string("<p>scanned</p>"), "");
        stack->pushViewController(browser, false);
        drain();
        return ScriptedWebEngine::of(*browser->webview());
    }

    static bool post(ScriptedWebEngine& page, const std::string& name, const std::string& body,
                     const std::optional<WKFrameInfo>& frame = std::nullopt)
    {
        auto json = Json::parse(body);
        EXPECT_TRUE(json) << body;
        // Without a frame the engine picks the sender itself. With one, the message comes from
        // that frame, which lets a foreign frame speak inside an own page. A body that doesn't
        // parse has already failed the expectation and is sent as an empty value.
        bool handled = frame ? page.postMessage(name, json.value_or(Json()), *frame)
                             : page.postMessage(name, json.value_or(Json()));
        // Replies and screens caused by the message are there once this returns, so callers can
        // look at them at once.
        drain();
        return handled;
    }

    // The bridge's page calls so far ("name(literal)" split and the literal decoded).
    static std::vector<Call> calls(const ScriptedWebEngine& page)
    {
        std::vector<Call> found;
        for (const auto& script : page.evaluatedScripts()) {
            // These two scripts are not replies to a message, so they are left out of the counts.
            if (script == "navigator.userAgent" || script.starts_with("onLoginChanged(")) {
                continue;
            }
            auto open = script.find('(');
            EXPECT_TRUE(open != std::string::npos && script.ends_with(")")) << script;
            if (open == std::string::npos) {
                continue;
            }
            Call call{script.substr(0, open), std::nullopt};
            // The text between the first bracket and the last one. For cb("LIGHT") the bracket is
            // at 2 and the length is 11, so 11 - 2 - 2 = 7 characters are taken, the quotation
            // marks included.
            auto literal = script.substr(open + 1, script.size() - open - 2);
            if (!literal.empty()) {
                auto value = Json::parse(literal);
                // The argument must be exactly one string literal. Anything else is replaced by a
                // marked text, so a reply pasted in raw fails the comparison and shows itself in
                // the message.
                call.argument = value && value->asString() ? *value->asString() : "<not a literal: " + literal + ">";
            }
            found.push_back(call);
        }
        return found;
    }
    // The argument of the only page call so far, read as JSON.
    static Json objectReply(const ScriptedWebEngine& page)
    {
        auto made = calls(page);
        EXPECT_EQ(made.size(), 1u);
        // The expectation above doesn't stop this function, so it leaves here before reading a
        // call that isn't there.
        if (made.size() != 1 || !made[0].argument) {
            return Json();
        }
        // This is the second decoding: calls() undid the script literal, and the string inside it
        // is now read as JSON. Text that isn't JSON becomes a plain string, which has no fields to
        // find.
        return Json::parse(*made[0].argument).value_or(Json("<not JSON>"));
    }

    // Signs in as the account and waits for its user record.
    std::string signIn(const std::string& email = "ann@example.com")
    {
        auto token = server.issueToken(email);
        UserManager::manager().update(token);
        // The token is set at once but the user record comes later from the server, so the wait
        // keeps tests from asking for a user who is not there yet.
        EXPECT_TRUE(waitFor([] { return UserManager::manager().user().has_value(); }));
        drain();
        return token;
    }

    std::shared_ptr<UIViewController> presented() const { return stack->presentedViewController(); }
    void dismissPresented()
    {
        // Does nothing when no screen is up, so it can be called after a message that may or may
        // not have presented one.
        if (presented()) {
            stack->dismiss(false);
            drain();
        }
    }
    bool loadingOn(const std::shared_ptr<UIView>& view) const
    {
        return ToastCenter::shared().toastActivityView(*view) != nullptr;
    }

    std::shared_ptr<BaseViewController> home;
    std::shared_ptr<BaseNavigationViewController> stack;
    std::shared_ptr<WebViewController> browser;
};

// ---- the catalogue ----

TEST_F(BridgeTest, EveryMessageOfTheCatalogueWithACallback)
{
    auto page = openOwnPage();
    ASSERT_TRUE(page);
    // The expected header is built from the same device information the app reads, so the row
    // doesn't depend on the machine the test runs on.
    const std::string header = toJSONValue(DeviceInfo::sharedInfo().info()).dump();
    struct Row {
        const char* name;
        std::vector<Call> replies; // objects compared as JSON
    };
    // Nobody is signed in, so the user and token rows expect a call without an argument. The order
    // matters at the end: "close" takes the page off the stack, and no message could be tried on
    // it afterwards.
    const Row rows[] = {
        {"getToken", {{"cb", std::nullopt}}},
        {"getUserInfo", {{"cb", std::nullopt}}},
        {"openPage", {}},
        {"showLoading", {}},
        {"showLoadingDialog", {}},
        {"showDialog", {}},
        {"showImages", {}},
        {"generalHeader", {{"cb", header}}},
        {"getGeneralUserAndDeviceInfo", {{"cb", R"({"token":"","header":)" + header + "}"}}},
        {"toast", {}},
        {"getTheme", {{"cb", "LIGHT"}}},
        {"analyseEvent", {}},
        {"rechargeEvent", {}},
        {"showShareDialog", {}},
        {"userInfo", {{"cb", std::nullopt}}},
        {"getPhoto", {}},
        {"showShareMenu", {}},
        {"getAppName", {{"cb", "Vorlix"}}},
        {"isShowTrade", {}},
        {"enablBackAndForward", {}},
        {"encryptParams", {}}, // no "params": not even a reply
        {"encryptParamsWithJson", {}},
        {"openTradeAccount", {}},
        {"saveImage", {}},
        {"pending", {}},
        {"buy", {}},
        {"sell", {}},
        {"getThemeColor", {{"cb", R"({"increaseColor":"#00B18D","decreaseColor":"#DB3E5C"})"}}},
        {"close", {}},
    };
    std::vector<std::string> covered;
    // The messages carry nothing but a callback, so the rows also show what happens when the other
    // fields are missing.
    for (const auto& row : rows) {
        auto before = static_cast<std::ptrdiff_t>(calls(*page).size());
        EXPECT_TRUE(post(*page, row.name, R"({"callback":"cb"})")) << row.name;
        std::vector<Call> made = calls(*page);
        // The page keeps the calls of all rows, so those made before this message are cut off and
        // only its own replies are compared.
        made.erase(made.begin(), made.begin() + before);
        ASSERT_EQ(made.size(), row.replies.size()) << row.name;
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].function, row.replies[i].function) << row.name;
            auto asJson = row.replies[i].argument ? Json::parse(*row.replies[i].argument) : std::nullopt;
            // Replies that are objects are compared after parsing, so spacing plays no part. Plain
            // words such as LIGHT don't parse as JSON and are compared as text.
            if (asJson && asJson->isObject()) {
                EXPECT_EQ(Json::parse(made[i].argument.value_or("")), asJson) << row.name;
            } else {
                EXPECT_EQ(made[i].argument, row.replies[i].argument) << row.name;
            }
        }
        // Some messages put up a dialog or a sheet, which would still be on display when the next
        // row is sent.
        dismissPresented();
        covered.emplace_back(row.name);
    }
    std::vector<std::string> all;
    for (auto name : allCases<CommonBridge>()) {
        all.emplace_back(rawValue(name));
    }
    std::sort(covered.begin(), covered.end());
    std::sort(all.begin(), all.end());
    // The rows are held against the bridge's own list of names. A message added there without a
    // row here fails, and so does a row for a name that is gone.
    EXPECT_EQ(covered, all);
    // "close" took the page off the stack; nothing else moved.
    EXPECT_EQ(stack->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{home}));
}

TEST_F(BridgeTest, NamesOutsideTheCatalogueAreNotTheBridges)
{
    auto page = openOwnPage();
    ASSERT_TRUE(page);
    // The handler is called directly, with a frame at the app's own address and a valid callback,
    // so the name is the only thing that can make it refuse.
    auto handler = make<WebViewMessageHandler>(browser->webview(), browser, browser);
    // Names must match exactly: a different case, a trailing space or an empty name is no match.
    for (const char* name : {"nope", "GetToken", "gettoken", "getToken ", ""}) {
        EXPECT_FALSE(handler->handle(WKScriptMessage{name, *Json::parse(R"({"callback":"cb"})"), browser->webview(),
                                                     ScriptedWebEngine::frameAt(server.baseURL(), true), {}}))
            << name;
    }
    EXPECT_TRUE(calls(*page).empty());
}

// ---- what only the app's own frames hear ----

TEST_F(BridgeTest, SensitiveMessagesAnswerOnlyTheAppsOwnFrames)
{
    // The user is signed in first, because the replies of a signed-out app would have no argument
    // to check and the log no token to look for.
    const auto token = signIn();
    const char* sensitive[] = {"getToken", "getUserInfo", "userInfo", "generalHeader", "getGeneralUserAndDeviceInfo",
                               "encryptParams", "encryptParamsWithJson"};
    // One body serves all the names. The two enciphering messages need "params", and the other
    // messages are sent it too.
    const std::string body = R"({"callback":"cb","params":{"a":"1"}})";

    auto own = openOwnPage();
    ASSERT_TRUE(own);
    for (const char* name : sensitive) {
        EXPECT_TRUE(post(*own, name, body)) << name;
    }
    auto answered = calls(*own);
    // One reply for one message, and the loop below checks that none of them came without content.
    ASSERT_EQ(answered.size(), std::size(sensitive));
    for (const auto& call : answered) {
        EXPECT_TRUE(call.argument && !call.argument->empty());
    }

    // A third party's frame inside the app's page, a foreign page, a page from an HTML text (a
    // page hidden under another hears nothing at all, so each is asked while on top).
    auto refused = [&](ScriptedWebEngine& page, const std::optional<WKFrameInfo>& frame, const std::string& host) {
        auto before = calls(page).size();
        for (const char* name : sensitive) {
            auto lines = appLog.messages().size();
            // A refused message still counts as handled. The refusal shows in the missing reply
            // and in the log.
            EXPECT_TRUE(post(page, name, body, frame)) << name;
            auto said = bridgeLinesSince(lines);
            // Exactly one line is written for a refusal. It names the message and the host that
            // asked, and must not contain the token.
            ASSERT_EQ(said.size(), 1u) << name;
            EXPECT_NE(said.back().find(name), std::string::npos) << said.back();
            EXPECT_NE(said.back().find(host), std::string::npos) << said.back();
            EXPECT_EQ(said.back().find(token), std::string::npos);
        }
        EXPECT_EQ(calls(page).size(), before) << host;
    };
    // The frame differs from the page around it here, so the answer has to depend on the sender's
    // frame and not on the page's address.
    refused(*own, ScriptedWebEngine::frameAt("https://ads.example/frame.html"), "ads.example");
    EXPECT_EQ(calls(*own).size(), std::size(sensitive));
    auto foreign = open("https://elsewhere.example/offer");
    ASSERT_TRUE(foreign);
    refused(*foreign, std::nullopt, "elsewhere.example");
    auto text = openTextPage();
    // A page made from text has no address, and the log says so in place of a host.
    refused(*text, std::nullopt, "no origin");
    EXPECT_TRUE(calls(*foreign).empty());

    // Harmless questions are answered for every page.
    post(*text, "getTheme", R"({"callback":"cb"})");
    EXPECT_EQ(calls(*text), (std::vector<Call>{{"cb", "LIGHT"}}));
}

TEST_F(BridgeTest, TheSignedInUserAndDeviceAsTheAppsPagesReadThem)
{
    auto page = openOwnPage();
    ASSERT_TRUE(page);
    // Signed in, the record still on its way: no argument.
    UserManager::manager().update(server.issueToken("ann@example.com"));
    post(*page, "getUserInfo", R"({"callback":"cb"})");
    EXPECT_EQ(calls(*page), (std::vector<Call>{{"cb", std::nullopt}}));

    ASSERT_TRUE(waitFor([] { return UserManager::manager().user().has_value(); }));
    // A newly opened page has its own engine with no calls yet, so the three replies below can be
    // read by position.
    page = openOwnPage();
    const auto& token = UserManager::manager().token();
    post(*page, "getToken", R"({"callback":"cb"})");
    post(*page, "userInfo", R"({"callback":"app.onUser"})");
    post(*page, "getGeneralUserAndDeviceInfo", R"({"callback":"cb"})");
    auto made = calls(*page);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0], (Call{"cb", token}));

    EXPECT_EQ(made[1].function, "app.onUser");
    auto user = Json::parse(made[1].argument.value_or(""));
    ASSERT_TRUE(user && user->isObject()) << made[1];
    // The exact number of fields is checked, so a field added to what pages are told about the
    // user is noticed here.
    EXPECT_EQ(user->size(), 10u);
    EXPECT_EQ(*user->find("email"), Json("ann@example.com"));
    // The id has to arrive as a whole number, not as text, before its value is compared.
    ASSERT_TRUE(user->find("id") && user->find("id")->asInt64());
    EXPECT_EQ(*user->find("id")->asInt64(), UserManager::manager().user()->id);

    auto both = Json::parse(made[2].argument.value_or(""));
    ASSERT_TRUE(both && both->find("token") && both->find("header"));
    // This reply joins the two others: the same token as getToken, next to the full device header.
    EXPECT_EQ(*both->find("token"), Json(token));
    EXPECT_EQ(both->find("header")->size(), 18u);
    EXPECT_EQ(*both->find("header"), toJSONValue(DeviceInfo::sharedInfo().info()));
}

TEST_F(BridgeTest, EncipheredParametersDecipherToThePagesText)
{
    auto page = openOwnPage();
    ASSERT_TRUE(page);
    // The values cover a slash, a space, a number with a trailing zero, null, a list and an
    // object, which are the places where the two text forms differ.
    const std::string params = R"({"z":"a b/c","amount":10.50,"on":true,"none":null,"list":[1,"/"],"obj":{"k":"v"}})";
    struct Case {
        const char* name;
        std::string plain;
    };
    // The same parameters in two forms. As joined pairs, null leaves an empty value and the
    // top-level slash stays plain. As JSON, null is kept and that slash is escaped. In both, 10.50
    // keeps its last zero.
    const Case cases[] = {
        {"encryptParams", R"(z=a b/c&amount=10.50&on=true&none=&list=[1,"\/"]&obj={"k":"v"})"},
        {"encryptParamsWithJson", R"({"z":"a b\/c","amount":10.50,"on":true,"none":null,"list":[1,"\/"],"obj":{"k":"v"}})"},
    };
    for (const auto& c : cases) {
        auto before = calls(*page).size();
        post(*page, c.name, R"({"callback":"cb","params":)" + params + "}");
        auto made = calls(*page);
        ASSERT_EQ(made.size(), before + 1) << c.name;
        auto reply = Json::parse(made.back().argument.value_or(""));
        ASSERT_TRUE(reply && reply->find("data") && reply->find("stamp")) << made.back();
        // The reply carries the enciphered data together with the stamp, and both are needed to
        // get the text back. Deciphering it is the way to check it without expecting fixed cipher
        // text.
        const auto plain = DESEncryptor::decryptPostData(dataFromString(*reply->find("data")->asString()),
                                                         *reply->find("stamp")->asString());
        EXPECT_EQ(stringFromData(plain), c.plain) << c.name;
    }
    // "params" that is no object: no reply at all.
    auto before = calls(*page).size();
    post(*page, "encryptParams", R"({"callback":"cb","params":"a=1"})");
    post(*page, "encryptParamsWithJson", R"({"callback":"cb","params":[1]})");
    // A count is compared because the page already holds the two replies from the loop above.
    EXPECT_EQ(calls(*page).size(), before);
}

// ---- replies arrive whole; only function names are called ----

TEST_F(BridgeTest, RepliesReachThePageUnchangedWhateverTheyHold)
{
    // A user record whose nickname holds what broke replies: a backtick, "${x}", a quotation
    // mark, a backslash, a line break, U+2028 and Chinese text. (The peer shows no control or
    // line separator in a name another person sees: the record is the app's to hold here.)
    const std::string odd = "q`u${x}\"o\\t\ne\xE2\x80\xA8\xE4\xB8\xAD\xE6\x96\x87/)";
    signIn("odd@example.com");
    auto record = UserManager::manager().user();
    ASSERT_TRUE(record);
    // The name is set on a copy of the record and handed back to the manager, and the check that
    // follows makes sure it was kept unchanged before the page asks for it.
    record->nickname = odd;
    UserManager::manager().update(record);
    ASSERT_EQ(UserManager::manager().user()->nickname, odd);
    auto page = openOwnPage();
    ASSERT_TRUE(page);
    post(*page, "getUserInfo", R"({"callback":"cb"})");
    auto user = objectReply(*page);
    ASSERT_TRUE(user.find("nickname")) << user.dump();
    // The name has gone through two encodings by now, the record's JSON and the script literal
    // around it. A character that either one mishandled would make it differ here.
    EXPECT_EQ(*user.find("nickname"), Json(odd));
}

TEST_F(BridgeTest, ACallbackThatIsNoFunctionNameGetsNoReply)
{
    auto page = openOwnPage();
    ASSERT_TRUE(page);
    for (const char* callback : {"alert(1)//", "a;b", "x[0]", "cb()", "a.b;c"}) {
        auto lines = appLog.messages().size();
        // The body is built as a JSON value and then written out, so the callback reaches the
        // bridge character for character.
        post(*page, "getTheme", Json(Json::Object{{"callback", Json(callback)}}).dump());
        // A callback that is turned down leaves one line in the log. That no reply was made is
        // checked once for all of them further down.
        EXPECT_EQ(bridgeLinesSince(lines).size(), 1u) << callback;
    }
    // The message's other effects still happen.
    post(*page, "showLoading", R"({"callback":"x[0]","isShow":true})");
    EXPECT_TRUE(loadingOn(browser->view()));
    EXPECT_TRUE(calls(*page).empty());
    post(*page, "getTheme", R"({"callback":"window.app.$on_theme"})");
    EXPECT_EQ(calls(*page), (std::vector<Call>{{"window.app.$on_theme", "LIGHT"}}));

    // A call the page fails on goes to the app's log (never to standard output), and nothing
    // else happens.
    page->failScriptForTesting(R"(gone("LIGHT"))", NSError{"WKErrorDomain", 4, "A JavaScript exception occurred"});
    // Capturing starts after the failure has been prepared and just before the message, so the
    // single line expected below is the one about the failed call.
    ConsoleLogCapture log;
    testing::internal::CaptureStdout();
    ConsoleLogger::shared().setWritesToStandardError(true); // as vorlix has it
    post(*page, "getTheme", R"({"callback":"gone"})");
    // The logger is shared, so the setting is put back before the checks, and a failed check can't
    // leave it on for other tests.
    ConsoleLogger::shared().setWritesToStandardError(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].first, LogLevel::error);
    EXPECT_NE(log.messages()[0].find("bridge\u56DE\u8C03\u5931\u8D25"), std::string::npos) << log.messages()[0];
    EXPECT_NE(log.messages()[0].find("A JavaScript exception occurred"), std::string::npos) << log.messages()[0];
}

// ---- what the pages can have the app show ----

TEST_F(BridgeTest, TheLoadingIndicatorShowsOnlyForATrueIsShow)
{
    // A foreign page is used on purpose: showing an indicator or a toast is open to pages that are
    // not the app's own.
    auto page = open("https://elsewhere.example/");
    ASSERT_TRUE(page);
    const auto container = browser->view();
    // The indicator and the toast are looked for on the browser's view, so it is first made sure
    // that the web view sits directly in it.
    ASSERT_EQ(browser->webview()->superview(), container);
    struct Row {
        const char* name;
        const char* body;
        bool shown;
    };
    const Row rows[] = {
        {"showLoading", R"({"isShow":true})", true},         {"showLoadingDialog", R"({"isShow":true})", true},
        {"showLoading", R"({"isShow":"true"})", false},      {"showLoading", R"({"isShow":1})", false},
        {"showLoading", R"({})", false},                      {"showLoadingDialog", R"("isShow")", false},
        {"showLoading", R"({"isShow":false})", false},
    };
    for (const auto& row : rows) {
        // The indicator is switched on before the row's message. A row that expects none therefore
        // shows that the message takes it away, also when "isShow" is missing, is a text or a
        // number, or the body is no object.
        post(*page, "showLoading", R"({"isShow":true})");
        post(*page, row.name, row.body);
        EXPECT_EQ(loadingOn(container), row.shown) << row.name << " " << row.body;
    }
    post(*page, "toast", R"({"message":"Copied"})");
    // A message that is a number makes no toast, so the one from the line before is still the
    // last.
    post(*page, "toast", R"({"message":5})");
    ASSERT_FALSE(ToastCenter::shared().toasts().empty());
    EXPECT_EQ(ToastCenter::shared().toasts().back().text, "Copied");
    EXPECT_EQ(ToastCenter::shared().toasts().back().view.lock(), container);
}

TEST_F(BridgeTest, ImagesOpenInTheBrowserAtTheIndexCountedInTheKeptList)
{
    auto page = open("https://elsewhere.example/");
    ASSERT_TRUE(page);
    const std::string a = R"({"url":"https://img.example/a.png"})";
    const std::string b = R"({"url":"https://img.example/b.png"})";
    struct Row {
        std::string body;
        std::optional<int> start; // none: no browser
        int pages = 0;
    };
    // The index is read from text only: "1" gives 1, the number 1 gives 0, "-1" gives 0, and "
    // +1x" gives 1 because reading stops after the digits. Entries without a usable address are
    // dropped before counting, so with two of them in front, index 1 is still the second real
    // picture. A list that is a text, or that holds something other than objects, opens nothing.
    const Row rows[] = {
        {R"({"index":"1","imgList":[)" + a + "," + b + "]}", 1, 2},
        {R"({"index":1,"imgList":[)" + a + "," + b + "]}", 0, 2},
        {R"({"index":"-1","imgList":[)" + a + "," + b + "]}", 0, 2},
        {R"({"index":" +1x","imgList":[)" + a + "," + b + "]}", 1, 2},
        {R"({"index":"1","imgList":[{"url":""},{"other":1},)" + a + "," + b + "]}", 1, 2},
        {R"({"index":"1","imgList":[{"url":""},{"url":7}]})", std::nullopt},
        {R"({"index":"0"})", std::nullopt},
        {R"({"imgList":")" + std::string("https://img.example/a.png") + "\"}", std::nullopt},
        {R"({"imgList":[)" + a + R"(,"https://img.example/b.png"]})", std::nullopt},
    };
    for (const auto& row : rows) {
        post(*page, "showImages", row.body);
        auto shown = std::dynamic_pointer_cast<ImageBrowserController>(presented());
        if (!row.start) {
            EXPECT_FALSE(presented()) << row.body;
            continue;
        }
        ASSERT_TRUE(shown) << row.body;
        EXPECT_EQ(shown->currentIndex(), *row.start) << row.body;
        EXPECT_EQ(shown->pageIndicator()->numberOfPages(), row.pages) << row.body;
        // The browser is closed so that the next row can't find this one still presented.
        dismissPresented();
    }
}

TEST_F(BridgeTest, TheConfirmDialogCallsTheChosenButtonsFunction)
{
    auto page = open("https://elsewhere.example/");
    ASSERT_TRUE(page);
    // The alert is looked up anew at each use, since every message brings its own.
    auto alert = [&] { return std::dynamic_pointer_cast<UIAlertController>(presented()); };

    // Only a title and a plain "callback" are given. The buttons fall back to their standard
    // words, the message is empty, and confirming calls nothing, because the dialog uses the two
    // button callbacks and not this one.
    post(*page, "showDialog", R"({"title":"Leave?","callback":"cb"})");
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), std::optional<std::string>("Leave?"));
    EXPECT_EQ(alert()->message(), std::optional<std::string>(""));
    ASSERT_EQ(alert()->actions().size(), 2u);
    EXPECT_EQ(alert()->actions()[0]->title(), "Cancel");
    EXPECT_EQ(alert()->actions()[0]->style(), UIAlertActionStyle::cancel);
    EXPECT_EQ(alert()->actions()[1]->title(), "Confirm");
    EXPECT_TRUE(alert()->tapActionForTesting("Confirm"));
    drain();
    EXPECT_TRUE(calls(*page).empty());

    const std::string body = R"({"title":"T","desc":"D","positiveStr":"Yes","negativeStr":"No",)"
                             R"("positiveCallback":"app.yes","negativeCallback":"no"})";
    post(*page, "showDialog", body);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), std::optional<std::string>("D"));
    EXPECT_TRUE(alert()->tapActionForTesting("Yes"));
    drain();
    // The dialog closes with the first tap, so the same message is sent again to try the other
    // button.
    post(*page, "showDialog", body);
    EXPECT_TRUE(alert()->tapActionForTesting("No"));
    drain();
    // Both functions are called without an argument, in the order in which the buttons were
    // tapped.
    EXPECT_EQ(calls(*page), (std::vector<Call>{{"app.yes", std::nullopt}, {"no", std::nullopt}}));

    // A body that is no object shows nothing.
    post(*page, "showDialog", R"(["title"])");
    EXPECT_FALSE(alert());

    // A button function that is no name calls nothing.
    post(*page, "showDialog", R"({"positiveCallback":"alert(1)//"})");
    EXPECT_TRUE(alert()->tapActionForTesting("Confirm"));
    drain();
    // The two calls from before are still the only ones, so the count shows that neither message
    // added another.
    EXPECT_EQ(calls(*page).size(), 2u);

    // The page gone before the tap: nothing is called.
    post(*page, "showDialog", body);
    ASSERT_TRUE(alert());
    // The test keeps the alert itself, because presented() can't be relied on once the page has
    // left the stack.
    auto shown = alert();
    stack->popViewController(false);
    drain();
    // The fixture's own reference goes too, so it does not keep the browser alive while the button
    // is tapped.
    browser.reset();
    EXPECT_TRUE(shown->tapActionForTesting("Yes"));
    drain();
    EXPECT_EQ(calls(*page).size(), 2u);
}

TEST_F(BridgeTest, TheShareSheetGetsTitleLinkAndAWebImageInThatOrder)
{
    auto& loader = RemoteImageLoader::shared();
    loader.interceptRequestsForTesting(true);
    auto page = open("https://elsewhere.example/");
    ASSERT_TRUE(page);
    // Makes sure of the premise that this text doesn't parse as an address, which the third row
    // uses as its bad link.
    ASSERT_FALSE(URL::fromString("ht tp://bad link"));
    const auto picture = UIImage::filled(UIColor::systemBlue(), {20, 10}, 1);
    const auto image = *URL::fromString("https://img.example/share.png");
    struct Row {
        std::string body;
        bool download; // the image is fetched; delivered unless `fails`
        bool fails;
        std::string shared;
    };
    // The sheet gets text, link and picture in that order, however the page ordered its fields:
    // the second row turns them round. Fields that can't be used are left out one by one, down to
    // an empty sheet. Neither a file address nor a data address starts a download.
    const Row rows[] = {
        {R"({"title":"Hi","link":"https://vorlix.example/i","imgUrl":"https://img.example/share.png"})", true, false,
         "present text:Hi url:https://vorlix.example/i image:20x10"},
        {R"({"imgUrl":"https://img.example/share.png","link":"https://vorlix.example/i","title":"Hi"})", true, true,
         "present text:Hi url:https://vorlix.example/i"},
        {R"({"title":"Hi","link":"ht tp://bad link","imgUrl":"file:///etc/passwd"})", false, false, "present text:Hi"},
        {R"({"title":7,"imgUrl":"data:image/png;base64,AAAA"})", false, false, "present"},
        {R"({})", false, false, "present"},
    };
    for (const auto& row : rows) {
        auto requests = loader.requests().size();
        // The number of sheets so far is also the index at which the next one will be logged.
        auto sheets = UIActivityViewController::callLog().size();
        post(*page, "showShareDialog", row.body);
        if (row.download) {
            ASSERT_EQ(loader.requests().size(), requests + 1) << row.body;
            // The sheet waits for the picture. Until it arrives or fails, the page shows the
            // indicator and nothing is presented.
            EXPECT_TRUE(loadingOn(browser->view()));
            EXPECT_FALSE(presented());
            // After a failed download the sheet still comes, just without a picture.
            row.fails ? loader.fail(image) : loader.deliver(image, picture);
            drain();
        } else {
            EXPECT_EQ(loader.requests().size(), requests) << row.body;
        }
        EXPECT_FALSE(loadingOn(browser->view()));
        auto log = UIActivityViewController::callLog();
        ASSERT_GT(log.size(), sheets) << row.body;
        // Only the first entry since the message is compared, so further entries about the same
        // sheet don't matter.
        EXPECT_EQ(log[sheets], row.shared) << row.body;
        dismissPresented();
    }
}

TEST_F(BridgeTest, OnlyADataAddressIsSavedAsAPicture)
{
    auto page = open("https://elsewhere.example/");
    ASSERT_TRUE(page);
    const auto png = UIImage::filled(UIColor::red(), {3, 3}, 1)->pngData();
    ASSERT_TRUE(png);
    // This address is on the test server, so an attempt to fetch it would show up among the
    // server's requests.
    const auto picture = server.baseURL() + "/pictures/a.png";
    for (const std::string& address : {picture, std::string("file://") + PHPhotoLibrary::libraryFolder().string(),
                                       std::string("no address"), std::string("data:text/plain;base64,aGk=")}) {
        post(*page, "saveImage", Json(Json::Object{{"image", Json(address)}}).dump());
    }
    post(*page, "saveImage", R"({"image":5})");
    // No entry at all in the library's log means that the library was not even asked for these
    // addresses, rather than asked and refused.
    EXPECT_TRUE(PHPhotoLibrary::callLog().empty());
    EXPECT_TRUE(requestsTo("/pictures/a.png").empty());

    post(*page, "saveImage", Json(Json::Object{{"image", Json("data:image/png;base64," + base64EncodedString(*png))}}).dump());
    // Saving finishes later, and so does its toast, so both are waited for instead of being read
    // right after the message.
    ASSERT_TRUE(waitFor([] { return !PHPhotoLibrary::savedPhotos().empty(); }));
    ASSERT_TRUE(waitFor([] {
        auto toasts = ToastCenter::shared().toasts();
        return !toasts.empty() && toasts.back().text == "Successful";
    }));
    EXPECT_TRUE(calls(*page).empty());
}

// ---- links ----

TEST_F(BridgeTest, OpenPageFollowsLinksAndOpensSignInOnlyForTheSignedOut)
{
    auto page = open("https://elsewhere.example/");
    ASSERT_TRUE(page);
    auto first = browser;

    post(*page, "openPage", R"({"callback":"cb","url":""})");
    post(*page, "openPage", R"({"callback":"cb","url":5})");
    // An empty address and one that is a number leave the page on top: nothing is opened for them.
    EXPECT_EQ(stack->topViewController(), first);

    post(*page, "openPage", R"({"callback":"cb","url":"/zimbrook/login/psw"})");
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(stack->topViewController()));
    // The page has to be on top again before the next message, since a page under another screen
    // hears nothing.
    stack->popToViewController(first, false);
    drain();

    signIn();
    // The same link as before now opens nothing, because the user is signed in.
    post(*page, "openPage", R"({"callback":"cb","url":"/zimbrook/login/psw"})");
    EXPECT_EQ(stack->topViewController(), first);

    post(*page, "openPage", R"({"url":"https://vorlix.example/next"})");
    auto next = std::dynamic_pointer_cast<WebViewController>(stack->topViewController());
    ASSERT_TRUE(next && next != first);
    EXPECT_EQ(next->url().absoluteString(), "https://vorlix.example/next");
    // No reply was made to any of these messages, although some of them named a callback.
    EXPECT_TRUE(calls(*page).empty());

    // The full route link takes the router's sign-in route, which signs out.
    const std::string link = "zimbrook://vip.route/zimbrook/login/psw";
    // The message is sent from the page on top now, not from the first one, which is covered.
    post(*ScriptedWebEngine::of(*next->webview()), "openPage", Json(Json::Object{{"url", Json(link)}}).dump());
    EXPECT_EQ(Router::lastRoutedUrlForTesting(), link);
    // Unlike the short path above, which left the signed-in user alone, the full link goes through
    // the router and ends the session.
    EXPECT_FALSE(UserManager::isLogin());
}

// A page of the internet is held to public addresses, and so is what it has the app open or
// fetch: a browser screen of a local address (written as a link or as the web route's address),
// a picture to show or to share from one. The app's own page is not held.
TEST_F(BridgeTest, AHeldPageHasTheAppOpenAndFetchOnlyPublicAddresses)
{
    auto& loader = RemoteImageLoader::shared();
    auto page = open("https://elsewhere.example/");
    ASSERT_TRUE(page);
    auto first = browser;
    for (const std::string& link :
         {std::string("http://127.0.0.1:9/admin"), std::string("http://localhost/"), std::string("http://10.0.0.1/"),
          routerLink(RouterType::web) + "?url=" + urlEncoded("http://192.168.1.1/"), std::string("http://[::1]/")}) {
        // The count is taken inside the loop, so each link must bring a toast of its own. An old
        // toast with the same text would not do.
        const auto toasts = ToastCenter::shared().toasts().size();
        post(*page, "openPage", Json(Json::Object{{"url", Json(link)}}).dump());
        EXPECT_EQ(stack->topViewController(), first) << link;
        ASSERT_EQ(ToastCenter::shared().toasts().size(), toasts + 1) << link;
        EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::link_Cannot_Open());
    }
    post(*page, "showImages", R"({"index":"0","imgList":[{"url":"http://127.0.0.1:9/a.png"},{"url":"http://10.1.1.1/b.png"}]})");
    // Both addresses are local, so the list is empty after sorting them out, and an empty list
    // opens no browser.
    EXPECT_FALSE(presented()) << "no picture it may fetch";
    post(*page, "showImages", R"({"index":"0","imgList":[{"url":"http://127.0.0.1:9/a.png"},{"url":"https://img.example/b.png"}]})");
    auto shown = std::dynamic_pointer_cast<ImageBrowserController>(presented());
    ASSERT_TRUE(shown);
    // One of the two pictures is left, and the page count shows that the local one was dropped and
    // not just left blank.
    EXPECT_EQ(shown->pageIndicator()->numberOfPages(), 1);
    dismissPresented();
    const auto sheets = UIActivityViewController::callLog().size();
    post(*page, "showShareDialog", R"({"title":"Hi","imgUrl":"http://127.0.0.1:9/share.png"})");
    ASSERT_GT(UIActivityViewController::callLog().size(), sheets);
    // The local picture is treated like an unusable one: the sheet comes at once with the title
    // alone.
    EXPECT_EQ(UIActivityViewController::callLog()[sheets], "present text:Hi");
    dismissPresented();
    post(*page, "showShareDialog", R"({"title":"Hi","imgUrl":"https://img.example/share.png"})");
    // The result 1 says that one request was waiting for this address, so the public picture
    // really was asked for. Failing it lets the sheet come up, and it is then dismissed.
    EXPECT_EQ(loader.fail(*URL::fromString("https://img.example/share.png")), 1u);
    drain();
    dismissPresented();
    // What it may fetch is judged again where it connects (a name of a local address, a redirect).
    ASSERT_FALSE(loader.requests().empty());
    // These are the requests made so far in this test, so a local address that slipped through any
    // message above would be found here. The reach they carry limits the connection itself to
    // public addresses.
    for (const auto& request : loader.requests()) {
        EXPECT_EQ(request.url ? request.url->host() : std::nullopt, "img.example") << "nothing fetched from a local address";
        EXPECT_EQ(request.reach, HTTPReach::publicOnly) << request.url->absoluteString();
    }

    post(*page, "openPage", R"({"url":"https://public.example/next"})");
    auto next = std::dynamic_pointer_cast<WebViewController>(stack->topViewController());
    ASSERT_TRUE(next && next != first) << "a public address opens";

    auto own = openOwnPage();
    ASSERT_TRUE(own);
    auto ownBrowser = browser;
    // The own page's request is counted from here, because the loader still remembers those of the
    // foreign page.
    const auto asked = loader.requests().size();
    post(*own, "showImages", Json(Json::Object{{"imgList", Json(Json::Array{Json(Json::Object{{"url", Json(server.baseURL() + "/a.png")}})})}}).dump());
    ASSERT_EQ(loader.requests().size(), asked + 1) << "the app's own page's picture";
    // The test server stands at a local address, so the own page's picture could not be fetched
    // under the public limit.
    EXPECT_EQ(loader.requests().back().reach, HTTPReach::anywhere);
    dismissPresented();
    post(*own, "openPage", Json(Json::Object{{"url", Json(server.baseURL() + "/mobile_web/other.html")}}).dump());
    auto opened = std::dynamic_pointer_cast<WebViewController>(stack->topViewController());
    ASSERT_TRUE(opened && opened != ownBrowser) << "the app's own page is not held";
}

TEST_F(BridgeTest, TheThemeFollowsTheAppearanceAndBackAndForwardIsOnlyStored)
{
    auto page = open("https://elsewhere.example/");
    ASSERT_TRUE(page);
    // The theme is set on the window, above the browser, so the answer has to come from the
    // appearance in effect and not from a fixed word.
    window->overrideUserInterfaceStyle = UIUserInterfaceStyle::dark;
    post(*page, "getTheme", R"({"callback":"cb"})");
    EXPECT_EQ(calls(*page), (std::vector<Call>{{"cb", "DARK"}}));

    // A handler of the test's own is used, because the stored flag is read from it directly.
    auto handler = make<WebViewMessageHandler>(browser->webview(), browser, browser);
    const WKScriptMessage message{"enablBackAndForward", *Json::parse(R"({"enable":"yes"})"), browser->webview(), {}, {}};
    // The flag starts as true, so that the text "yes" turning it to false can be seen. Only a true
    // boolean counts as true.
    handler->disableBackAndForward = true;
    EXPECT_TRUE(handler->handle(message));
    EXPECT_FALSE(handler->disableBackAndForward);
    EXPECT_TRUE(handler->handle({"enablBackAndForward", *Json::parse(R"({"enable":true})"), browser->webview(), {}, {}}));
    EXPECT_TRUE(handler->disableBackAndForward);
    // A body that is no object changes nothing, so the flag keeps the true from the message
    // before.
    EXPECT_TRUE(handler->handle({"enablBackAndForward", *Json::parse("[]"), browser->webview(), {}, {}}));
    EXPECT_TRUE(handler->disableBackAndForward);
}

} // namespace
