#pragma once
// The app's launch. Until the app shell exists it loads the utility library, prints the
// install identifier and the hardware model, and returns 0.
int launchApp(int argc, char** argv);
