/*
 * Drives a web view through its scripted engine and checks what the app's side hears and answers:
 * script messages, navigation policy, user agents, script results, page state, panels and server
 * certificates. The fixture makes a web view and one recording delegate, and keeps the engine by
 * its own pointer, so that a test plays the page or the server through it. Work that a load or a
 * script evaluation puts off runs only when the main run loop is drained, so those tests drain
 * before they look. Delegate calls append to one log, which is compared whole and in order.
 */
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/rx/DisposeBag.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/support/PlatformTest.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A screen-like owner of the web view, in every delegate role, writing what it hears into a log.
class Owner : public NSObject, public WKNavigationDelegate, public WKUIDelegate, public WKScriptMessageHandler {
public:
    // Compared whole with the expected lines, so one more line written by any delegate method
    // changes what the tests must expect. Script messages are kept apart in the list below and
    // leave no line here.
    Lines log;
    std::vector<WKScriptMessage> messages;
    // While this is empty the base delegate decides. When set, it must call the handler itself,
    // for nothing answers after it.
    std::function<void(const WKNavigationAction&, std::function<void(WKNavigationActionPolicy)>)> policy;
    std::function<void()> onMessage;
    // Unlike the policy and trust hooks, this has no fallback: while it is empty the panel's
    // answer is dropped uncalled.
    std::function<void(std::function<void(bool)>)> confirm;
    std::function<void(std::function<void(URLSessionAuthChallengeDisposition, std::optional<URLCredential>)>,
                       const URLAuthenticationChallenge&)>
        trust;

    void decidePolicyFor(WKWebView& webView, const WKNavigationAction& action,
                         std::function<void(WKNavigationActionPolicy)> decisionHandler) override
    {
        // Written before any decision, so a cancelled navigation leaves this line too, but no
        // "start". A request without an address is written as "-".
        log.push_back("policy " + (action.request.url ? action.request.url->absoluteString() : "-"));
        if (policy) {
            policy(action, std::move(decisionHandler));
        } else {
            // The qualified name calls the base class's own version; a plain call would come back
            // to this override without end.
            WKNavigationDelegate::decidePolicyFor(webView, action, std::move(decisionHandler));
        }
    }
    void didStartProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&) override
    {
        log.push_back("start");
    }
    void didFinish(WKWebView&, const std::shared_ptr<WKNavigation>&) override { log.push_back("finish"); }
    void didFail(WKWebView&, const std::shared_ptr<WKNavigation>&, const NSError& error) override
    {
        log.push_back("fail " + std::to_string(error.code));
    }
    void didFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const NSError& error) override
    {
        log.push_back("fail provisional " + std::to_string(error.code));
    }
    void didReceive(WKWebView& webView, const URLAuthenticationChallenge& challenge,
                    std::function<void(URLSessionAuthChallengeDisposition, std::optional<URLCredential>)> answer) override
    {
        if (trust) {
            trust(std::move(answer), challenge);
        } else {
            // As for the policy, the base class's answer is wanted, which the certificate tests
            // see as default handling.
            WKNavigationDelegate::didReceive(webView, challenge, std::move(answer));
        }
    }
    void webViewWebContentProcessDidTerminate(WKWebView& webView) override
    {
        log.push_back("terminated");
        // The reload is asked for inside the callback, as a screen recovering from a lost page
        // does; the page state test counts it on the engine.
        webView.reload();
    }
    void runJavaScriptConfirmPanelWithMessage(WKWebView&, const std::string& message, const WKFrameInfo&,
                                              std::function<void(bool)> answer) override
    {
        log.push_back("confirm " + message);
        if (confirm) {
            confirm(std::move(answer));
        }
    }
    void userContentController(WKUserContentController&, const WKScriptMessage& message) override
    {
        // The message is stored before the hook runs, so the hook may remove this handler's
        // registration and the message is still on record.
        messages.push_back(message);
        if (onMessage) {
            onMessage();
        }
    }
};

