/*
 * Turns the command line into a LaunchOptions or one line saying why it cannot, and holds the
 * usage text. The parser walks the arguments once: plain switches set a flag and go on, while the
 * other flags take the next argument as their value. Rules about combinations are checked after
 * the walk, so the order of the flags does not matter. Nothing is opened or tried here: whether a
 * file can be read or a display exists is for the caller to find out.
 */
#include "app/launcher/LaunchOptions.hpp"

#include <string_view>

std::variant<LaunchOptions, std::string> parseLaunchOptions(int argc, char** argv)
{
    LaunchOptions options;
    // Starts at 1 because argv[0] is the program's name.
    for (int index = 1; index < argc; ++index) {
        const std::string_view flag = argv[index];
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after --help, so a mistake elsewhere still wins: `--help --pictures
            // out` returns the error about --journey, not the options.
            options.help = true;
            continue;
        }
        if (flag == "--window") {
            options.window = true;
            continue;
        }
        if (flag == "--operator") {
            options.operatorCommands = true;
            continue;
        }
        if (flag == "--peer-port") {
            options.peerPort = true;
            continue;
        }
        // Unknown arguments are turned away before a value is looked for. A new flag with a value
        // must be added to this test and to the chain below, whose last branch takes whatever is
        // left, now only --snapshot.
        if (flag != "--server" && flag != "--open-url" && flag != "--snapshot" && flag != "--journey" &&
            flag != "--pictures") {
            return "unknown argument " + std::string(flag);
        }
        // An empty value counts as a missing one, as when a script passes an unset variable in
        // quotes. A value that begins with dashes is accepted: `--snapshot --window` gives a
        // snapshot named "--window" and no window.
        if (index + 1 >= argc || std::string_view(argv[index + 1]).empty()) {
            return std::string(flag) + " needs an argument";
        }
        // Moving index on here keeps the loop from reading the value as a flag: in `vorlix
        // --server URL --window` the flag is at 1, the value at 2, and the next round starts at 3.
        std::string value = argv[++index];
        if (flag == "--server") {
            options.server = std::move(value);
        } else if (flag == "--open-url") {
            // Links add up in the order given; for the other flags with a value, a repeated flag
            // replaces the earlier value.
            options.openUrls.push_back(std::move(value));
        } else if (flag == "--journey") {
            options.journey = std::move(value);
        } else if (flag == "--pictures") {
            options.pictures = std::move(value);
        } else {
            options.snapshot = std::move(value);
        }
    }
    if (options.pictures && !options.journey) {
        return std::string("--pictures needs --journey");
    }
    // Only --server is seen here. A server named by VORLIX_API_URL or VORLIX_WEB_URL is not, so
    // launchApp makes the same check for --operator when it reads the environment.
    if (options.operatorCommands && options.server) {
        return std::string("--operator needs the local server, not --server");
    }
    if (options.peerPort && options.server) {
        return std::string("--peer-port needs the local server, not --server");
    }
    return options;
}

// The text is a string literal that lives as long as the program, so the caller frees nothing. It
// ends in a newline, and launchApp prints it as it is, after the error line or alone for --help.
const char* launchUsage()
{
    // The adjacent literals join into one string, so each line needs its own \n. Nothing ties this
    // text to the parser: a flag added or changed there has to be changed here by hand.
    return "usage: vorlix [--server URL] [--open-url LINK]... [--journey FILE [--pictures DIR]] [--snapshot FILE]\n"
           "              [--window] [--operator] [--peer-port]\n"
           "\n"
           "Runs the app headless and prints what its top screen shows: the screen's class, its\n"
           "navigation title, then its texts from top to bottom.\n"
           "\n"
           "  --server URL       the server for the API and the web pages; without it (and without\n"
           "                     VORLIX_API_URL / VORLIX_WEB_URL) the app starts a local server itself\n"
           "  --open-url LINK    opens an in-app link or a web address once the app is idle; may be\n"
           "                     given several times\n"
           "  --snapshot FILE    writes a PNG of the window as the user sees it\n"
           "  --journey FILE     then runs the journey written in FILE, a step a line (tap TEXT, type TEXT\n"
           "                     into PLACEHOLDER, expect TEXT...; see examples/journeys); a line that\n"
           "                     fails ends the run with status 1, naming the line on standard error\n"
           "  --pictures DIR     leaves a picture of the window after each step of the journey in DIR\n"
           "  --window           shows the app in a desktop window, for the mouse and the keyboard,\n"
           "                     until the window is closed (then prints and writes as above); needs\n"
           "                     a display (DISPLAY or WAYLAND_DISPLAY)\n"
           "  --operator         reads the local server's operator commands on standard input, one a\n"
           "                     line, each answered with one line on standard output (\"help\" lists\n"
           "                     them); headless, the app waits for the end of the input before it\n"
           "                     prints its screen\n"
           "  --peer-port        opens the local server's TCP port to every request, for other clients\n"
           "                     (a second copy of the app with --server, tools); without it the app\n"
           "                     and its browser reach their server on sockets of their own, and the\n"
           "                     server has no TCP port\n"
           "  --help             prints this text\n"
           "\n"
           "A link that changes nothing on screen (a typo, an unknown route, a card route without\n"
           "cardId) is named on standard error. The app's route links are listed in docs/links.md.\n"
           "\n"
           "Environment:\n"
           "  VORLIX_API_URL, VORLIX_WEB_URL   the server for the API and for the web pages\n"
           "  VORLIX_HOME                      the data folder (defaults, keychain, the local\n"
           "                                   server's accounts); else $XDG_DATA_HOME/vorlix,\n"
           "                                   else $HOME/.local/share/vorlix\n"
           "  VORLIX_BASEKEY                   the request cipher's base key, 48 hexadecimal digits\n"
           "  VORLIX_RECEIVECODE_KEY           the receive-code key, 16 bytes\n"
           "  VORLIX_BUNDLE                    the app's resources folder (else Resources/ beside\n"
           "                                   the program)\n"
           "  DISPLAY, WAYLAND_DISPLAY         the display of --window\n"
           "  TZ                               the time zone (else /etc/timezone, else UTC)\n";
}
