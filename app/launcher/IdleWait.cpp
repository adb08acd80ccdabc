/*
 * Inverts the journeys' busy probe, built once at first use, and runs the main loop on it.
 */
#include "app/launcher/IdleWait.hpp"

#include "journey/JourneyRunner.hpp"
#include "platform/foundation/RunLoop.hpp"

bool appIsIdle()
{
    static const BusyProbe busy = journey_probes::app();
    return !busy();
}

bool waitUntilIdle(TimeInterval wallSeconds)
{
    return RunLoop::main().runUntil(appIsIdle, wallSeconds);
}
