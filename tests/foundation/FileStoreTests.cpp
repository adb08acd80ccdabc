#include "platform/foundation/FileStore.hpp"
#include "tests/support/PlatformTest.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class FileStoreTest : public PlatformTest {};

// A writer killed between creating its temporary file and renaming it leaves the temporary
// behind; the next process's first write of that file removes those of processes gone, and
// only those.
TEST_F(FileStoreTest, TheFirstWriteRemovesTemporariesOfWritersThatNoLongerRun)
{
    const std::string gone = "2147483646"; // above any pid_max: no such process can run
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"defaults.tmp." + gone + ".0", true},
        {"defaults.tmp." + gone + ".17", true},
        {"defaults.tmp.1.0", false},                                  // a process that runs (init)
        {"defaults.tmp." + std::to_string(::getpid()) + ".99", false}, // this process's own
        {"defaults.tmp.x.0", false},                                  // not a writer's name
        {"defaults.tmp." + gone, false},
        {"keychain.tmp." + gone + ".0", false}, // another file's: swept at that file's write
        {"defaults", false},
    };
    for (const auto& c : cases) {
        std::ofstream(home() / c.name) << "left behind";
    }

    ASSERT_TRUE(writeFileAtomically(home() / "defaults", dataFromString("new"), 0600));

    for (const auto& c : cases) {
        EXPECT_EQ(std::filesystem::exists(home() / c.name), !c.removed) << c.name;
    }
    EXPECT_EQ(stringFromData(readWholeFile(home() / "defaults").data), "new");
}

// The check at start: a folder is made when missing and left as it was found; one that cannot
// hold a file is told with the reason.
TEST_F(FileStoreTest, AFolderThatCannotBeWrittenIsToldWithTheReason)
{
    namespace fs = std::filesystem;
    const auto entries = [&] { return std::distance(fs::directory_iterator(home()), fs::directory_iterator()); };
    const auto before = entries();
    EXPECT_EQ(folderWriteProblem(home()), std::nullopt);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(folderWriteProblem(home() / "new" / "folder"), std::nullopt);
    EXPECT_TRUE(fs::is_directory(home() / "new" / "folder"));

    std::ofstream(home() / "plain") << "a file";
    const auto problem = folderWriteProblem(home() / "plain");
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find((home() / "plain").string()), std::string::npos) << *problem;
    EXPECT_TRUE(folderWriteProblem(home() / "plain" / "below"));
}

} // namespace