// Each test gets a fresh owner, web view and engine. The owner holds both delegate roles from the
// start, but is a script message handler only where a test adds it under a name.
class WebViewTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        owner = make<Owner>();
        // No engine is passed, so the program's engine maker supplies one. The tests need it to be
        // the scripted one, hence the check for null below.
        web = make<WKWebView>();
        web->setNavigationDelegate(owner);
        web->setUIDelegate(owner);
        page = ScriptedWebEngine::of(*web);
        ASSERT_NE(page, nullptr);
    }

    static Json json(const char* text) { return Json::parse(text).value(); }
    // Runs what is queued on the main run loop until nothing is left to do, so a test can look
    // before and after the put-off work.
    static void drain() { RunLoop::main().runUntilIdle(); }

    std::shared_ptr<Owner> owner;
    std::shared_ptr<WKWebView> web;
    // A shared pointer of the fixture's own, so the engine can still be driven after the web view
    // is gone.
    std::shared_ptr<ScriptedWebEngine> page;
};

// Follows messages from the page to one owner registered under three names; the result of
// postMessage tells whether a handler had the message.
TEST_F(WebViewTest, MessagesReachTheHandlerOfTheirNameWithTheirJsonKinds)
{
    auto controller = web->configuration()->userContentController;
    for (const char* name : {"getToken", "close", "showLoading"}) {
        controller->add(owner, name);
    }
    // The names come back in the order they were added.
    EXPECT_EQ(controller->handlerNames(), (Lines{"getToken", "close", "showLoading"}));

    EXPECT_TRUE(page->postMessage("showLoading", json(R"({"isShow":true,"count":1,"callback":"cb"})")));
    ASSERT_EQ(owner->messages.size(), 1u);
    const auto& message = owner->messages[0];
    EXPECT_EQ(message.name, "showLoading");
    EXPECT_TRUE(message.body.find("isShow")->isBool()); // a Boolean stays a Boolean
    EXPECT_TRUE(message.body.find("count")->isNumber());
    EXPECT_EQ(message.webView.lock(), web);

    EXPECT_FALSE(page->postMessage("buy", json("{}"))); // no handler of that name
    controller->removeScriptMessageHandler("getToken");
    EXPECT_FALSE(page->postMessage("getToken", json("{}")));
    // Still the one message from before: neither the unknown name nor the removed one reached the
    // owner.
    EXPECT_EQ(owner->messages.size(), 1u);
}

TEST_F(WebViewTest, ASecondHandlerUnderOneNameIsRefusedAndTheFirstStays)
{
    auto controller = web->configuration()->userContentController;
    auto other = make<Owner>();
    controller->add(owner, "close");
    // Capturing starts after the first registration, so the single line expected belongs to the
    // second.
    SystemLogCapture log;
    controller->add(other, "close");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("error"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("\"close\""), std::string::npos);
    page->postMessage("close", json("{}"));
    EXPECT_EQ(owner->messages.size(), 1u);
    EXPECT_TRUE(other->messages.empty());
}

// One handler is registered under two names and then let go by the test, so only the controller
// holds it. The weak pointer shows when the last reference is dropped.
TEST_F(WebViewTest, TheControllerKeepsItsHandlersAliveUntilTheirNamesAreRemoved)
{
    auto controller = web->configuration()->userContentController;
    auto handler = make<Owner>();
    std::weak_ptr<Owner> watch = handler;
    controller->add(handler, "close");
    controller->add(handler, "toast");
    // The "close" message removes every name, the handler's own included, while it runs.
    handler->onMessage = [controller, raw = handler.get()] {
        // This drops the controller's references to the very handler that is running. The next
        // line still writes to it, so whoever delivers the message must hold a reference until the
        // call returns.
        controller->removeAllScriptMessageHandlers();
        // The pointer is raw on purpose: a shared one kept in the handler's own hook would hold
        // the handler for good, and the weak pointer would never expire.
        raw->log.push_back("still here");
    };
    handler.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(page->postMessage("close", json("{}")));
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(controller->handlerNames().empty());
}

