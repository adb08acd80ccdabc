// vorlix-writer STORE: writes generation after generation into one store of the data folder
// ($VORLIX_HOME), as fast as it can, for tests that kill it at random moments. It starts from
// the generation the store holds and prints "ready N", then "wrote N" after each write has
// completed (standard output is flushed at every line). Exit 2: usage; 3: the store held no
// whole generation at start; 4: a write was refused.
#include "platform/foundation/FileStore.hpp"
#include "tests/crashwriter/CrashStores.hpp"

#include <cstdio>

int main(int argc, char** argv)
{
    const auto store = argc == 2 ? crash_stores::storeNamed(argv[1]) : std::nullopt;
    if (!store) {
        std::fprintf(stderr, "usage: vorlix-writer defaults|keychain|peer\n");
        return 2;
    }
    const auto folder = appDataFolder();
    const auto start = crash_stores::readGeneration(*store, folder);
    if (!start.problem.empty()) {
        std::fprintf(stderr, "vorlix-writer: %s\n", start.problem.c_str());
        return 3;
    }
    crash_stores::Writer writer(*store, folder);
    if (!writer.prepare()) {
        std::fprintf(stderr, "vorlix-writer: the store refused its first items\n");
        return 4;
    }
    std::printf("ready %lld\n", static_cast<long long>(start.generation));
    std::fflush(stdout);
    // Bounded, and a closed pipe (the test gone) ends it at the next line.
    for (long long generation = start.generation + 1; generation <= start.generation + 100000; ++generation) {
        if (!writer.write(generation)) {
            std::fprintf(stderr, "vorlix-writer: generation %lld was refused\n", generation);
            return 4;
        }
        std::printf("wrote %lld\n", generation);
        std::fflush(stdout);
    }
    return 0;
}
