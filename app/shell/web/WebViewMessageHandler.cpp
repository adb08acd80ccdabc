/*
 * Serves the requests a web page posts to the app and sends answers back into the page. addAll
 * registers one receiver under the bridge names and removeAll takes those names away again;
 * between the two, a message given to handle is matched to a name, checked for trust when it asks
 * for something sensitive, and passed to perform, which runs the matching action. Answers leave
 * through doCallback, which calls a function of the page by way of the sender that came with the
 * message. The web view, the screen and the receiver are held weakly, so the code locks them at
 * the moment of use and drops the work that needs one already gone.
 */
#include "app/shell/web/WebViewMessageHandler.hpp"

#include "app/account/UserManager.hpp"
#include "app/extensions/BundleVersion.hpp"
#include "app/extensions/CommonAlert.hpp"
#include "app/extensions/CommonHandOff.hpp"
#include "app/extensions/CommonImageTransfer.hpp"
#include "app/extensions/CommonLog.hpp"
#include "app/extensions/CommonPhotos.hpp"
#include "app/extensions/StringImage.hpp"
#include "app/extensions/UIColorHex.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/network/StringEncrypt.hpp"
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "app/shell/web/BridgeBody.hpp"
#include "app/shell/web/BridgeDialogModel.hpp"
#include "app/shell/web/HeldSender.hpp"
#include "app/shell/web/PageCall.hpp"
#include "app/shell/web/TrustedPage.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/runinfo/DeviceInfo.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/JsonMapping.hpp"
#include "platform/foundation/NumericReadings.hpp"
#include "platform/foundation/WebAddress.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/WKWebView.hpp"

#include <algorithm>
#include <any>
#include <limits>
#include <string>
#include <vector>

