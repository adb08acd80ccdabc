/*
 * Tracks one reachable flag from the outcomes of requests and probes for recovery while it is
 * false. Reports come in through answered() and failed(), and both end in setReachable(), which
 * starts or stops the retry timer and posts the change. The timer calls probe(), whose answer
 * feeds back into answered() and so ends the retries. tellIfUnreachable() reads the same flag and
 * limits how often the toast appears.
 */
#include "app/network/ServerReach.hpp"

#include "app/extensions/CommonWindowToast.hpp"
#include "app/network/BaseUrl.hpp"
#include "app/resources/R.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/net/HTTPClient.hpp"

namespace {

ProcessGlobal<ServerReach>& serverReachGlobal()
{
    static ProcessGlobal<ServerReach> global([] { return make<ServerReach>(); });
    return global;
}

// The transport's codes that say the server could not be reached at all.
bool meansUnreachable(std::int64_t code)
{
    return code == NSURLErrorTimedOut || code == NSURLErrorCannotFindHost || code == NSURLErrorCannotConnectToHost ||
           code == NSURLErrorNotConnectedToInternet;
}

// A probe waits no longer than a person would for a tab to fill in.
constexpr double kProbeTimeout = 10;
constexpr double kProbeConnectTimeout = 5;

} // namespace

ServerReach& ServerReach::shared()
{
    return serverReachGlobal().get();
}

bool ServerReach::isReachable()
{
    return shared().reachable_;
}

bool ServerReach::tellIfUnreachable()
{
    auto& self = shared();
    if (self.reachable_) {
        return false;
    }
    const Date now = Date::now();
    // With the last toast at 0 s, a call at 9 s is turned down and one at 10 s shows it again. A
    // suppressed call leaves lastNotice_ alone, so the interval runs from the last toast shown.
    if (self.lastNotice_ && now.timeIntervalSince(*self.lastNotice_) < noticeInterval) {
        return false;
    }
    self.lastNotice_ = now;
    Common::showToast(RS::server_Unreachable());
    return true;
}

ServerReach::~ServerReach()
{
    if (retries_) {
        retries_->invalidate();
    }
}

void ServerReach::answered()
{
    setReachable(true);
}

void ServerReach::failed(std::int64_t code)
{
    // Other codes leave the flag as it was; they neither prove nor disprove that the server is
    // there.
    if (meansUnreachable(code)) {
        setReachable(false);
    }
}

void ServerReach::setReachable(bool reachable)
{
    // Only a real change goes on: a second failure in a row must not start another timer or post
    // again.
    if (reachable == reachable_) {
        return;
    }
    reachable_ = reachable;
    if (reachable) {
        if (retries_) {
            retries_->invalidate();
            retries_.reset();
        }
    } else {
        // The weak capture keeps the timer, which this object holds, from keeping the object alive
        // in turn.
        retries_ = Timer::scheduledTimer(retryInterval, true, [weak = weakOf(this)](Timer&) {
            if (auto self = weak.lock()) {
                self->probe();
            }
        });
    }
    // Posted last, so an observer that asks isReachable() gets the new state.
    post(changedNotification);
}

void ServerReach::probe()
{
    const auto& base = BaseUrl::manager().frontDomain;
    // A probe may wait 10 s while the timer fires every 5 s, so ticks that find one pending are
    // skipped.
    if (probing_ || !base) {
        return;
    }
    probing_ = true;
    HTTPRequest request;
    request.url = *base;
    request.timeoutSeconds = kProbeTimeout;
    request.connectTimeoutSeconds = kProbeConnectTimeout;
    HTTPClient::shared().send(std::move(request), [weak = weakOf(this)](const HTTPResult& result) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->probing_ = false;
        // Any HTTP response counts, whatever its status. A failed probe changes nothing here, and
        // the next tick tries again.
        if (std::holds_alternative<HTTPResponse>(result)) {
            self->answered();
        }
    });
}
