// The page bridge: what any page may post (a message name, a JSON body, the callback it names)
// decoded by the body readers and performed by the browser page's message handler.
//
// Input: one byte (bit 0: the message comes from a foreign frame inside the page, not from the
// page itself; bit 1: a user is signed in), the message name up to the first line break, then
// the JSON body.
// Properties: a callback the bridge accepts is the body's own text and a plain name; a text
// literal reads back (as JSON) as the text; every script the app runs in the page is a call of
// a plain name with at most one text literal, so no body can make the app run script of the
// page's choosing; the messages that hand out secrets answer nothing to a foreign frame, and no
// script run for one holds the sign-in token. The app's page is opened once and kept while no
// input takes it away.
#include "app/account/UserManager.hpp"
#include "app/account/user/model/UserModel.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/shell/router/Router.hpp"
#include "app/shell/web/BridgeBody.hpp"
#include "app/shell/web/BridgeDialogModel.hpp"
#include "app/shell/web/CommonBridge.hpp"
#include "app/shell/web/PageCall.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "fuzz/support/FuzzCheck.hpp"
#include "fuzz/support/ScratchProcess.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/JsonMapping.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/ScriptedWebEngine.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

UIWindow& window()
{
    static const auto shown = [] {
        // Pictures a page names are recorded, never fetched: nothing leaves the machine. The
        // page itself is played by the scripted engine.
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
        ScriptedWebEngine::useForEveryWebView();
        auto made = make<UIWindow>();
        made->makeKeyAndVisible();
        return made;
    }();
    return *shown;
}

// One of the app's own pages (its web address is the configured one), opened once on a stack of
// its own and opened again only when an input took it away (a message that closes it, or one
// that opens another screen over it): an input costs its message, not a screen's opening.
std::shared_ptr<ScriptedWebEngine> ownPage()
{
    static std::shared_ptr<BaseNavigationViewController> stack;
    static std::weak_ptr<WebViewController> page;
    auto shown = page.lock();
    if (stack && shown && stack->topViewController() == shown && !stack->presentedViewController()) {
        return ScriptedWebEngine::of(*shown->webview());
    }
    stack = make<BaseNavigationViewController>(make<UIViewController>());
    window().setRootViewController(stack);
    Router::router("http://127.0.0.1:9/mobile_web/activity.html");
    RunLoop::main().runUntilIdle();
    shown = std::dynamic_pointer_cast<WebViewController>(stack->topViewController());
    page = shown;
    return shown ? ScriptedWebEngine::of(*shown->webview()) : nullptr;
}

constexpr std::string_view kToken = "fuzz.sign-in.token";

// Signed in with a token and a user record (the record's reload fails on the closed port and
// keeps it), or signed out.
void setSignedIn(bool signedIn)
{
    if (signedIn && !UserManager::isLogin()) {
        UserManager::manager().update(std::string(kToken));
        UserModel user;
        user.email = "a@b.c";
        user.id = 7;
        UserManager::manager().update(std::optional<UserModel>(user));
    } else if (!signedIn && UserManager::isLogin()) {
        UserManager::manager().logout();
    }
}

// The messages whose answers carry secrets, listed here on purpose apart from the handler's own
// list: a message dropped from that list shows up as a foreign frame given a secret.
bool handsOutSecrets(CommonBridge name)
{
    switch (name) {
    case CommonBridge::token:
    case CommonBridge::getUserInfo:
    case CommonBridge::userInfo:
    case CommonBridge::header:
    case CommonBridge::deviceInfo:
    case CommonBridge::encryptParams:
    case CommonBridge::encryptParamsWithJson:
        return true;
    default:
        return false;
    }
}

// "name()" or "name(literal)" with a plain name and one JSON text literal.
bool isPlainPageCall(const std::string& script)
{
    const auto open = script.find('(');
    if (open == std::string::npos || script.back() != ')' || !isCallbackName(script.substr(0, open))) {
        return false;
    }
    const auto argument = std::string_view(script).substr(open + 1, script.size() - open - 2);
    if (argument.empty()) {
        return true;
    }
    auto literal = Json::parse(argument);
    return literal && literal->isString();
}

void checkDecoding(const Json& body, std::string_view input)
{
    const std::string callback = callbackMethod(body);
    if (!callback.empty()) {
        const Json* given = body.find("callback");
        fuzz::check(given && given->asString() && *given->asString() == callback && isCallbackName(callback),
                    "an accepted callback is the body's own plain name", input);
    }
    if (const auto* members = body.asObject()) {
        encryptSortText(*members);
        for (const auto& [key, value] : *members) {
            const std::string text = bridgeValueText(value);
            if (const auto* string = value.asString()) {
                fuzz::check(text == *string, "a text value is taken unchanged", input);
                auto literal = Json::parse(javaScriptStringLiteral(*string));
                fuzz::check(literal && literal->asString() && *literal->asString() == *string,
                            "a text literal reads back as the text", input);
            }
        }
    }
    fromJSON<BridgeDialogModel>(body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::useScratchProcess();
    const auto input = fuzz::asText(data, size);
    if (input.empty()) {
        return 0;
    }
    const bool foreign = (data[0] & 1) != 0;
    setSignedIn((data[0] & 2) != 0);
    const auto rest = input.substr(1);
    const auto lineBreak = rest.find('\n');
    if (lineBreak == std::string_view::npos) {
        return 0;
    }
    const std::string name(rest.substr(0, lineBreak));
    auto body = Json::parse(rest.substr(lineBreak + 1));
    if (!body) {
        return 0;
    }
    checkDecoding(*body, input);

    auto page = ownPage();
    fuzz::check(page != nullptr, "the app's own page opens", input);
    const auto before = page->evaluatedScripts().size();
    if (foreign) {
        page->postMessage(name, *body, ScriptedWebEngine::frameAt("https://ads.example/frame"));
    } else {
        page->postMessage(name, *body);
    }
    // Ten seconds on the virtual clock: toasts and dialogs' timers run out.
    RunLoop::main().advance(10);

    const auto& scripts = page->evaluatedScripts();
    for (auto i = before; i < scripts.size(); ++i) {
        fuzz::check(isPlainPageCall(scripts[i]), "every script run in the page is a plain page call", input);
    }
    const auto known = fromRaw<CommonBridge>(name);
    if (foreign && known && handsOutSecrets(*known)) {
        fuzz::check(scripts.size() == before, "a foreign frame gets no secret", input);
    }
    if (foreign && input.find(kToken) == std::string_view::npos) {
        for (auto i = before; i < scripts.size(); ++i) {
            fuzz::check(scripts[i].find(kToken) == std::string::npos, "a foreign frame never sees the token", input);
        }
    }
    return 0;
}
