#pragma once
// The vorlix executable: runs the app headless against the configured server, or against a
// local server it starts itself, opens the links it is given, plays a journey file
// (JourneyLaunch.hpp), prints what the top screen shows and writes a PNG of the window on
// request; with --window it first shows the app to a person until they close the window (or
// plays the journey in it). `vorlix --help` lists the options. Exit status: 0, 1 when the
// snapshot cannot be written, the local server cannot start, no window can be opened (no
// display) or a line of the journey fails, 2 for a usage error (a journey file that cannot be
// read or parsed among them) or a refused configuration. A data folder that cannot be written
// is told with one warning line at start; the run goes on, shows what the folder holds (the
// embedded peer reads its store read-only) and keeps no change.
int launchApp(int argc, char** argv);
