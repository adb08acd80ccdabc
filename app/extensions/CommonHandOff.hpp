#pragma once
// Handing a job to the system or to another app: the pasteboard, the share sheet, the in-app
// browser, other apps (the store, the telephone, payment apps) and the mail composer. They work
// from the screen on display unless given one, tell the person only through toasts on the key
// window, and report nothing back.
#include "platform/device/MFMailComposeViewController.hpp"
#include "platform/device/UIActivityViewController.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/foundation/URL.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIViewController;

namespace Common {

// Puts the text on the general pasteboard (an empty text too) and toasts "Copied to
// clipboard!"; no text: nothing.
void copyText(const std::optional<std::string>& text);

// Presents the share sheet of the items from `on`, else from the screen on display; with
// neither nothing is shown. The outcome is ignored.
void systemshare(std::vector<UIActivityItem> items, const std::shared_ptr<UIViewController>& on = nullptr);

// Pushes the in-app browser for the address from the screen on display, with the page's own
// title and the tab bar hidden. A text that is no URL does nothing.
void openWeb(const std::string& urlString);
void openWeb(const URL& url);

// The browser's user agent: the given text, then " zimbrook_iOS/" and the app's short version
// ("1.0.0" when the bundle has none).
std::string handleUA(const std::string& userAgent);

// Makes a URL of the text and asks the system to open it. A text that is no URL, or a URL no
// handler takes, does nothing; the outcome is not awaited. True when it was handed over.
bool open(const std::string& address);

// open("tel://" + number), the number as given.
void call(const std::string& number);

// The mail composer addressed to `address` alone, presented from the screen on display (none:
// nothing). Without a mail account set up, a toast says so instead.
void sendEmail(const std::string& address);

// Starts a network-status monitor of its own on the main queue that reacts to nothing, and lets
// it go; the app's start-up monitor (the shared one) is left alone.
void startListening();

// The delegate of every mail composer: it closes the composer (through the screen that
// presented it) and toasts the outcome: "Successful" when sent; when failed, the error's
// description, or the generic "Failed" text without an error; nothing when cancelled or saved.
class MailDelegate : public NSObject, public MFMailComposeViewControllerDelegate {
public:
    // The screen that presented the latest composer (held weakly).
    std::shared_ptr<UIViewController> current() const { return current_.lock(); }
    void setCurrent(const std::shared_ptr<UIViewController>& screen) { current_ = screen; }

    void didFinishWith(MFMailComposeViewController& controller, MFMailComposeResult result,
                       const std::optional<NSError>& error) override;

private:
    std::weak_ptr<UIViewController> current_;
};

// The one mail delegate of the process, made at first use.
std::shared_ptr<MailDelegate> mailDelegate();

} // namespace Common
