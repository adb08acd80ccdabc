#pragma once
// The headless app's idle rule: nothing queued on the main run loop but repeating timers, no
// push, pop, presentation or dismissal under way in the key window, and no HTTP request whose
// completion has not run: what journey_probes::app() (journey/JourneyRunner.hpp) reports, which
// journeys wait on too.
#include "platform/foundation/Date.hpp"

bool appIsIdle();

// Runs the main loop until the app is idle, for at most `wallSeconds` of real time; whether it
// became idle.
bool waitUntilIdle(TimeInterval wallSeconds);
