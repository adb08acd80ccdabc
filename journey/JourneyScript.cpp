#include "journey/JourneyScript.hpp"

#include <array>
#include <optional>
#include <utility>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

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

struct Command {
    std::string_view word;
    JourneyCommand command;
    bool takesArgument;
};

constexpr std::array<Command, 14> kCommands{{
    {"tap", JourneyCommand::tap, true},
    {"tap-image", JourneyCommand::tapImage, true},
    {"type", JourneyCommand::type, true},
    {"open", JourneyCommand::open, true},
    {"swipe", JourneyCommand::swipe, true},
    {"back", JourneyCommand::back, false},
    {"wait", JourneyCommand::wait, false},
    {"expect", JourneyCommand::expect, true},
    {"snapshot", JourneyCommand::snapshot, true},
    {"type-code", JourneyCommand::typeCode, true},
    {"operator", JourneyCommand::operate, true},
    {"scroll-to", JourneyCommand::scrollTo, true},
    {"paste-into", JourneyCommand::pasteInto, true},
    {"clear", JourneyCommand::clear, true},
}};

bool isDirection(std::string_view word)
{
    return word == "left" || word == "right" || word == "up" || word == "down";
}

// Fills the step's text and target from its argument; the reason it cannot, or nothing.
std::optional<std::string> readArgument(JourneyLine& step, std::string_view argument)
{
    if (step.command == JourneyCommand::type || step.command == JourneyCommand::typeCode) {
        // Padded, so that "into" at either end still splits: "type into X" has no TEXT.
        const std::string padded = " " + std::string(argument) + " ";
        constexpr std::string_view kInto = " into ";
        const auto at = padded.rfind(kInto);
        if (at == std::string::npos) {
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
            if (rest.substr(0, 3) != "on " || trimmed(rest.substr(3)).empty()) {
                return std::string("swipe DIRECTION may be followed only by \"on TEXT\"");
            }
            step.target = trimmed(rest.substr(3));
        }
        return std::nullopt;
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
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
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
        if (command->takesArgument && argument.empty()) {
            return JourneyScriptError{number, std::string(word) + " needs an argument"};
        }
        if (!command->takesArgument && !argument.empty()) {
            return JourneyScriptError{number, std::string(word) + " takes no argument"};
        }
        JourneyLine step;
        step.number = number;
        step.command = command->command;
        step.source = line;
        if (auto problem = readArgument(step, argument)) {
            return JourneyScriptError{number, std::move(*problem)};
        }
        steps.push_back(std::move(step));
    }
    return steps;
}
