#pragma once
// Plays the lines of a journey file (JourneyScript.hpp) on a JourneyRunner, one step a line,
// and stops at the first line that fails.
//
//     auto outcome = playJourney(lines, runner, [](const std::string& link) { Router::router(link); });
//     if (!outcome.passed) std::fprintf(stderr, "line %d: %s\n", outcome.line, outcome.message.c_str());
//
// Each line is one step of the runner, with its picture: `open` opens the link through `open`
// (the app's way of opening links, which the runner does not know) and then waits until idle;
// `expect` asks the runner's saw(), so a toast that came and went during the step before counts,
// and leaves no picture.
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

JourneyOutcome playJourney(const std::vector<JourneyLine>& lines, JourneyRunner& runner,
                           const std::function<void(const std::string& link)>& open);
