#pragma once
// What a journey step came to: done, or failed with the reason in words (what the screen shows,
// what kept the app busy).
//
//     StepResult tapped = journey.tap("Next");
//     if (!tapped) std::fprintf(stderr, "%s\n", tapped.message().c_str());
//
// A test framework's assertion result is made from it directly: any type built from a bool that
// takes the reason with << (GoogleTest's ::testing::AssertionResult), so a test writes
// ASSERT_TRUE(journey.tap("Next")) and a failure reads with the reason. The runner itself knows
// no test framework: the vorlix executable runs journeys too.
#include <sstream>
#include <string>
#include <utility>

class StepResult {
public:
    static StepResult done() { return StepResult(true, {}); }
    static StepResult failed(std::string reason = {}) { return StepResult(false, std::move(reason)); }

    explicit operator bool() const { return ok_; }
    const std::string& message() const { return message_; }

    // More words for the reason of a failure (nothing for a success).
    template <class T>
    StepResult& operator<<(const T& more)
    {
        if (!ok_) {
            std::ostringstream text;
            text << more;
            message_ += text.str();
        }
        return *this;
    }

    template <class Assertion>
        requires requires(Assertion assertion, const std::string& reason) {
            Assertion(true);
            assertion << reason;
        }
    operator Assertion() const
    {
        Assertion assertion(ok_);
        if (!ok_) {
            assertion << message_;
        }
        return assertion;
    }

private:
    StepResult(bool ok, std::string message) : ok_(ok), message_(std::move(message)) {}

    bool ok_;
    std::string message_;
};
