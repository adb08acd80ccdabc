// Writers of the user defaults, the keychain and the server peer's store, killed with SIGKILL
// at random moments (seeded: VORLIX_CRASH_SEED replays or varies the moments), and each store
// then read back as the app reads it: one whole generation, the last one the writer reported
// complete or the one it was writing, never a mix, never damaged; and nothing of a killed
// writer's temporary files piles up across restarts.
#include "platform/foundation/ProcessState.hpp"
#include "tests/crashwriter/CrashStores.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using crash_stores::Store;

constexpr int kKillsPerStore = 8;

std::uint32_t seed()
{
    const char* chosen = std::getenv("VORLIX_CRASH_SEED");
    return chosen && *chosen ? static_cast<std::uint32_t>(std::strtoul(chosen, nullptr, 10)) : 20240611u;
}

// Lets the writer run on for a moment, so that the kill lands anywhere in a write rather than
// always just after a line: a bounded spin of real time (at most 2 ms), not a wait for anything.
void runOnFor(std::chrono::microseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
    }
}

// The generation of a "wrote N" line; -1 for any other line.
std::int64_t wrote(const std::string& line)
{
    return line.starts_with("wrote ") ? std::stoll(line.substr(6)) : -1;
}

// Files beside the store's own that begin with its name, other than the temporaries of the
// writer `pid` and SQLite's own companions of fixed names (the rollback journal, the write-ahead
// log and its index), which SQLite reads or rolls back at the next open.
std::vector<std::string> leftovers(const std::filesystem::path& file, int pid)
{
    const std::string name = file.filename().string();
    const std::string ownTemporary = name + ".tmp." + std::to_string(pid) + ".";
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const std::string other = entry.path().filename().string();
        const bool sqliteCompanion = other == name + "-journal" || other == name + "-wal" || other == name + "-shm";
        if (other != name && !sqliteCompanion && other.starts_with(name) && !other.starts_with(ownTemporary)) {
            found.push_back(other);
        }
    }
    return found;
}

class CrashConsistency : public PlatformTest, public ::testing::WithParamInterface<Store> {};

TEST_P(CrashConsistency, AKilledWriterLeavesTheLastOrTheNextGenerationWhole)
{
    const Store store = GetParam();
    const auto file = crash_stores::fileOf(store, home());
    std::seed_seq seeds{seed(), static_cast<std::uint32_t>(store)};
    std::mt19937 random(seeds);
    std::uniform_int_distribution<int> writesBeforeKill(1, 12);
    std::uniform_int_distribution<int> spin(0, 2000);
    std::int64_t held = 0; // what the store held when read back last

    for (int kill = 1; kill <= kKillsPerStore; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill) + " of the " + crash_stores::nameOf(store) + " writer, seed " +
                     std::to_string(seed()));
        ChildProcess writer({builtProgram("vorlix-writer").string(), crash_stores::nameOf(store)},
                            {"VORLIX_HOME=" + home().string()}, ChildProcess::Errors::separate);
        ASSERT_TRUE(writer.started());
        ASSERT_EQ(writer.readLine(), "ready " + std::to_string(held)) << "a restarted writer goes on from what is stored";
        std::int64_t confirmed = held;
        for (int write = writesBeforeKill(random); write > 0; --write) {
            ASSERT_EQ(wrote(writer.readLine()), confirmed + 1);
            ++confirmed;
        }
        runOnFor(std::chrono::microseconds(spin(random)));
        const int pid = writer.pid();
        writer.finish(SIGKILL);
        for (std::string line = writer.readLine(); !line.empty(); line = writer.readLine()) {
            ASSERT_EQ(wrote(line), confirmed + 1) << "lines written before the kill";
            ++confirmed;
        }

        restart(); // the keychain reads its file anew
        const auto reading = crash_stores::readGeneration(store, home());
        ASSERT_EQ(reading.problem, "") << "not one whole generation";
        EXPECT_GE(reading.generation, confirmed) << "older than the last write reported complete";
        EXPECT_LE(reading.generation, confirmed + 1) << "newer than the write under way";
        EXPECT_EQ(leftovers(file, pid), std::vector<std::string>{})
            << "only the temporary of the writer just killed may remain, until the next writer starts";
        held = reading.generation;
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, CrashConsistency, ::testing::Values(Store::defaults, Store::keychain, Store::peer),
                         [](const auto& info) { return crash_stores::nameOf(info.param); });

} // namespace
