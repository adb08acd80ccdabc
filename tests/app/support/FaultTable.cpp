/*
 * Runs one row of a table of faulty answers against one screen and checks what the person is left
 * with. A row turns the screen's good answer into the scripted one; checkFaultRule scripts it,
 * taps, waits until the exchange has ended and passes the screen to expectTheRule. Requests and
 * toasts are judged by what was added since counts taken just before the tap, because the server's
 * log and the toast centre also hold earlier entries. A row that times out is judged twice, before
 * and after its held answer is released.
 */
#include "tests/app/support/FaultTable.hpp"

#include "app/resources/R.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <algorithm>

namespace {

// The client's time-out in the time-out case: short, yet long enough for a loopback answer.
constexpr double kShortTimeOut = 0.4;

// A good answer with its body cut in half: the head of an envelope, never a whole one.
Answer truncated(const Answer& good)
{
    // Status and content type stay good, so only the body gives the fault away: a body of 101
    // bytes keeps its first 50.
    return Answer::raw(200, good.body.substr(0, good.body.size() / 2), good.contentType);
}

std::size_t requestsTo(const DevServer& server, const FaultScreen& screen)
{
    const auto received = server.received();
    return static_cast<std::size_t>(std::count_if(received.begin(), received.end(), [&](const ReceivedRequest& request) {
        return request.method == screen.method && request.path == screen.path;
    }));
}

bool anIndicatorShows()
{
    const auto activities = ToastCenter::shared().activities();
    return std::any_of(activities.begin(), activities.end(), [](const auto& record) { return record.showing; });
}

std::vector<std::string> toastsSince(std::size_t before)
{
    // The toast list is read as append-only: with 2 toasts before the tap and 3 now, only index 2
    // is returned.
    std::vector<std::string> texts;
    const auto toasts = ToastCenter::shared().toasts();
    for (std::size_t i = before; i < toasts.size(); ++i) {
        texts.push_back(toasts[i].text);
    }
    return texts;
}

std::string joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const auto& text : texts) {
        out += "[" + text + "] ";
    }
    return out;
}

void expectTheRule(const Fault& fault, const FaultScreen& screen, std::size_t toastsBefore)
{
    const ScreenState state = screen.state();
    auto toasts = toastsSince(toastsBefore);
    // The success toast is taken out first, so what remains counts as failure messages: with
    // doneToast "Saved", the toasts "Saved" and "Busy" leave "Busy" and set toldDone.
    const auto done = std::remove(toasts.begin(), toasts.end(), screen.doneToast);
    const bool toldDone = !screen.doneToast.empty() && done != toasts.end();
    if (!screen.doneToast.empty()) {
        toasts.erase(done, toasts.end());
    }
    EXPECT_FALSE(anIndicatorShows()) << "the loading indicator is gone";
    // A page that is whole but no good envelope is a success just for a screen that shows any
    // whole page; for the others it falls through to the failure checks.
    if (fault.succeeds || (fault.wholeButUnreadable && screen.showsAnyWholePage)) {
        EXPECT_TRUE(state.succeeded) << "a whole answer ends as the good one";
        EXPECT_EQ(toldDone, !screen.doneToast.empty()) << "the success is told";
        EXPECT_TRUE(toasts.empty() && !state.messageShown) << "no failure message: " << joined(toasts);
        return;
    }
    EXPECT_FALSE(state.succeeded) << "nothing unconfirmed shows as done";
    EXPECT_FALSE(toldDone) << "no success told for what was not confirmed";
    EXPECT_TRUE(state.usable) << "the form stays usable";
    // A toast and a message on the screen itself add up, so a failure told in both ways gives 2
    // and breaks the rule of one message.
    const std::size_t messages = toasts.size() + (state.messageShown ? 1 : 0);
    if (screen.leavesFailuresToTheRequestLayer) {
        EXPECT_LE(messages, 1u) << "at most the request layer's message: " << joined(toasts);
    } else {
        EXPECT_EQ(messages, 1u) << "one message: " << joined(toasts);
    }
    // The wording is checked only when a single toast told the failure; a popup or cover is
    // counted, but its text is not compared.
    if (toasts.size() == 1 && fault.told) {
        EXPECT_EQ(toasts.front(), fault.told()) << "the message a person can read";
    }
}

std::string networkError()
{
    return RS::net_Error();
}

