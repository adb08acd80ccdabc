#pragma once
// The wall-clock time a web page may take to be laid out and drawn, in seconds. A page slower
// than this is given up (its helper process ended) and shown as its text; the page fuzz target
// derives its per-input time limit from it (fuzz/CMakeLists.txt writes it into the options
// scripts/fuzz passes), so an input slower than the app allows is a finding of a long fuzz run.
inline constexpr double pageDeadlineSeconds = 2;
