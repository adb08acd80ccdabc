#!/bin/bash
# Runs the layout solver benchmark and the same systems on python3-kiwisolver, one after the
# other, so that the two sets of numbers come from the same machine at the same time.
#
#   bench/run-layout-bench.sh [build folder]     (default: build/bench-release, made if missing)
#
# The build folder should be a Release build: Debug and sanitizer numbers say little.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench-release}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target LayoutSolverBench >/dev/null

echo "== our solver (C++, $(basename "$build"))"
"$build/bin/LayoutSolverBench" --benchmark_min_time=1
echo
echo "== kiwisolver (driven from Python)"
/usr/bin/python3 "$root/bench/kiwisolver_bench.py"
