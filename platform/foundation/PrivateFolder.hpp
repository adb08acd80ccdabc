#pragma once
// A folder that only this user can read: the app's data folder, and the peer's folder of its
// socket. It is made mode 0700, and everything the app and its peer write in it is this user's
// alone (files 0600, folders 0700: the process's umask, set at start, and the modes the writers
// ask for). One rule for every such folder (makeFolderPrivate):
// - Its path reaches it only through folders no other user can change: each folder on the way
//   (and each symbolic link met, which is followed) belongs to this user or to root, and is
//   writable by no other user unless it has the sticky bit (/tmp): not by others, nor by a group
//   other than this user's own. Another user who could change a folder on the way could put
//   another folder or a link in its place. Such a path is refused, with the folder on the way
//   named, and nothing is made or changed.
// - The folder belongs to this user: another user's is refused and left as it is.
// - Only what the app made is tightened. A folder it makes (or finds empty) gets a mark
//   (kPrivateFolderMark, a file of its own, 0600); a marked folder that has bits for its group
//   or others (an older build left it 0755, its files 0644) gets 0700, and each entry in it that
//   is this user's loses its group's and others' bits (another user's files keep theirs; symbolic
//   links are not followed). An unmarked folder that holds entries and is open to others is no
//   folder the app made (a folder of the person's own files): it is refused, and nothing in it
//   changes. An unmarked one that is open to no one is used as it is.
// A path whose end is not a folder, or a folder whose bits cannot be changed (a read-only file
// system), is left to the writers to meet: neither refused nor tightened.
#include <filesystem>
#include <optional>
#include <string>

#include <sys/types.h>

// The mark of a folder this app made private (a file in it).
inline constexpr const char* kPrivateFolderMark = ".made-private";

struct FolderPrivacy {
    // Why the folder cannot be made this user's alone, in words; the folder is then left as it
    // is, and should not be used.
    std::optional<std::string> refusal;
    // What was open to other users and is not now, in words ("was mode 0755, open to other
    // users; now 0700, and the 12 entries in it that others could read are this user's alone"),
    // or nothing.
    std::optional<std::string> tightened;
};

// Makes `folder` (and its missing parents) mode 0700 when it is missing, and holds it to the rule
// above.
FolderPrivacy makeFolderPrivate(const std::filesystem::path& folder);

// Takes the group's and others' bits off the file or folder at `path` when it has any and is this
// user's (a symbolic link is not followed); the mode it had, when it changed.
std::optional<mode_t> tightenToOwner(const std::filesystem::path& path);
