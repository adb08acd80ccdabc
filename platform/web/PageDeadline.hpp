#pragma once
// How long a web page may work at being laid out and drawn: the processor time its page process
// may spend on one request, in seconds. A page that works longer is given up (its process ended)
// and shown as its text. It is counted on the process's own processor clock, not in real time, so
// that a busy machine (other programs, other pages) never gives up an ordinary page for time it
// spent waiting for a core; pageWallSeconds bounds the real time besides, for a process that
// neither works nor answers. The page fuzz target derives its per-input time limit from it
// (fuzz/CMakeLists.txt writes it into the options scripts/fuzz passes), so an input slower than
// the app allows is a finding of a long fuzz run.
inline constexpr double pageDeadlineSeconds = 2;
// The real time one request may take however loaded the machine is: its processor time stretched
// by a machine with five programs ready to run for each core, and a margin.
inline constexpr double pageWallSeconds = 6 * pageDeadlineSeconds;
