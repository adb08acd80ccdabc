#pragma once
// A journey written as lines of text, one step a line, as `vorlix --journey FILE` reads it:
//
//     # Sign in as the demo account
//     tap Get Started
//     type demo@example.com into Email address
//     tap-image icon_back
//     swipe left on Card
//     expect Wallet
//
// A line is a command, then (for most) one space or more and its argument, which runs to the
// end of the line (spaces inside kept, spaces around dropped, a closing carriage return too).
// Blank lines and lines whose first character other than a space is "#" are skipped.
//
//     tap TEXT                   taps what shows TEXT (a label, a button's title)
//     tap-image NAME             taps the view showing the image NAME, or with that
//                                accessibility identifier (icon-only buttons)
//     type TEXT into PLACEHOLDER types into the field with that placeholder, or after that label;
//                                the last " into " of the line splits the two
//                                (a line that starts or ends with "into" lacks one)
//     type TEXT                  types into whatever has the focus
//     open LINK                  opens an in-app link or a web address, as --open-url does
//     swipe DIRECTION            a quick swipe from the window's centre: left, right, up, down
//     swipe DIRECTION on TEXT    the same from the centre of what shows TEXT
//     back                       goes back, as the desktop's Escape key does
//     wait                       waits until the app is idle
//     expect TEXT                TEXT is on screen, or showed during the step before
//     snapshot NAME              a picture of the window named NAME
//
// Parsing is strict: an unknown command, a missing argument, an argument after `back` or `wait`,
// an unknown direction or an empty part of `type … into …` is an error that names the line.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class JourneyCommand { tap, tapImage, type, typeIntoFocus, open, swipe, back, wait, expect, snapshot };

struct JourneyLine {
    int number = 0;         // from 1, in the file
    JourneyCommand command = JourneyCommand::wait;
    std::string text;       // what to tap, type, open, expect or name; a swipe's direction
    std::string target;     // type's placeholder or label; the TEXT a swipe starts on ("" none)
    std::string source;     // the line as written, for messages
};

struct JourneyScriptError {
    int line = 0;
    std::string reason;
};

// The steps of the journey, in order, or the first line that cannot be read.
std::variant<std::vector<JourneyLine>, JourneyScriptError> parseJourneyScript(std::string_view text);
