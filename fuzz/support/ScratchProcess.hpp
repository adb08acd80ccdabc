#pragma once
// The process a fuzz target of the app runs in, set up once: a scratch data folder of its own
// (removed at exit), the virtual clock, the app's resources as the main bundle, a phone profile,
// quiet logs below warnings, and server addresses on a closed loopback port, so that no input
// can reach a real server or the developer's own files.
namespace fuzz {

void useScratchProcess();

} // namespace fuzz