// The server refuses with `code` and `msg` in its envelope.
Fault refusal(std::string name, std::int64_t code, std::string msg)
{
    // The flags say: no success, no time-out, whole but unreadable. The lambdas copy code and msg
    // because the table keeps them long after this call returns.
    Fault fault{std::move(name), [code, msg](const Answer&) { return Answer::envelope(code, msg); }, false, false, true};
    fault.told = [msg] { return msg.empty() ? networkError() : msg; };
    return fault;
}

} // namespace

const std::vector<Fault>& faultTable()
{
    // Built once and shared by all suites. The expected texts are stored as functions, so
    // networkError looks its text up when a check runs, not when the table is made.
    static const std::vector<Fault> table = [] {
        std::vector<Fault> rows = {
            {"Good", [](const Answer& good) { return good; }, true},
            {"Drop", [](const Answer&) { return Answer::dropped(); }, false, false, false, networkError},
            {"CloseMidBody", [](const Answer& good) { return good.cutMidBody(); }, false, false, false, networkError},
            {"AnswerAfterTheTimeOut", [](const Answer& good) { return good.held(); }, false, true, false, networkError},
            {"TruncatedJson", truncated, false, false, true, networkError},
            {"ServerErrorWithJson",
             [](const Answer&) {
                 return Answer::raw(500, R"({"code":500,"msg":"Service busy, try later"})", "application/json");
             },
             false, false, true, [] { return std::string("Service busy, try later"); }},
            {"ServerErrorPage",
             [](const Answer&) { return Answer::raw(502, "<html><body><h1>502 Bad Gateway</h1></body></html>"); },
             false, false, true, networkError},
            {"SlowDrip", [](const Answer& good) { return good.dripped(); }, true},
            {"DuplicateAnswer", [](const Answer& good) { return good.twice(); }, true},
        };
        // The request layer signs out on 402 without a word (and signed out there is nobody to
        // sign out); it leaves 603 to the screen; it toasts 500 only with a message.
        rows.push_back(refusal("InvalidToken", 402, "Your session has ended"));
        rows.push_back(refusal("RefusalLeftToTheScreen", 603, "Incorrect account or password"));
        rows.push_back(refusal("RefusalWithoutMessage", 500, ""));
        return rows;
    }();
    return table;
}

void checkFaultRule(DevServer& server, const Fault& fault, const FaultScreen& screen)
{
    // A fatal failure inside the callback would only leave the callback; the macro ends this
    // function too, so no tap is made on a half-built screen.
    ASSERT_NO_FATAL_FAILURE(screen.setUp());
    // Requests and toasts caused by showing the screen settle here, before the counts are taken
    // and the answer is scripted.
    RunLoop::main().runUntilIdle();
    if (fault.timesOut) {
        // The short limit is set for this screen's path and outlives this function; the fixture's
        // TearDown lifts it, also when an assertion returns early.
        HTTPClient::limitTimeoutForTesting(kShortTimeOut, screen.path);
    }
    server.script(screen.method, screen.path, fault.answer(screen.good()));
    const std::size_t sentBefore = requestsTo(server, screen);
    const std::size_t toastsBefore = ToastCenter::shared().toasts().size();

    ASSERT_NO_FATAL_FAILURE(screen.tap());
    // Settled: the request has reached the server and every request in flight has ended.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return requestsTo(server, screen) > sentBefore && HTTPClient::shared().requestsInFlight() == 0; }, kRealTimeBound));
    // Idle once more, so work queued by the end of the request, such as showing a toast, is done
    // before the screen is read.
    RunLoop::main().runUntilIdle();
    expectTheRule(fault, screen, toastsBefore);

    if (fault.timesOut) {
        // The late answer finds the exchange over: nothing changes.
        server.releaseHeld();
        // The first idle lets the released answer arrive. The same toast count is used again
        // below, so a second message caused by the late answer would make 2 and fail.
        RunLoop::main().runUntilIdle();
        ASSERT_TRUE(RunLoop::main().runUntil([] { return HTTPClient::shared().requestsInFlight() == 0; }, kRealTimeBound));
        RunLoop::main().runUntilIdle();
        SCOPED_TRACE("after the late answer");
        expectTheRule(fault, screen, toastsBefore);
    }
    // Counted last, so a retry sent at any point up to here, even after the late answer, shows as
    // 2.
    EXPECT_EQ(requestsTo(server, screen) - sentBefore, 1u) << "one request for one tap";
}
