/*
 * Turns parsed journey lines into calls on a JourneyRunner. playJourney hands the lines in order
 * to play, which picks the runner's method by command; what needs the app or the server goes
 * through JourneyHooks. Nothing is kept here between lines: the texts a step showed live in the
 * runner, so an expect depends on the step before it.
 */
#include "journey/JourneyPlayer.hpp"

#include "journey/JourneyRunner.hpp"

namespace {

// Any word but left, right and up comes out as down; no error is reported here.
SwipeDirection directionNamed(const std::string& word)
{
    if (word == "left") {
        return SwipeDirection::left;
    }
    if (word == "right") {
        return SwipeDirection::right;
    }
    return word == "up" ? SwipeDirection::up : SwipeDirection::down;
}

StepResult typeCode(const JourneyLine& line, JourneyRunner& runner, const JourneyHooks& hooks)
{
    const std::string code = hooks.code ? hooks.code(line.text) : std::string();
    // An unset hook and an empty answer both leave the code empty; the message tells them apart.
    if (code.empty()) {
        return StepResult::failed() << (hooks.code ? "no code was sent to " + line.text : std::string("no codes to read here"));
    }
    return line.target.empty() ? runner.typeIntoFocus(code) : runner.type(code, line.target);
}

StepResult operate(const JourneyLine& line, JourneyRunner& runner, const JourneyHooks& hooks)
{
    return runner.act("operator " + line.text, [&] {
        if (!hooks.operate) {
            return StepResult::failed() << "no operator here: the app runs against another server";
        }
        const std::string answer = hooks.operate(line.text);
        // Only the start counts: "error: no such user" fails the line, "done, error: none" does
        // not.
        if (answer.rfind("error: ", 0) == 0) {
            return StepResult::failed() << "the operator's answer: " << answer;
        }
        return StepResult::done();
    });
}

StepResult play(const JourneyLine& line, JourneyRunner& runner, const JourneyHooks& hooks)
{
    switch (line.command) {
    case JourneyCommand::tap:
        return runner.tap(line.text);
    case JourneyCommand::tapImage:
        return runner.tapImage(line.text);
    case JourneyCommand::type:
        return runner.type(line.text, line.target);
    case JourneyCommand::typeIntoFocus:
        return runner.typeIntoFocus(line.text);
    case JourneyCommand::open:
        return runner.act("open " + line.text, [&] {
            if (!hooks.open) {
                return StepResult::failed() << "no way to open links here";
            }
            hooks.open(line.text);
            return StepResult::done();
        });
    case JourneyCommand::swipe:
        return runner.swipe(directionNamed(line.text), line.target);
    case JourneyCommand::back:
        return runner.back();
    case JourneyCommand::wait:
        // Zero seconds or less takes an empty step, which still waits until the app is idle and
        // takes the picture.
        if (line.seconds > 0) {
            return runner.waitFor(line.seconds);
        }
        return runner.act("wait", [] { return StepResult::done(); });
    case JourneyCommand::expect:
        // Not wrapped in act, which would clear the texts seen during the step before; several
        // expects in a row can thus match the same step.
        if (runner.waitToSee(line.text)) {
            return StepResult::done();
        }
        return StepResult::failed() << "expected \"" << line.text << "\", which did not show; " << runner.describe();
    case JourneyCommand::snapshot:
        return runner.snapshot(line.text);
    case JourneyCommand::clear:
        return runner.clear(line.text);
    case JourneyCommand::pasteInto:
        return runner.paste(line.text);
    case JourneyCommand::scrollTo:
        return runner.scrollTo(line.text);
    case JourneyCommand::typeCode:
        return typeCode(line, runner, hooks);
    case JourneyCommand::operate:
        return operate(line, runner, hooks);
    }
    // Reached only by a value outside the cases above.
    return StepResult::failed() << "a command this player does not know";
}

} // namespace

JourneyOutcome playJourney(const std::vector<JourneyLine>& lines, JourneyRunner& runner, const JourneyHooks& hooks)
{
    for (const auto& line : lines) {
        if (auto result = play(line, runner, hooks); !result) {
            return {.passed = false, .line = line.number, .message = line.source + ": " + result.message()};
        }
    }
    // The defaults mean passed, also for a journey with no lines.
    return {};
}