namespace {

// What the app's own pages alone may ask for.
bool isSensitive(CommonBridge name)
{
    // A name not listed here falls to default and is performed without the trust check in handle,
    // so a new request that hands out account data or encrypts must be added. deviceInfo belongs
    // here because its reply carries the token beside the header.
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

// The body's text under `key`; "" when absent or not a text.
std::string text(const Json& body, std::string_view key)
{
    const Json* value = body.find(key);
    const std::string* string = value ? value->asString() : nullptr;
    return string ? *string : "";
}

// The body's Boolean under `key`; false when absent or not a Boolean.
bool flag(const Json& body, std::string_view key)
{
    // asBool() alone only tells that the value is a Boolean; the dereference reads which one. A
    // text "true" therefore counts as false.
    const Json* value = body.find(key);
    return value && value->asBool() && *value->asBool();
}

// Signed out, this gives "", which doCallback turns into a call without an argument; in the
// deviceInfo reply it stays as an empty "token" field.
std::string signedInToken()
{
    return UserManager::isLogin() ? UserManager::manager().token() : "";
}

// The user is already JSON text here, so it goes to the std::string form of doCallback and is not
// dumped a second time. No user gives "", and so a call without an argument.
std::string userText()
{
    const auto& user = UserManager::manager().user();
    return user ? toJSONText(*user) : "";
}

// What the user-content controller holds under each name: the receiver, weakly. A page that goes
// away without disappearing first (its window dropped) is still released; its names go with it.
class WeakReceiver : public WKScriptMessageHandler {
public:
    explicit WeakReceiver(std::weak_ptr<WKScriptMessageHandler> receiver) : receiver_(std::move(receiver)) {}

    void userContentController(WKUserContentController& controller, const WKScriptMessage& message) override
    {
        // The lock keeps the receiver alive for the length of the call, even if the message makes
        // the screen go away. A message that comes after the receiver is released is dropped.
        if (auto receiver = receiver_.lock()) {
            receiver->userContentController(controller, message);
        }
    }

private:
    std::weak_ptr<WKScriptMessageHandler> receiver_;
};

} // namespace

// Needs both the receiver and the web view alive, otherwise nothing is registered.
void WebViewMessageHandler::addAll()
{
    auto receiver = messageHandler_.lock();
    auto webview = webview_.lock();
    if (!receiver || !webview) {
        return;
    }
    auto& controller = *webview->configuration()->userContentController;
    // The controller belongs to the web view's configuration, and the screen owns the web view, so
    // a strong reference to the screen here would close a cycle and neither would be released. One
    // wrapper serves all the names.
    auto registered = std::make_shared<WeakReceiver>(receiver);
    for (auto name : allCases<CommonBridge>()) {
        const std::string raw(rawValue(name));
        // A name that already has a handler keeps it, so a second addAll without a removeAll
        // between adds nothing twice.
        if (!controller.handler(raw)) {
            controller.add(registered, raw);
        }
    }
}

// Works by name alone and needs only the web view, so it still clears the names when the receiver
// is gone.
void WebViewMessageHandler::removeAll()
{
    auto webview = webview_.lock();
    if (!webview) {
        return;
    }
    auto& controller = *webview->configuration()->userContentController;
    for (auto name : allCases<CommonBridge>()) {
        controller.removeScriptMessageHandler(std::string(rawValue(name)));
    }
}

// True means the name belongs to the bridge, not that something was done: a refused request and a
// name without an action return true as well. Only an unknown name returns false.
bool WebViewMessageHandler::handle(const WKScriptMessage& message)
{
    auto name = fromRaw<CommonBridge>(message.name);
    if (!name) {
        return false;
    }
    auto self = sharedOf(this); // the close may release the page that owns this handler
    // The sending frame is judged, not the page around it, so a foreign frame inside one of the
    // app's own pages is refused too. This has to come before perform, which does not check again.
    // The page gets no callback on a refusal; only the log tells of it.
    if (isSensitive(*name) && !isTrustedFrame(message.frameInfo)) {
        const auto& host = message.frameInfo.securityOrigin.host;
        Common::LOG(LogLevel::warning, "bridge: " + message.name + " refused to a frame of " +
                                           (host.empty() ? std::string("no origin") : host));
        return true;
    }
    perform(message, *name, callbackMethod(message.body));
    return true;
}

// An empty callback means the page named no function to answer; the action still runs and
// doCallback drops the reply.
void WebViewMessageHandler::perform(const WKScriptMessage& message, CommonBridge name, const std::string& callback)
{
    const Json& body = message.body;
    const Sender& sender = message.evaluateInSender;
    switch (name) {
    case CommonBridge::close:
        if (onCloseWebViewBlock) {
            // Runs a copy, because closing may release the screen and replace or clear the stored
            // block while it is still running.
            auto close = onCloseWebViewBlock;
            close();
        }
        break;
    case CommonBridge::token:
        doCallback(sender, callback, signedInToken());
        break;
    case CommonBridge::getUserInfo:
    case CommonBridge::userInfo:
        doCallback(sender, callback, userText());
        break;
    case CommonBridge::openPage:
        openPage(body, isHeldSender(message));
        break;
    case CommonBridge::showLoading:
    case CommonBridge::showLoadingDialog:
        showLoading(body);
        break;
    case CommonBridge::showDialog:
        showDialog(body, sender);
        break;
    case CommonBridge::showImages:
        showImages(body, isHeldSender(message));
        break;
    case CommonBridge::header:
        // The std::optional picks the form of doCallback that dumps JSON to text; the token and
        // user replies are plain texts and go as they are.
        doCallback(sender, callback, std::optional(toJSONValue(DeviceInfo::sharedInfo().info())));
        break;
    case CommonBridge::deviceInfo: {
        Json reply = Json::object();
        reply["token"] = signedInToken();
        reply["header"] = toJSONValue(DeviceInfo::sharedInfo().info());
        doCallback(sender, callback, std::optional(reply));
        break;
    }
    case CommonBridge::toast:
        toast(body);
        break;
    case CommonBridge::theme:
        if (auto webview = webview_.lock()) {
            // Read at the time of the request. Any style other than dark, an unspecified one
            // included, answers "LIGHT".
            bool dark = webview->traitCollection().userInterfaceStyle == UIUserInterfaceStyle::dark;
            doCallback(sender, callback, std::string(dark ? "DARK" : "LIGHT"));
        }
        break;
    case CommonBridge::showShareDialog:
        if (body.isObject()) {
            share(text(body, "title"), text(body, "link"), text(body, "imgUrl"), isHeldSender(message));
        }
        break;
    case CommonBridge::appName:
        doCallback(sender, callback, appName(*Bundle::main()).value_or(""));
        break;
    case CommonBridge::enablBackAndForward:
        if (body.isObject()) {
            disableBackAndForward = flag(body, "enable");
        }
        break;
    case CommonBridge::encryptParams:
        encrypt(body, callback, false, sender);
        break;
    case CommonBridge::encryptParamsWithJson:
        encrypt(body, callback, true, sender);
        break;
    case CommonBridge::saveImage:
        // Only a "data:" address makes a picture: nothing is fetched or read from disk.
        if (const Json* image = body.find("image"); image && image->asString()) {
            Common::saveImage(base64ToImage(*image->asString()));
        }
        break;
    case CommonBridge::getThemeColor: {
        Json reply = Json::object();
        reply["increaseColor"] = hexString(Color::increase());
        reply["decreaseColor"] = hexString(Color::decrease());
        doCallback(sender, callback, std::optional(reply));
        break;
    }
    case CommonBridge::analyse:
    case CommonBridge::recharge:
    case CommonBridge::photo:
    case CommonBridge::showShareMenu:
    case CommonBridge::showTrade:
    case CommonBridge::openTradeAccount:
    case CommonBridge::pending:
    case CommonBridge::buy:
    case CommonBridge::sell:
        // Part of the pages' protocol; the app has nothing to do for them.
        break;
    }
}

void WebViewMessageHandler::openPage(const Json& body, bool held)
{
    const std::string url = text(body, "url");
    if (url.empty()) {
        return;
    }
    // Stands before the sign-in and router branches, so an address refused to a held page reaches
    // neither. A target that is not named passes on to them, which lets route names through.
    if (const auto target = browserTarget(url); held && target.named && !isPublicWebAddress(target.url)) {
        Common::LOG(LogLevel::warning, "bridge: openPage of an address that is not public refused to a held page");
        if (auto webview = webview_.lock(); webview && webview->superview()) {
            showToast(webview->superview(), RS::link_Cannot_Open());
        }
        return;
    }
    // Only an exact match opens the sign-in directly; the same route with anything added to it
    // goes to the router.
    if (url == rawValue(RouterType::login)) {
        // No reply: the page hears of the sign-in through onLoginChanged.
        if (auto controller = webviewController_.lock()) {
            toLogin(*controller);
        }
        return;
    }
    Router::router(url);
}

void WebViewMessageHandler::showLoading(const Json& body)
{
    auto webview = webview_.lock();
    auto container = webview ? webview->superview() : nullptr;
    if (!container) {
        return;
    }
    // A missing or non-Boolean "isShow" hides the loading view. The leading :: reaches the free
    // function, since inside this class plain showLoading means the member.
    if (flag(body, "isShow")) {
        ::showLoading(container);
    } else {
        ::hideLoading(container);
    }
}

void WebViewMessageHandler::toast(const Json& body)
{
    const Json* message = body.find("message");
    auto webview = webview_.lock();
    auto container = webview ? webview->superview() : nullptr;
    // Only the type is checked: a message that is not a text is ignored, while an empty text still
    // goes to showToast.
    if (!message || !message->asString() || !container) {
        return;
    }
    showToast(container, *message->asString());
}

void WebViewMessageHandler::showDialog(const Json& body, const Sender& sender)
{
    auto controller = webviewController_.lock();
    if (!body.isObject() || !controller) {
        return;
    }
    auto model = fromJSON<BridgeDialogModel>(body);
    // A button's page function counts only when it is a plain name, like "callback".
    auto answer = [weak = weakOf(this), sender](const std::string& callback) {
        // The outer lambda takes the page function's name and returns the action for one button.
        // The action keeps its own copy of the sender, as the tap comes long after this message is
        // handled, and holds the handler weakly so that an open alert does not keep it alive.
        return [weak, sender, callback](UIAlertAction&) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // A name that is not plain becomes "", which doCallback drops, so the tap closes the
            // alert and calls nothing. The empty optional means the page function gets no
            // argument.
            self->doCallback(sender, isCallbackName(callback) ? callback : std::string(), std::optional<Json>());
        };
    };
    // An empty button label from the page falls back to the app's own Cancel or Confirm wording.
    Common::showAlert(model.title, model.desc,
                      {CommonAlertActionModel::cancel(model.negativeStr.empty() ? RS::btn_Cancel() : model.negativeStr,
                                                      answer(model.negativeCallback)),
                       CommonAlertActionModel::confirm(model.positiveStr.empty() ? RS::btn_Confirm() : model.positiveStr,
                                                       answer(model.positiveCallback))},
                      controller);
}

