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
//     paste-into PLACEHOLDER     pastes what was copied into the field with that placeholder
//     clear PLACEHOLDER          empties the field with that placeholder, with the delete key
//     open LINK                  opens an in-app link or a web address, as --open-url does
//     swipe DIRECTION            a quick swipe from the window's centre: left, right, up, down
//     swipe DIRECTION on TEXT    the same from the centre of what shows TEXT
//     scroll-to TEXT             drags the list a page at a time until TEXT shows
//     back                       goes back, as the desktop's Escape key does
//     wait                       a step that does nothing: a person's second, then until the
//                                app is idle
//     wait SECONDS               lets that many seconds of the app's clock pass, as a person
//                                waiting does (whole seconds, 1 to 3600): timers fire, a
//                                countdown ends, a screen that reloads after a while does
//     expect TEXT                TEXT is on screen, or showed during the step before
//     snapshot NAME              a picture of the window named NAME
//     type-code ADDRESS          types the last code the local server sent to ADDRESS (an
//                                e-mail address, or a phone number such as +44-7700900123)
//                                into whatever has the focus; with " into PLACEHOLDER" after
//                                it, into that field
//     operator LINE              one line of the local server's operator commands (as
//                                `vorlix --operator` reads them); an answer that begins with
//                                "error: " fails the step
//
// Parsing is strict: an unknown command, a missing argument, an argument after `back`, a `wait`
// for other than whole seconds in range, an unknown direction or an empty part of
// `type … into …` is an error that names the line.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class JourneyCommand { tap, tapImage, type, typeIntoFocus, open, swipe, back, wait, expect, snapshot, typeCode, operate, scrollTo, pasteInto, clear };

struct JourneyLine {
    int number = 0;         // from 1, in the file
    JourneyCommand command = JourneyCommand::wait;
    std::string text;       // what to tap, type, paste into, clear, open, expect or name; a swipe's direction; the
                            // address of a code; the operator's line; a wait's seconds as written
    std::string target;     // type's (and type-code's) placeholder or label ("" the focus);
                            // the TEXT a swipe starts on ("" none)
    int seconds = 0;        // how long a wait lets pass (0: until idle)
    std::string source;     // the line as written, for messages
};

// The longest a `wait` may ask for, in seconds.
inline constexpr int kLongestJourneyWait = 3600;

struct JourneyScriptError {
    int line = 0;
    std::string reason;
};

// The steps of the journey, in order, or the first line that cannot be read.
std::variant<std::vector<JourneyLine>, JourneyScriptError> parseJourneyScript(std::string_view text);