TEST_F(WebViewTest, ALoadIsRecordedAndItsPolicyAskedOnTheNextTurn)
{
    URLRequest request(*URL::fromString("https://h5.example.com/process/?cardId=7&type=A"),
                       URLRequest::CachePolicy::reloadIgnoringLocalCacheData, 60);
    web->load(request);
    ASSERT_EQ(page->loads().size(), 1u);
    const auto& load = page->loads()[0];
    EXPECT_EQ(load.request.url, request.url);
    EXPECT_EQ(load.request.cachePolicy, URLRequest::CachePolicy::reloadIgnoringLocalCacheData);
    EXPECT_TRUE(load.request.httpShouldHandleCookies);
    EXPECT_EQ(load.userAgent, ScriptedWebEngine::systemUserAgent);
    // The load is on record already, but the delegate has heard nothing, since the run loop has
    // not turned.
    EXPECT_TRUE(owner->log.empty());

    drain();
    EXPECT_EQ(owner->log, (Lines{"policy https://h5.example.com/process/?cardId=7&type=A", "start"}));
    EXPECT_EQ(web->url(), request.url);
    // The navigation has started and nothing has finished it: the scripted page finishes only when
    // a test says so.
    EXPECT_TRUE(web->isLoading());

    web->loadHTMLString("<font size=\"13\">hello</font>", std::nullopt);
    drain();
    EXPECT_EQ(page->loads().back().html, "<font size=\"13\">hello</font>");
    // Text loaded without a base address is put to the delegate as "about:blank".
    EXPECT_EQ(page->decisions().back().url, "about:blank");
}

TEST_F(WebViewTest, EachNavigationIsDecidedExactlyOnce)
{
    // The delegate hands some addresses to the system and cancels them.
    owner->policy = [](const WKNavigationAction& action, std::function<void(WKNavigationActionPolicy)> decide) {
        const auto text = action.request.url ? action.request.url->absoluteString() : "";
        decide(text.rfind("tel", 0) == 0 ? WKNavigationActionPolicy::cancel : WKNavigationActionPolicy::allow);
    };
    EXPECT_EQ(page->decide("tel:10086"), WKNavigationActionPolicy::cancel);
    EXPECT_EQ(page->decide("https://example.com/next"), WKNavigationActionPolicy::allow);
    EXPECT_EQ(web->url(), URL::fromString("https://example.com/next"));
    ASSERT_EQ(page->loads().size(), 1u); // only the allowed link was loaded
    EXPECT_EQ(page->loads()[0].kind, ScriptedWebEngine::Load::Kind::link);

    SystemLogCapture log;
    owner->policy = [](const WKNavigationAction&, std::function<void(WKNavigationActionPolicy)> decide) {
        // The first answer counts, so the navigation stays cancelled; the second only leaves a
        // line in the system log.
        decide(WKNavigationActionPolicy::cancel);
        decide(WKNavigationActionPolicy::allow);
    };
    EXPECT_EQ(page->decide("https://example.com/twice"), WKNavigationActionPolicy::cancel);
    // The handler is destroyed uncalled when this returns, which is taken as a cancel and logged.
    owner->policy = [](const WKNavigationAction&, std::function<void(WKNavigationActionPolicy)>) {};
    EXPECT_EQ(page->decide("https://example.com/never"), WKNavigationActionPolicy::cancel);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("answered twice"), std::string::npos);
    EXPECT_NE(log.lines()[1].find("https://example.com/never was never answered"), std::string::npos);
    // The four are "tel:", "next", "twice" and "never": cancelled navigations are recorded as
    // decisions too, though they neither load nor change the view's address.
    ASSERT_EQ(page->decisions().size(), 4u);
    EXPECT_EQ(web->url(), URL::fromString("https://example.com/next"));

    web->setNavigationDelegate(nullptr); // without a delegate everything is allowed
    EXPECT_EQ(page->decide("tel:10086"), WKNavigationActionPolicy::allow);
}