void WebViewMessageHandler::showImages(const Json& body, bool held)
{
    const Json* index = body.find("index");
    // The index is expected as a text: "2" starts at 2, but a JSON number 2 is not a text and is
    // read as "0".
    std::int64_t start = integerValue(index && index->asString() ? *index->asString() : "0");
    const Json* list = body.find("imgList");
    if (!list || !list->asArray()) {
        return;
    }
    std::vector<std::any> addresses;
    for (const auto& entry : *list->asArray()) {
        if (!entry.isObject()) {
            // One entry that is not an object abandons the whole request, even after good entries;
            // an object without a usable "url" is only skipped.
            return; // not a list of objects
        }
        if (auto url = text(entry, "url"); !url.empty() && (!held || isPublicWebAddress(URL::fromString(url)))) {
            addresses.emplace_back(url);
        }
    }
    if (addresses.empty()) {
        return;
    }
    // Clamped before the cast to int: 4294967296 becomes 2147483647, where a bare cast would wrap
    // it to 0.
    start = std::clamp<std::int64_t>(start, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // held limits the browser's own fetches as well, beyond the filter on the addresses above.
    Common::showPhotoBrowser(std::move(addresses), static_cast<int>(start), fetchReach(held));
}

// Collects the title, the link and, when it can be had, the picture, then opens the system share
// sheet once: at once without a picture to fetch, otherwise when the download ends.
void WebViewMessageHandler::share(const std::string& title, const std::string& link, const std::string& imageUrl,
                                  bool held)
{
    std::vector<UIActivityItem> items;
    if (!title.empty()) {
        items.emplace_back(title);
    }
    // An empty link, or one that does not parse, is left out and the rest is still shared.
    if (auto url = link.empty() ? std::nullopt : URL::fromString(link)) {
        items.emplace_back(*url);
    }
    auto controller = webviewController_.lock();
    auto image = imageUrl.empty() ? std::nullopt : URL::fromString(imageUrl);
    // A picture address that is missing, not a web address, or not public when the page is held
    // costs only the picture; the sheet opens with the title and link.
    if (!image || !isWebAddress(*image) || (held && !isPublicWebAddress(image))) {
        Common::systemshare(std::move(items), controller);
        return;
    }
    // Shown only on the path that downloads, because the download's completion is what hides it
    // again.
    if (controller) {
        ::showLoading(controller->view());
    }
    // The items are copied into the completion, which is mutable so the picture can be added to
    // them. The screen is locked afresh there, since it may have gone during the download. A
    // failed download gives no picture and the rest is shared; if the handler itself is gone,
    // nothing is.
    RemoteImageLoader::shared().downloadImage(
        *image, [weak = weakOf(this), items](std::shared_ptr<UIImage> picture, const std::optional<HTTPError>&) mutable {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            auto controller = self->webviewController_.lock();
            if (controller) {
                ::hideLoading(controller->view());
            }
            if (picture) {
                items.emplace_back(std::move(picture));
            }
            Common::systemshare(std::move(items), controller);
        },
        fetchReach(held));
}

void WebViewMessageHandler::encrypt(const Json& body, const std::string& callback, bool asJSON, const Sender& sender)
{
    const Json* params = body.find("params");
    // Without an object under "params" the page gets no callback at all, not an empty one.
    if (!params || !params->isObject()) {
        return;
    }
    // The two requests differ only in the text that is encrypted: the JSON dump of the parameters,
    // or the text encryptSortText makes of them.
    const std::string plain = asJSON ? params->dump() : encryptSortText(*params->asObject());
    doCallback(sender, callback, std::optional(toJSONValue(encypt(plain))));
}

void WebViewMessageHandler::doCallback(const Sender& sender, const std::string& callback, const std::string& paramString)
{
    // The sender is tested as well as the name, because it is a callable that may be empty and
    // calling it then would throw.
    if (callback.empty() || !sender || webview_.expired()) {
        return;
    }
    // Only the document that asked hears the answer: a page the view has gone on to (or come
    // back to) meanwhile hears nothing of it.
    auto argument = paramString.empty() ? std::nullopt : std::optional(paramString);
    // An empty text was turned into no argument above. The completion holds nothing of this
    // handler, so it may run after the handler is gone; an error is logged and the call is not
    // repeated.
    sender(pageCall(callback, argument), [](std::optional<Json>, std::optional<NSError> error) {
        if (error) {
            Common::LOG(LogLevel::error, std::vector<std::string>{"bridge回调失败", error->localizedDescription()});
        }
    });
}

// Turns the value into text for the form above. No value becomes "" and so no argument, whereas an
// empty object dumps to "{}" and is passed to the page.
void WebViewMessageHandler::doCallback(const Sender& sender, const std::string& callback,
                                       const std::optional<Json>& params)
{
    if (callback.empty()) {
        return;
    }
    doCallback(sender, callback, params ? params->dump() : std::string());
}
