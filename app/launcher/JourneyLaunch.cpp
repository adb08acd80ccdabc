/*
 * Reads a journey file into lines, then plays them through a JourneyRunner and turns the outcome
 * into an exit status. The two halves are called apart: readJourneyFile before the app starts, so
 * that a bad file ends the run early, and runJourney once it is launched. One closure, `drive`,
 * plays the lines both headless and in a window; only the hook after each step differs.
 */
#include "app/launcher/JourneyLaunch.hpp"

#include "app/launcher/WindowTitle.hpp"
#include "app/launcher/LaunchOptions.hpp"
#include "app/shell/router/Router.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "journey/JourneyPlayer.hpp"
#include "journey/JourneyRunner.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/ui/core/ScreenHost.hpp"
#include "platform/ui/core/UIApplication.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

std::variant<std::vector<JourneyLine>, std::string> readJourneyFile(const LaunchOptions& options)
{
    if (!options.journey) {
        return std::vector<JourneyLine>{};
    }
    const std::string& path = *options.journey;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (!file || !(text << file.rdbuf())) {
        return path + ": the journey file cannot be read";
    }
    auto parsed = parseJourneyScript(text.str());
    if (auto* error = std::get_if<JourneyScriptError>(&parsed)) {
        return path + " line " + std::to_string(error->line) + ": " + error->reason;
    }
    return std::get<std::vector<JourneyLine>>(std::move(parsed));
}

namespace {

JourneyHooks hooksFor(DevServer* localServer)
{
    JourneyHooks hooks{.open = [](const std::string& link) { Router::router(link); }};
    // Without a local server the `code` and `operate` hooks stay empty; `open` is set in both
    // cases.
    if (localServer) {
        // The peer sends codes to e-mail addresses and to phone numbers, which have no "@".
        hooks.code = [localServer](const std::string& address) {
            return localServer->sandbox().lastCode(address, address.find('@') == std::string::npos ? "PHONE" : "EMAIL");
        };
        hooks.operate = [localServer](const std::string& line) { return localServer->sandbox().operatorCommand(line); };
    }
    return hooks;
}

} // namespace

int runJourney(const std::vector<JourneyLine>& lines, const LaunchOptions& options, DevServer* localServer)
{
    // The virtual clock starts at the present time, so the app sees no jump when it takes over.
    clock_control::useVirtual(Clock::current().now());
    JourneyRunner runner(options.pictures.value_or(""), journey_probes::app());
    // The empty folder name above stands for no --pictures, so picture taking is switched off with
    // it.
    runner.setTakesPictures(options.pictures.has_value());
    const auto drive = [&](const ScreenHost::Show& show) {
        if (show) {
            runner.setAfterEachStep(show);
        }
        const auto outcome = playJourney(lines, runner, hooksFor(localServer));
        if (!outcome.passed) {
            // `options.journey` is read unchecked: call runJourney only when --journey was given.
            std::fprintf(stderr, "vorlix: %s line %d: %s\n", options.journey->c_str(), outcome.line,
                         outcome.message.c_str());
            return 1;
        }
        return 0;
    };
    if (options.window) {
        const ScreenHost* host = screenHost();
        if (!host || !host->play) {
            std::fprintf(stderr, "vorlix: --window: this build cannot play a journey in a window\n");
            return 1;
        }
        return host->play(UIApplication::shared().keyWindow(), windowTitle(), drive);
    }
    // An empty Show means no hook after the steps.
    return drive({});
}
