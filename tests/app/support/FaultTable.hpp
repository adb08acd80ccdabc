#pragma once
// The fault table: every way the server or the network can let one request down, run against
// each screen that sends one, with one rule for all of them. After one tap, whatever came back:
//   - the loading indicator is gone;
//   - the form is usable (its buttons enabled, the typed text kept);
//   - a failure shows exactly one message (a toast, or a popup or cover the screen reports): a
//     toast says the server's message, or the app's own network-error text in the app's
//     language when there is no message or no readable answer;
//   - nothing that was not confirmed shows as done;
//   - the tap sent exactly one request.
// Answers that arrive whole and readable (slowly, or twice) must end as the good answer does.
// Refusals of the server (a 402, a code left to the caller, a code without a message) are rows
// too, so every screen shows them once, signed in or not.
//
// A screen joins with one test over the table: it says how to set it up, which request its tap
// sends and what the server answers when all goes well, how to tap and how to read its state.
//
//     class LoginFaultTest : public FaultTest<LoginTest> {};
//     TEST_P(LoginFaultTest, EndsInAStateThePersonUnderstands)
//     {
//         checkRule({.method = "PUT", .path = "/user/auth/login", .good = ..., .setUp = ..., .tap = ..., .state = ...});
//     }
//     VORLIX_FAULT_TABLE(LoginFaultTest);
#include "devserver/http/Answer.hpp"
#include "devserver/DevServer.hpp"
#include "platform/net/HTTPClient.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One way a request is let down, and whether the screen may end in success.
struct Fault {
    std::string name; // a test name: letters and digits
    // The server's answer, made from the screen's good one.
    std::function<Answer(const Answer& good)> answer;
    bool succeeds = false;  // the answer arrives whole and readable
    bool timesOut = false;  // held past the client's (shortened) time-out, then released
    // The answer arrives whole, but is no good envelope (half a text, a 5xx, a refusal): a
    // browser shows it as the page it is.
    bool wholeButUnreadable = false;
    // The text a toast for this failure says.
    std::function<std::string()> told = nullptr;
};

const std::vector<Fault>& faultTable();

// What a screen shows after the request, read as a person would.
struct ScreenState {
    bool usable = false;    // the form's buttons enabled and its typed text kept
    bool succeeded = false; // the screen shows the operation as done
    bool messageShown = false; // a popup, alert or error cover with a message is on screen
};

// A screen that joins the table.
struct FaultScreen {
    std::string method; // the request one tap sends
    std::string path;
    std::function<Answer()> good;      // the server's answer when all goes well
    std::function<void()> setUp;       // shows the screen, filled in and ready for the tap
    std::function<void()> tap;         // the one tap that sends the request
    std::function<ScreenState()> state;
    bool showsAnyWholePage = false; // a browser: any whole answer is a page it shows as it came
    // A view that tells no failure of its own (the e-mail code sheet): only the request layer's
    // toasts appear, so a failure shows at most one message.
    bool leavesFailuresToTheRequestLayer = false;
    // The toast by which the screen tells a success (a form that confirms with a toast): shown
    // after a whole answer, never after a failure, and no failure message.
    std::string doneToast = {};
};

// Runs one fault against a screen and checks the rule (the fixture below calls it).
void checkFaultRule(DevServer& server, const Fault& fault, const FaultScreen& screen);

// A screen's fixture, parameterized over the fault table.
template <class Base>
class FaultTest : public Base, public testing::WithParamInterface<Fault> {
protected:
    void TearDown() override
    {
        HTTPClient::limitTimeoutForTesting(0);
        Base::TearDown();
    }
    void checkRule(const FaultScreen& screen) { checkFaultRule(this->server, this->GetParam(), screen); }
};

#define VORLIX_FAULT_TABLE(Suite)                                                                                     \
    INSTANTIATE_TEST_SUITE_P(Faults, Suite, testing::ValuesIn(faultTable()),                                           \
                             [](const testing::TestParamInfo<Fault>& info) { return info.param.name; })
