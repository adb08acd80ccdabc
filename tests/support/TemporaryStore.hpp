#pragma once
// Files of a test in the temporary folder (TMPDIR), removed when the object goes, however the
// test ends (a failed ASSERT returns early):
// - a store file of the server peer, for a test that keeps one across several servers, with the
//   files SQLite keeps beside it. Declare it before the servers that open it, so that they close
//   it first.
//
//     TemporaryStore store("devserver");   // $TMPDIR/vorlix-devserver-<pid>.sqlite
//     options.databasePath = store.path();
//
// - any other file or folder (a picture written and read back, a data folder), with all it holds.
//
//     TemporaryPath picture("qr-round-trip", ".png");   // $TMPDIR/vorlix-qr-round-trip-<pid>.png
#include <filesystem>
#include <string>

// Removes a store file and the files kept beside it (SQLite's -wal, -shm, -journal; the store's .key).
void removeStoreFiles(const std::filesystem::path& store);

class TemporaryPath {
public:
    // vorlix-<name>-<process id><ending> in the temporary folder, not made; whatever an earlier
    // run left under that name is removed first.
    TemporaryPath(const std::string& name, const std::string& ending);
    ~TemporaryPath();
    TemporaryPath(const TemporaryPath&) = delete;
    TemporaryPath& operator=(const TemporaryPath&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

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
