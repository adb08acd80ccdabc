#pragma once
// The vorlix executable: runs the app headless against the configured server, or against a
// local server it starts itself, opens the links it is given, prints what the top screen shows
// and writes a PNG of the window on request. `vorlix --help` lists the options. Exit status: 0,
// 1 when the snapshot cannot be written or the local server cannot start, 2 for a usage error
// or a refused configuration.
int launchApp(int argc, char** argv);
