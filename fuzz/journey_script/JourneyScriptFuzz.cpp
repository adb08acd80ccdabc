// Journey files (vorlix --journey FILE): any text through parseJourneyScript.
//
// Input: the file's bytes. Properties: nothing crashes; a parsed file's steps come in the order
// of their lines, each line number within the file; every step that takes an argument has one;
// and each step's line, read again alone, gives the same step (what a failure message quotes
// is what ran). A refused file names a line of the file.
#include "fuzz/support/FuzzCheck.hpp"
#include "journey/JourneyScript.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace {

bool takesArgument(JourneyCommand command)
{
    return command != JourneyCommand::back && command != JourneyCommand::wait;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input = fuzz::asText(data, size);
    const int lineCount = static_cast<int>(std::count(input.begin(), input.end(), '\n')) + 1;
    auto parsed = parseJourneyScript(input);
    if (const auto* error = std::get_if<JourneyScriptError>(&parsed)) {
        fuzz::check(error->line >= 1 && error->line <= lineCount, "a refusal names a line of the file", input);
        fuzz::check(!error->reason.empty(), "a refusal says why", input);
        return 0;
    }
    int previous = 0;
    for (const auto& step : std::get<std::vector<JourneyLine>>(parsed)) {
        fuzz::check(step.number > previous && step.number <= lineCount, "steps follow the lines of the file", input);
        previous = step.number;
        fuzz::check(!takesArgument(step.command) || !step.text.empty(), "a step that takes an argument has one", input);
        auto again = parseJourneyScript(step.source);
        const auto* alone = std::get_if<std::vector<JourneyLine>>(&again);
        fuzz::check(alone && alone->size() == 1 && alone->front().command == step.command &&
                        alone->front().text == step.text && alone->front().target == step.target &&
                        alone->front().seconds == step.seconds,
                    "a step's line read alone gives the same step", input);
    }
    return 0;
}
