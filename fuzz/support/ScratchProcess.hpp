#pragma once
// The process a fuzz target of the app runs in, set up once: a scratch data folder of its own
// in the temporary folder, the virtual clock, the app's resources as the main bundle, a phone
// profile, quiet logs below warnings, and server addresses on a closed loopback port, so that no
// input can reach a real server or the developer's own files. The folder goes at a normal exit;
// libFuzzer's other ways out (a time-out, a crash, an interrupt) skip that, so scripts/fuzz and
// scripts/test run the targets in a temporary folder (TMPDIR) that they remove.
namespace fuzz {

void useScratchProcess();

} // namespace fuzz
