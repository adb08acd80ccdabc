#pragma once
// vorlix --journey FILE: the journey file (journey/JourneyScript.hpp) read before the app
// starts, then played on the launched app, headless or, with --window, in the desktop window
// (each step kept in sight a moment), with a picture after each step in --pictures DIR.
#include "journey/JourneyScript.hpp"

#include <string>
#include <variant>
#include <vector>

class DevServer;
struct LaunchOptions;

// The lines of the --journey file (none without the option), or why it cannot run: the file
// cannot be read, or a line of it is not understood ("FILE line 3: unknown command ...").
std::variant<std::vector<JourneyLine>, std::string> readJourneyFile(const LaunchOptions& options);

// Plays the lines on the launched app, from then on on the virtual clock (delays, toasts and
// animations end when the journey moves time on, not in real time), opening links as
// --open-url does, and reading codes and running operator lines on the app's own local server
// (`localServer`; without one, against another server, those lines fail): 0 when every line
// passed; 1 when one failed, with the file, the line's number, the line and what the screen
// showed on standard error, or when no window opened.
int runJourney(const std::vector<JourneyLine>& lines, const LaunchOptions& options, DevServer* localServer);
