#pragma once
// The system mail composer. No mail account is set up on this device, so canSendMail() is
// false unless a test says otherwise. A composer records what it was given and each
// presentation. It is drawn as a phone draws a new message: a bar with Cancel, the title and
// Send, then the To row with the recipients and an empty Subject row (in the device's
// language). Cancel and Send tell the delegate (cancelled, sent), which dismisses the composer,
// as on the platform; a test may play the person's part with finishForTesting(result, error).
//
//     if (!MFMailComposeViewController::canSendMail()) { /* tell the person */ return; }
//     auto composer = make<MFMailComposeViewController>();
//     composer->setToRecipients({address});
//     composer->setMailComposeDelegate(delegate);
//     screen->present(composer, true);
//
// Settings and the log are forgotten by resetProcessState().
#include "platform/foundation/NSError.hpp"
#include "platform/ui/controllers/UIViewController.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIView;

enum class MFMailComposeResult { cancelled = 0, saved = 1, sent = 2, failed = 3 };

class MFMailComposeViewController;

class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    // The person ended the composer; the delegate dismisses it.
    virtual void didFinishWith(MFMailComposeViewController& controller, MFMailComposeResult result,
                               const std::optional<NSError>& error) = 0;
};

class MFMailComposeViewController : public UIViewController {
public:
    static bool canSendMail();

    const std::vector<std::string>& toRecipients() const { return toRecipients_; }
    void setToRecipients(std::vector<std::string> recipients) { toRecipients_ = std::move(recipients); }

    // Held weakly.
    std::shared_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
    void setMailComposeDelegate(std::weak_ptr<MFMailComposeViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Since the last reset, oldest first: "canSendMail -> false", "present to a@b.example",
    // "finish sent".
    static std::vector<std::string> callLog();

    // Test hooks.
    static void setCanSendMailForTesting(bool canSend);
    // The person sends, saves, cancels, or the sending fails (with an error or none).
    void finishForTesting(MFMailComposeResult result, const std::optional<NSError>& error = std::nullopt);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

protected:
    void presentationWillBegin() override;

private:
    // What the person does: tells the delegate, once per showing.
    void finish(MFMailComposeResult result, const std::optional<NSError>& error);

    std::vector<std::string> toRecipients_;
    std::vector<std::shared_ptr<UIView>> rows_;
    bool finished_ = false;
    std::weak_ptr<MFMailComposeViewControllerDelegate> delegate_;
};
