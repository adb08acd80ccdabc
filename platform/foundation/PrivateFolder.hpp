#pragma once
// A folder that only this user can read: the app's data folder. It is made mode 0700, and
// everything the app and its peer write in it is this user's alone (files 0600, folders 0700:
// the process's umask, set at start, and the modes the writers ask for). A folder that an older
// build made open to others (0755, its files 0644) is tightened with everything in it; one that
// belongs to another user is not ours to tighten, and is refused.
#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

struct FolderPrivacy {
    // Why the folder cannot be made this user's alone (it belongs to another user); the folder
    // is then left as it is, and should not be used.
    std::optional<std::string> refusal;
    // What was open to other users and is not now, in words ("was mode 0755; now 0700, and the
    // 12 entries in it that others could read are this user's alone"), or nothing.
    std::optional<std::string> tightened;
};

// Makes `folder` (and its missing parents) when it is missing, mode 0700. One that is there with
// bits for its group or others gets 0700, and every entry in it that is this user's loses its
// group's and others' bits (symbolic links are not followed). A path that is not a folder, or a
// folder whose bits cannot be changed (a read-only file system), is left to the writers to
// meet: neither refused nor tightened.
FolderPrivacy makeFolderPrivate(const std::filesystem::path& folder);

// Takes the group's and others' bits off the file or folder at `path` when it has any and is this
// user's (a symbolic link is not followed); the mode it had, when it changed.
std::optional<mode_t> tightenToOwner(const std::filesystem::path& path);
