/*
 * Clears a test's files by name both before and after the test, so that leftovers of a run that
 * died under the same process id don't reach a new one. Both classes take their path from
 * temporaryPath and differ in what they delete: a whole tree, or a store with its companions.
 */
#include "tests/support/TemporaryStore.hpp"

#include <system_error>

#include <unistd.h>

void removeStoreFiles(const std::filesystem::path& store)
{
    // Takes the error instead of throwing: a companion file is often absent, and the destructor
    // runs this too.
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".key"}) {
        std::filesystem::remove(store.string() + suffix, ec);
    }
}

namespace {

// vorlix-<name>-<process id><ending> in the temporary folder.
std::filesystem::path temporaryPath(const std::string& name, const std::string& ending)
{
    return std::filesystem::temp_directory_path() / ("vorlix-" + name + "-" + std::to_string(::getpid()) + ending);
}

} // namespace

TemporaryPath::TemporaryPath(const std::string& name, const std::string& ending) : path_(temporaryPath(name, ending))
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TemporaryPath::~TemporaryPath()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

TemporaryStore::TemporaryStore(const std::string& name) : path_(temporaryPath(name, ".sqlite").string())
{
    removeStoreFiles(path_);
}

TemporaryStore::~TemporaryStore()
{
    removeStoreFiles(path_);
}
