#pragma once
// The vorlix executable: runs the app headless against the configured server, or against a
// local server it starts itself, opens the links it is given, prints what the top screen shows
// and writes a PNG of the window on request; with --window it first shows the app to a person
// until they close the window. `vorlix --help` lists the options. Exit status: 0, 1 when the
// snapshot cannot be written, the local server cannot start or no window can be opened (no
// display), 2 for a usage error or a refused configuration. A data folder that cannot be
// written is told with one warning line at start; the run goes on and keeps nothing.
int launchApp(int argc, char** argv);
