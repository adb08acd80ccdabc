#include "journey/JourneyPlayer.hpp"

#include "journey/JourneyRunner.hpp"

namespace {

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

StepResult play(const JourneyLine& line, JourneyRunner& runner, const std::function<void(const std::string&)>& open)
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
            open(line.text);
            return StepResult::done();
        });
    case JourneyCommand::swipe:
        return runner.swipe(directionNamed(line.text), line.target);
    case JourneyCommand::back:
        return runner.back();
    case JourneyCommand::wait:
        return runner.act("wait", [] { return StepResult::done(); });
    case JourneyCommand::expect:
        if (runner.saw(line.text)) {
            return StepResult::done();
        }
        return StepResult::failed() << "expected \"" << line.text << "\", which did not show; " << runner.describe();
    case JourneyCommand::snapshot:
        return runner.snapshot(line.text);
    }
    return StepResult::failed() << "a command this player does not know";
}

} // namespace

JourneyOutcome playJourney(const std::vector<JourneyLine>& lines, JourneyRunner& runner,
                           const std::function<void(const std::string& link)>& open)
{
    for (const auto& line : lines) {
        if (auto result = play(line, runner, open); !result) {
            return {.passed = false, .line = line.number, .message = line.source + ": " + result.message()};
        }
    }
    return {};
}