// Three requests are made, a load, a link and a reload, with the agent changed after the first.
// Each record keeps the agent in force when it was made, so only the last two carry the custom
// one.
TEST_F(WebViewTest, ACustomUserAgentAppliesToTheRequestsAfterIt)
{
    std::optional<Json> reported;
    web->evaluateJavaScript("navigator.userAgent",
                            [&](std::optional<Json> result, std::optional<NSError>) { reported = result; });
    web->load(URLRequest(*URL::fromString("https://example.com/")));
    EXPECT_FALSE(reported.has_value()); // never inside the call
    drain();
    ASSERT_TRUE(reported && reported->asString());
    // The custom agent is built as an app does it, by adding a suffix to what the page itself
    // reported, so the script's answer must have arrived first.
    const std::string custom = *reported->asString() + " zimbrook_iOS/1.0.0";
    web->setCustomUserAgent(custom); // after the load has started

    page->decide("https://example.com/next");
    web->reload();
    ASSERT_EQ(page->loads().size(), 3u);
    EXPECT_EQ(page->loads()[0].userAgent, ScriptedWebEngine::systemUserAgent);
    EXPECT_EQ(page->loads()[1].userAgent, custom);
    EXPECT_EQ(page->loads()[2].userAgent, custom);
    EXPECT_EQ(page->loads()[2].kind, ScriptedWebEngine::Load::Kind::reload);
}

TEST_F(WebViewTest, ScriptsAreRecordedAndAnsweredAsScripted)
{
    NSError error{"WKErrorDomain", 4, "A JavaScript exception occurred"};
    // Outcomes are set per exact script text, before the script is evaluated.
    page->failScriptForTesting("missing(`x`)", error);
    page->answerScriptForTesting("document.title", Json("Card"));
    struct Answer {
        std::optional<Json> result;
        std::optional<NSError> error;
    };
    std::vector<Answer> answers;
    for (const char* script : {"missing(`x`)", "document.title", "cb(`{\"a\":1}`)"}) {
        // The answers are told apart by position alone, so the checks below rely on completions
        // arriving in the order of the calls.
        web->evaluateJavaScript(script, [&](auto result, auto error) { answers.push_back({result, error}); });
    }
    web->evaluateJavaScript("onLoginChanged(`t`)"); // without a completion
    drain();
    // Four scripts are recorded but only three answers come, as the last has no completion to
    // call.
    EXPECT_EQ(page->evaluatedScripts(), (Lines{"missing(`x`)", "document.title", "cb(`{\"a\":1}`)", "onLoginChanged(`t`)"}));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].error, error);
    EXPECT_FALSE(answers[0].result.has_value());
    EXPECT_EQ(answers[1].result, Json("Card"));
    // A script with no outcome set succeeds with a null value, which is a result and not a missing
    // one.
    EXPECT_EQ(answers[2].result, Json());
    EXPECT_FALSE(answers[2].error.has_value());
}

