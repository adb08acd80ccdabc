/*
 * Turns the text of a journey into a list of steps without running any of them. parseJourneyScript
 * cuts the text into lines, looks each first word up in kCommands and checks there whether an
 * argument must, may or must not follow. readArgument then splits the argument into the step's
 * fields, handing a wait's number to readSeconds. These helpers report a problem as a returned
 * string, and the parser adds the line number and stops, dropping the steps read so far.
 */
#include "journey/JourneyScript.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

// A newline is not counted, since lines are already cut at it; the carriage return is, so files
// with Windows line ends read the same.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The result is a view into the caller's characters, so it must not outlive them; text made only
// of blanks gives an empty view.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Whether a command takes an argument: always, never, or as it likes (`wait`).
enum class Argument { required, none, optional };

struct Command {
    std::string_view word;
    JourneyCommand command;
    Argument argument;
};

// typeIntoFocus has no row because no word names it: readArgument picks it for a `type` without "
// into ".
constexpr std::array<Command, 14> kCommands{{
    {"tap", JourneyCommand::tap, Argument::required},
    {"tap-image", JourneyCommand::tapImage, Argument::required},
    {"type", JourneyCommand::type, Argument::required},
    {"open", JourneyCommand::open, Argument::required},
    {"swipe", JourneyCommand::swipe, Argument::required},
    {"back", JourneyCommand::back, Argument::none},
    {"wait", JourneyCommand::wait, Argument::optional},
    {"expect", JourneyCommand::expect, Argument::required},
    {"snapshot", JourneyCommand::snapshot, Argument::required},
    {"type-code", JourneyCommand::typeCode, Argument::required},
    {"operator", JourneyCommand::operate, Argument::required},
    {"scroll-to", JourneyCommand::scrollTo, Argument::required},
    {"paste-into", JourneyCommand::pasteInto, Argument::required},
    {"clear", JourneyCommand::clear, Argument::required},
}};

bool isDirection(std::string_view word)
{
    return word == "left" || word == "right" || word == "up" || word == "down";
}

// A wait's seconds: whole, from 1 to kLongestJourneyWait; the reason it cannot, or nothing.
std::optional<std::string> readSeconds(JourneyLine& step, std::string_view argument)
{
    // Five digits at most keep std::stoi from overflowing, so "00060" reads as 60 but "000060" is
    // refused. An empty argument would pass as digits and make std::stoi throw; readArgument
    // therefore never sends one here.
    const bool digits = argument.size() <= 5 &&
                        std::all_of(argument.begin(), argument.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Anything but digits becomes 0, which the range check below refuses with the same message.
    const int seconds = digits ? std::stoi(std::string(argument)) : 0;
    if (seconds < 1 || seconds > kLongestJourneyWait) {
        return "wait takes whole seconds from 1 to " + std::to_string(kLongestJourneyWait) + ", not \"" + std::string(argument) + "\"";
    }
    step.text = argument;
    step.seconds = seconds;
    return std::nullopt;
}

// Fills the step's text and target from its argument; the reason it cannot, or nothing.
std::optional<std::string> readArgument(JourneyLine& step, std::string_view argument)
{
    if (step.command == JourneyCommand::type || step.command == JourneyCommand::typeCode) {
        // Padded, so that "into" at either end still splits: "type into X" has no TEXT.
        const std::string padded = " " + std::string(argument) + " ";
        constexpr std::string_view kInto = " into ";
        // Searching from the end lets the typed text contain the word itself: "a into b into
        // Email" gives the text "a into b" and the target "Email".
        const auto at = padded.rfind(kInto);
        if (at == std::string::npos) {
            // `type-code` keeps its command here; its empty target alone means the focus.
            if (step.command == JourneyCommand::type) {
                step.command = JourneyCommand::typeIntoFocus;
            }
            step.text = argument;
            return std::nullopt;
        }
        step.text = trimmed(std::string_view(padded).substr(0, at));
        step.target = trimmed(std::string_view(padded).substr(at + kInto.size()));
        if (step.text.empty() || step.target.empty()) {
            return step.command == JourneyCommand::type ? std::string("type needs TEXT into PLACEHOLDER, both not empty")
                                                        : std::string("type-code needs ADDRESS into PLACEHOLDER, both not empty");
        }
        return std::nullopt;
    }
    if (step.command == JourneyCommand::swipe) {
        const auto end = argument.find_first_of(" \t");
        const std::string_view direction = argument.substr(0, end);
        if (!isDirection(direction)) {
            return "swipe goes left, right, up or down, not \"" + std::string(direction) + "\"";
        }
        step.text = direction;
        if (end != std::string_view::npos) {
            const std::string_view rest = trimmed(argument.substr(end));
            // The order matters: substr(3) throws on a rest shorter than three characters, and the
            // first test has already turned those away.
            if (rest.substr(0, 3) != "on " || trimmed(rest.substr(3)).empty()) {
                return std::string("swipe DIRECTION may be followed only by \"on TEXT\"");
            }
            step.target = trimmed(rest.substr(3));
        }
        return std::nullopt;
    }
    if (step.command == JourneyCommand::wait) {
        // A bare `wait` leaves seconds at 0, which means until idle.
        return argument.empty() ? std::nullopt : readSeconds(step, argument);
    }
    step.text = argument;
    return std::nullopt;
}

} // namespace

std::variant<std::vector<JourneyLine>, JourneyScriptError> parseJourneyScript(std::string_view text)
{
    std::vector<JourneyLine> steps;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // Taking the newline along with the line guarantees progress, and a newline at the very
        // end of the text adds no further line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank lines and comments are skipped, so the number matches the one an
        // editor shows.
        ++number;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto split = line.find_first_of(" \t");
        const std::string_view word = line.substr(0, split);
        const std::string_view argument = split == std::string_view::npos ? std::string_view() : trimmed(line.substr(split));
        const Command* command = nullptr;
        for (const auto& known : kCommands) {
            if (known.word == word) {
                command = &known;
            }
        }
        if (!command) {
            return JourneyScriptError{number, "unknown command \"" + std::string(word) + "\""};
        }
        if (command->argument == Argument::required && argument.empty()) {
            return JourneyScriptError{number, std::string(word) + " needs an argument"};
        }
        if (command->argument == Argument::none && !argument.empty()) {
            return JourneyScriptError{number, std::string(word) + " takes no argument"};
        }
        JourneyLine step;
        step.number = number;
        step.command = command->command;
        step.source = line;
        // The command must be set before this call, which chooses its rules by it and may change
        // it.
        if (auto problem = readArgument(step, argument)) {
            return JourneyScriptError{number, std::move(*problem)};
        }
        steps.push_back(std::move(step));
    }
    return steps;
}
