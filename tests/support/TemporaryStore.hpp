#pragma once
// A store file of the server peer in the temporary folder (TMPDIR), for a test that keeps one
// across several servers: removed when the object goes, however the test ends (a failed
// ASSERT returns early), with the files SQLite keeps beside it. Declare it before the servers
// that open it, so that they close it first.
//
//     TemporaryStore store("devserver");   // $TMPDIR/vorlix-devserver-<pid>.sqlite
//     options.databasePath = store.path();
#include <filesystem>
#include <string>

// Removes a store file and the files SQLite keeps beside it (-wal, -shm, -journal).
void removeStoreFiles(const std::filesystem::path& store);

class TemporaryStore {
public:
    // vorlix-<name>-<process id>.sqlite in the temporary folder; whatever an earlier run left
    // under that name is removed first.
    explicit TemporaryStore(const std::string& name);
    ~TemporaryStore();
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};