TEST_F(WebViewTest, PageStateIsObservedAsNewValuesWhenTheyChange)
{
    Lines seen;
    // Declared after the list the subscriptions write to, so it is destroyed first and no
    // subscription outlives that list.
    rx::DisposeBag bag;
    web->observeTitle().subscribe([&](auto& title) { seen.push_back("title " + title.value_or("(none)")); }).disposed(bag);
    web->observeLoading().subscribe([&](bool loading) { seen.push_back(loading ? "loading" : "loaded"); }).disposed(bag);
    web->observeEstimatedProgress()
        .subscribe([&](double progress) { seen.push_back("progress " + std::to_string(int(progress * 100))); })
        .disposed(bag);
    web->observeCanGoBack().subscribe([&](bool back) { seen.push_back(back ? "back" : "no back"); }).disposed(bag);
    EXPECT_TRUE(seen.empty()); // nothing on subscribing

    page->decide("https://example.com/a");
    page->setProgress(0.5);
    page->setTitle("Card progress");
    page->setTitle("Card progress"); // no change, no value
    page->setCanGoBack(true);
    page->finishNavigation();
    page->setTitle(std::nullopt);
    // Allowing the link gives "loading" and progress 0.1, written as 10; finishing gives "loaded"
    // and 100. The repeated title adds nothing, so eight values come from the calls above.
    EXPECT_EQ(seen, (Lines{"loading", "progress 10", "progress 50", "title Card progress", "back", "loaded",
                           "progress 100", "title (none)"}));
    EXPECT_EQ(owner->log, (Lines{"policy https://example.com/a", "start", "finish"}));
    EXPECT_TRUE(web->canGoBack());
    EXPECT_EQ(web->estimatedProgress(), 1);

    page->failNavigation(NSError{"NSURLErrorDomain", -1001, ""});
    page->failProvisionalNavigation(NSError{"NSURLErrorDomain", -1202, ""});
    page->terminate();
    // Failures are told apart by stage: one after the page was committed, one before. The
    // termination makes the owner reload, which the count below shows.
    EXPECT_EQ(owner->log, (Lines{"policy https://example.com/a", "start", "finish", "fail -1001",
                                 "fail provisional -1202", "terminated"}));
    EXPECT_EQ(page->reloadCount(), 1);
}

TEST_F(WebViewTest, EveryPanelIsAnsweredOnceEvenWhenTheAppDropsIt)
{
    // The app answers a confirm panel later, from an alert action.
    std::function<void(bool)> pending;
    owner->confirm = [&](std::function<void(bool)> answer) { pending = std::move(answer); };
    // The returned record is shared with the engine and filled in when the answer comes, so it can
    // be read before and after.
    auto confirmed = page->firePanel(ScriptedWebEngine::PanelKind::confirm, "Delete?");
    EXPECT_FALSE(confirmed->answered);
    pending(true);
    EXPECT_TRUE(confirmed->answered);
    EXPECT_TRUE(confirmed->confirmed);

    SystemLogCapture log;
    // This logs the first of the two lines expected; the dropped panel below logs the second,
    // which is why index 1 is read.
    pending(false); // a second tap changes nothing
    owner->confirm = [](std::function<void(bool)>) {}; // the alert could not be shown
    auto dropped = page->firePanel(ScriptedWebEngine::PanelKind::confirm, "Really?");
    EXPECT_TRUE(dropped->answered);
    EXPECT_FALSE(dropped->confirmed);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[1].find("\"Really?\" was never answered; taken as false"), std::string::npos);

    // The base delegate answers alert and prompt at once: done, and no text.
    auto alert = page->firePanel(ScriptedWebEngine::PanelKind::alert, "Saved");
    auto prompt = page->firePanel(ScriptedWebEngine::PanelKind::prompt, "Name", "Ann");
    EXPECT_TRUE(alert->answered);
    EXPECT_TRUE(prompt->answered);
    // The suggested text "Ann" is not taken as the reply: no text means the prompt was dismissed.
    EXPECT_FALSE(prompt->text.has_value());
    // Alert and prompt leave no line because the owner does not override them.
    EXPECT_EQ(owner->log, (Lines{"confirm Delete?", "confirm Really?"}));
}

