#include "platform/device/MFMailComposeViewController.hpp"

#include "platform/foundation/ProcessState.hpp"

#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    bool canSend = false;
    std::vector<std::string> log;
};

State& state()
{
    static State* instance = [] {
        auto* s = new State;
        onResetProcessState([s] {
            std::lock_guard lock(s->mutex);
            s->canSend = false;
            s->log.clear();
        });
        return s;
    }();
    return *instance;
}

void record(std::string entry)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.log.push_back(std::move(entry));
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
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.log.push_back(s.canSend ? "canSendMail -> true" : "canSendMail -> false");
    return s.canSend;
}

std::vector<std::string> MFMailComposeViewController::callLog()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.log;
}

void MFMailComposeViewController::setCanSendMailForTesting(bool canSend)
{
    auto& s = state();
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
    record(entry);
}

void MFMailComposeViewController::finishForTesting(MFMailComposeResult result, const std::optional<NSError>& error)
{
    record(std::string("finish ") + name(result));
    auto self = sharedOf(this); // the delegate may let go of the composer
    if (auto delegate = delegate_.lock()) {
        delegate->didFinishWith(*this, result, error);
    }
}
