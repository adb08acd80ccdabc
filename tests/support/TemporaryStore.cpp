#include "tests/support/TemporaryStore.hpp"

#include <system_error>

#include <unistd.h>

void removeStoreFiles(const std::filesystem::path& store)
{
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(store.string() + suffix, ec);
    }
}

TemporaryStore::TemporaryStore(const std::string& name)
    : path_((std::filesystem::temp_directory_path() / ("vorlix-" + name + "-" + std::to_string(::getpid()) + ".sqlite"))
                .string())
{
    removeStoreFiles(path_);
}

TemporaryStore::~TemporaryStore()
{
    removeStoreFiles(path_);
}
