/*
 * Passes jobs to the pasteboard, the share sheet, the in-app browser, other apps and the mail
 * composer. Text addresses are parsed first and dropped when they are no URL. Mail has a second
 * half: sendEmail records the presenting screen in the process-wide delegate, and when the
 * composer finishes, didFinishWith closes it and toasts the outcome.
 */
#include "app/extensions/CommonHandOff.hpp"

#include "app/extensions/BundleVersion.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/resources/R.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "platform/device/SystemOpener.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"

namespace {

// Shown when no mail account is set up. The table has no entry for it yet.
const char kMailNotActivated[] = "Email service is not activited";

} // namespace

void Common::copyText(const std::optional<std::string>& text)
{
    // Only nullopt stops here; an empty string still replaces the pasteboard's content and toasts.
    if (!text) {
        return;
    }
    UIPasteboard::general().setString(*text);
    showToast(RS::msg_Copy_Successful());
}

void Common::systemshare(std::vector<UIActivityItem> items, const std::shared_ptr<UIViewController>& on)
{
    auto sheet = make<UIActivityViewController>(std::move(items));
    sheet->completionWithItemsHandler = [](const auto&, bool, const auto&, const auto&) {};
    if (auto presenter = on ? on : currentViewController()) {
        presenter->present(sheet, true);
    }
}

void Common::openWeb(const std::string& urlString)
{
    if (auto url = URL::fromString(urlString)) {
        // The argument is a URL now, so this picks the other overload and does not recurse.
        openWeb(*url);
    }
}

void Common::openWeb(const URL& url)
{
    auto browser = make<WebViewController>(url, "");
    // Must be set before the push, since the navigation controller reads it while pushing.
    browser->hidesBottomBarWhenPushed = true;
    push(browser, true);
}

std::string Common::handleUA(const std::string& userAgent)
{
    // The leading space separates the product tokens: "Mozilla/5.0" with version 2.1.0 gives
    // "Mozilla/5.0 zimbrook_iOS/2.1.0".
    return userAgent + " zimbrook_iOS/" + releaseVersionNumber(*Bundle::main()).value_or("1.0.0");
}

bool Common::open(const std::string& address)
{
    auto url = URL::fromString(address);
    // The order matters: a failed parse ends the test before the empty optional is dereferenced.
    if (!url || !SystemOpener::shared().canOpenURL(*url)) {
        return false;
    }
    SystemOpener::shared().open(*url);
    return true;
}

void Common::call(const std::string& number)
{
    // The number is not escaped or stripped, and the result of open() is dropped, so a number that
    // makes no usable URL passes silently.
    open("tel://" + number);
}

void Common::sendEmail(const std::string& address)
{
    // Asked before a composer is made, because the platform's composer cannot be used without a
    // mail account.
    if (!MFMailComposeViewController::canSendMail()) {
        showToast(std::string(kMailNotActivated));
        return;
    }
    auto composer = make<MFMailComposeViewController>();
    composer->setToRecipients({address});
    // The delegate belongs to the process, so it outlives this call and is still there when the
    // composer reports back.
    composer->setMailComposeDelegate(mailDelegate());
    auto presenter = currentViewController();
    if (!presenter) {
        return;
    }
    // Recorded before presenting, so didFinishWith already has its fallback screen however soon
    // the composer finishes.
    mailDelegate()->setCurrent(presenter);
    presenter->present(composer, true);
}

void Common::startListening()
{
    if (!NetworkReachabilityManager::shared()) {
        return; // the platform cannot make a monitor
    }
    auto monitor = make<NetworkReachabilityManager>();
    monitor->startListening(DispatchQueue::main(), [](NetworkReachabilityStatus) {});
}

void Common::MailDelegate::didFinishWith(MFMailComposeViewController& controller, MFMailComposeResult result,
                                         const std::optional<NSError>& error)
{
    // The composer's own presenter closes it: with two composers shown in a row, the latest
    // presenter held in current() is not necessarily this one's.
    if (auto presenter = controller.presentingViewController() ? controller.presentingViewController() : current()) {
        presenter->dismiss(true);
    }
    // Runs whether or not a presenter was found above, so the outcome is toasted even if nothing
    // could be dismissed.
    switch (result) {
    case MFMailComposeResult::sent:
        showToast(RS::msg_Successful());
        break;
    case MFMailComposeResult::failed:
        showToast(error ? error->localizedDescription() : RS::failed());
        break;
    case MFMailComposeResult::cancelled:
    case MFMailComposeResult::saved:
        break;
    }
}

std::shared_ptr<Common::MailDelegate> Common::mailDelegate()
{
    // The initialisation of a local static is thread-safe in C++, and the factory makes the
    // delegate when it is first needed.
    static ProcessGlobal<MailDelegate> global([] { return make<MailDelegate>(); });
    return global.shared();
}