TEST_F(WebViewTest, AServerCertificateIsAcceptedOnlyAsTheAnswerSays)
{
    auto valid = std::make_shared<SecTrust>("example.com", "AA:01", true);
    auto selfSigned = std::make_shared<SecTrust>("127.0.0.1", "BB:02", false);

    // Default handling: the ordinary evaluation decides.
    EXPECT_TRUE(page->challenge(valid)->accepted);
    // Must come before the exceptions are set further down, since they change this same trust
    // object and make it evaluate as valid.
    EXPECT_FALSE(page->challenge(selfSigned)->accepted);

    // A delegate that accepts every certificate, as the in-app browser may.
    owner->trust = [](auto answer, const URLAuthenticationChallenge& challenge) {
        auto trust = challenge.protectionSpace.serverTrust;
        SecTrustSetExceptions(trust, SecTrustCopyExceptions(trust));
        answer(URLSessionAuthChallengeDisposition::useCredential, URLCredential{trust});
    };
    auto accepted = page->challenge(selfSigned);
    EXPECT_TRUE(accepted->accepted);
    EXPECT_EQ(accepted->disposition, URLSessionAuthChallengeDisposition::useCredential);
    EXPECT_TRUE(selfSigned->evaluatesAsValid()); // its own exceptions were set back

    auto other = std::make_shared<SecTrust>("evil.example", "CC:03", false);
    EXPECT_FALSE(SecTrustSetExceptions(other, SecTrustCopyExceptions(selfSigned))); // another chain's do not count
    EXPECT_FALSE(other->evaluatesAsValid());
    owner->trust = [&](auto answer, const URLAuthenticationChallenge&) {
        // The credential carries a valid trust, but not the one being challenged, so it is refused
        // although the disposition says to use it.
        answer(URLSessionAuthChallengeDisposition::useCredential, URLCredential{valid}); // not this chain's
    };
    EXPECT_FALSE(page->challenge(other)->accepted);

    SystemLogCapture log;
    owner->trust = [](auto, const URLAuthenticationChallenge&) {}; // never answered: cancelled
    // Even a certificate that would pass the ordinary evaluation is not accepted when the delegate
    // lets the answer go.
    auto dropped = page->challenge(valid);
    EXPECT_TRUE(dropped->answered);
    EXPECT_FALSE(dropped->accepted);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(WebViewTest, ARefusedCertificateFailsTheNavigationInProgress)
{
    web->load(URLRequest(*URL::fromString("https://bad.example/")));
    drain();
    // Drops the policy and start lines, so that only what the challenge causes is compared.
    owner->log.clear();
    auto refused = page->challenge(std::make_shared<SecTrust>("bad.example", "DD:04", false));
    // No trust hook is set here, so the base delegate answers, and the certificate's own
    // invalidity refuses it.
    EXPECT_EQ(refused->disposition, URLSessionAuthChallengeDisposition::performDefaultHandling);
    EXPECT_FALSE(refused->accepted);
    EXPECT_EQ(owner->log, (Lines{"fail provisional -1202"}));
    EXPECT_FALSE(web->isLoading());

    // An accepted one lets it go on; with nothing in progress a refusal fails nothing.
    web->load(URLRequest(*URL::fromString("https://good.example/")));
    drain();
    owner->log.clear();
    EXPECT_TRUE(page->challenge(std::make_shared<SecTrust>("good.example", "EE:05", true))->accepted);
    page->finishNavigation();
    // The navigation has finished by now, so this refusal has nothing to fail and the log keeps
    // its single "finish".
    EXPECT_FALSE(page->challenge(std::make_shared<SecTrust>("good.example", "FF:06", false))->accepted);
    EXPECT_EQ(owner->log, (Lines{"finish"}));
}

TEST_F(WebViewTest, AGoneWebViewHearsNothingMore)
{
    std::weak_ptr<WKWebView> watch = web;
    web->configuration()->userContentController->add(owner, "close");
    web.reset();
    // The fixture held the last reference: neither the engine, the delegates nor the registered
    // handler keeps the web view alive.
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(page->postMessage("close", Json::object()));
    // No value at all, unlike a cancel: there was nobody to ask.
    EXPECT_FALSE(page->decide("https://example.com").has_value());
    EXPECT_FALSE(page->firePanel(ScriptedWebEngine::PanelKind::alert, "x")->answered);
    page->finishNavigation();
    EXPECT_TRUE(owner->log.empty());
}

} // namespace
