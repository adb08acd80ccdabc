#pragma once
// Whether the server answers, as the request layer sees it, and the one notice a person gets
// when it does not. Main thread only.
//
// The request layer reports every request: any HTTP answer, whatever its status or body, means
// the server is reachable; a failure to connect or to get an answer in time (time-out, host not
// found, connection refused, no network) means it is not. A dropped or cut-off answer and a
// cancellation change nothing: the server was there.
//
// While the server cannot be reached, the app asks again by itself: every retryInterval seconds
// of the run loop's clock (a repeating timer, which never holds up idleness) a bare GET of the
// API's base address goes out, without headers or token; any answer to it, or to any other
// request, makes the server reachable again. Each change posts changedNotification (no object)
// on the default centre: the tab roots reload when it comes back, and show what they last knew
// (or an empty state that says the server cannot be reached) while it is away.
//
// The notice: a tab whose load failed calls tellIfUnreachable(), which shows
// RS::server_Unreachable() as a toast on the key window, at most once within noticeInterval
// seconds of the clock, so a tab that sends several requests, or several tabs loading at once,
// say it once. Screens that report a person's own action (a form, a money operation) keep
// telling their failures with Common::refusalText; the probes never toast.
#include "platform/foundation/Date.hpp"
#include "platform/foundation/Object.hpp"

#include <cstdint>
#include <memory>
#include <optional>

class Timer;

class ServerReach : public NSObject {
public:
    static constexpr const char* changedNotification = "serverReachChangedNotification";
    static constexpr TimeInterval retryInterval = 5;
    static constexpr TimeInterval noticeInterval = 10;

    static ServerReach& shared();
    // True until a request fails for want of the server, and again from its next answer.
    static bool isReachable();
    // Shows the notice when the server cannot be reached now (see above); false when it showed
    // nothing.
    static bool tellIfUnreachable();

    // The request layer's reports: an answer arrived; a request ended with this transport code.
    void answered();
    void failed(std::int64_t code);

    ~ServerReach() override;

private:
    void setReachable(bool reachable);
    void probe();

    bool reachable_ = true;
    bool probing_ = false;
    std::shared_ptr<Timer> retries_;
    std::optional<Date> lastNotice_;
};
