#pragma once
// The app's data folder and whole-file reads and atomic writes under it. User defaults and the
// keychain keep their files here: a write goes to a temporary file that is flushed and then
// renamed over the old one, so a crash leaves either the old file or the new one, never half.
// A writer killed before its rename leaves its temporary file ("<name>.tmp.<pid>.<n>"); the
// first write of that file in a later process removes the temporaries of processes that no
// longer run, so they never pile up. Readers only ever open the file's own name.
#include "platform/foundation/Data.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

// $VORLIX_HOME, else $XDG_DATA_HOME/vorlix, else $HOME/.local/share/vorlix (read at each call).
std::filesystem::path appDataFolder();

struct FileReadResult {
    enum class Status { ok, missing, failed };
    Status status = Status::missing;
    Data data;
    std::string error; // why it failed, for the log line
};

FileReadResult readWholeFile(const std::filesystem::path& path);

// Creates the parent folders as needed. Returns false (with `error` filled) when the file
// could not be written; the old file is then untouched.
bool writeFileAtomically(const std::filesystem::path& path, const Data& data, mode_t mode, std::string* error = nullptr);

// Why no file can be written in `folder` (made when missing), or nullopt when one can: a small
// file is written there and removed again. For a warning at start; every write still reports
// its own failure.
std::optional<std::string> folderWriteProblem(const std::filesystem::path& folder);
// Tests: from now on folderWriteProblem answers `problem` for every folder without probing
// (nullopt: it probes again). Tests run as root, whom a folder made read-only with chmod does not
// stop, so a test of a read-only data folder says so here too; it puts nullopt back at its end.
void setFolderWriteProblemForTesting(std::optional<std::string> problem);
