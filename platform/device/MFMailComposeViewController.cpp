#include "platform/device/MFMailComposeViewController.hpp"

#include "platform/device/internal/StandInState.hpp"

namespace {

struct MFMailComposeViewControllerFields {
    static constexpr const char* service = "MFMailComposeViewController";
    bool canSend = false;
    std::vector<std::string> log;
};

using MFMailComposeViewControllerState = StandInState<MFMailComposeViewControllerFields>;

MFMailComposeViewControllerState& mfMailComposeViewControllerState()
{
    return MFMailComposeViewControllerState::shared();
}

const char* name(MFMailComposeResult result)
{
    switch (result) {
    case MFMailComposeResult::cancelled: return "cancelled";
    case MFMailComposeResult::saved: return "saved";
    case MFMailComposeResult::sent: return "sent";
    case MFMailComposeResult::failed: return "failed";
    }
    return "";
}

} // namespace

bool MFMailComposeViewController::canSendMail()
{
    auto& s = mfMailComposeViewControllerState();
    std::lock_guard lock(s.mutex);
    s.append(s.canSend ? "canSendMail -> true" : "canSendMail -> false");
    return s.canSend;
}

std::vector<std::string> MFMailComposeViewController::callLog()
{
    return mfMailComposeViewControllerState().callLog();
}

void MFMailComposeViewController::setCanSendMailForTesting(bool canSend)
{
    auto& s = mfMailComposeViewControllerState();
    std::lock_guard lock(s.mutex);
    s.canSend = canSend;
}

void MFMailComposeViewController::presentationWillBegin()
{
    UIViewController::presentationWillBegin();
    std::string entry = "present to";
    for (const auto& recipient : toRecipients_) {
        entry += " " + recipient;
    }
    mfMailComposeViewControllerState().record(entry);
}

void MFMailComposeViewController::finishForTesting(MFMailComposeResult result, const std::optional<NSError>& error)
{
    mfMailComposeViewControllerState().record(std::string("finish ") + name(result));
    auto self = sharedOf(this); // the delegate may let go of the composer
    if (auto delegate = delegate_.lock()) {
        delegate->didFinishWith(*this, result, error);
    }
}
