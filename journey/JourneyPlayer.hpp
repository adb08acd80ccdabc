#pragma once
// Plays the lines of a journey file (JourneyScript.hpp) on a JourneyRunner, one step a line,
// and stops at the first line that fails.
//
//     auto outcome = playJourney(lines, runner, {.open = [](const std::string& link) { Router::router(link); }});
//     if (!outcome.passed) std::fprintf(stderr, "line %d: %s\n", outcome.line, outcome.message.c_str());
//
// Each line is one step of the runner, with its picture (and a person's second on the clock):
// `open` opens the link through the hook `open` (the app's way of opening links, which the
// runner does not know) and then waits until idle; `wait SECONDS` is the runner's waitFor();
// `expect` asks the runner's saw(), so a toast that came and went during the step before
// counts, and leaves no picture. `type-code` types what the hook `code` gives for the address (a
// line fails when it gives "", no code having been sent); `operator` hands its line to the hook
// `operate` and fails when the answer begins with "error: ". A hook that is not set fails the
// lines that need it.
#include "journey/JourneyScript.hpp"

#include <functional>
#include <string>
#include <vector>

class JourneyRunner;

struct JourneyOutcome {
    bool passed = true;
    int line = 0;        // the line that failed
    std::string message; // what went wrong and what the screen showed
};

// What the player cannot do through the window: the app's and the server's side.
struct JourneyHooks {
    std::function<void(const std::string& link)> open;
    // The last code sent to the address, or "".
    std::function<std::string(const std::string& address)> code;
    // One operator line, answered with one line.
    std::function<std::string(const std::string& line)> operate;
};

JourneyOutcome playJourney(const std::vector<JourneyLine>& lines, JourneyRunner& runner, const JourneyHooks& hooks);
