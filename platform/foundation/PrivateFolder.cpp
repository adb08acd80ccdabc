/*
 * Makes a folder private to the effective user, or says in words why it will not. The path is
 * first walked component by component, links included, and only the resolved path is then created,
 * inspected and changed. A mark file records that a folder is the app's own, which later decides
 * whether an open folder is tightened or refused.
 */
#include "platform/foundation/PrivateFolder.hpp"

#include <climits>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;
constexpr int kMostLinks = 40; // as the kernel's own bound on links in one path

std::string octal(mode_t mode)
{
    // The mask leaves at most four octal digits, so the text and its terminator fit.
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

bool isOwnOrRoots(const struct stat& status)
{
    return status.st_uid == ::geteuid() || status.st_uid == 0;
}

// Whether another user can add, remove or rename entries of the folder.
bool othersCanChange(const struct stat& status)
{
    // In a sticky folder, users may add entries but not rename or remove those of others, so it
    // passes even when world-writable.
    if (status.st_mode & S_ISVTX) return false;
    return (status.st_mode & S_IWOTH) || ((status.st_mode & S_IWGRP) && status.st_gid != ::getegid());
}

// The path as it is reached: the links on the way followed, each folder and link on the way held
// to the rule (PrivateFolder.hpp). The refusal in words when one is not; the path where it ends
// otherwise (its missing part as written).
struct Reached {
    fs::path path;
    std::optional<std::string> refusal;
};

Reached reach(const fs::path& folder)
{
    std::vector<fs::path> pending; // the components still to walk, the next last
    const fs::path absolute = fs::absolute(folder);
    // Inserting at the front reverses the order: a/b/c is stored as c, b, a, and pop_back() yields
    // a first.
    for (const auto& part : absolute.relative_path()) pending.insert(pending.begin(), part);
    fs::path at = absolute.root_path();
    int links = 0;
    while (!pending.empty()) {
        struct stat parent{};
        // Checked before a component is taken, on every pass, so folders reached through a link's
        // target are held to the same rule as those written in the path.
        if (::lstat(at.c_str(), &parent) != 0) break;
        if (!isOwnOrRoots(parent)) {
            return {at, "the folder " + at.string() + " on its way belongs to another user (uid " +
                            std::to_string(parent.st_uid) + ")"};
        }
        if (othersCanChange(parent)) {
            return {at, "the folder " + at.string() + " on its way can be changed by other users (mode " +
                            octal(parent.st_mode) + ")"};
        }
        const fs::path part = pending.back();
        pending.pop_back();
        if (part.empty() || part == ".") continue;
        // Links are already resolved in `at`, so its textual parent is also its real one.
        const fs::path next = part == ".." ? at.parent_path() : at / part;
        struct stat status{};
        if (::lstat(next.c_str(), &status) != 0) {
            at = next;
            break; // missing: the rest is made below a folder that passed
        }
        if (!S_ISLNK(status.st_mode)) {
            at = next;
            if (!S_ISDIR(status.st_mode)) break;
            continue;
        }
        if (!isOwnOrRoots(status)) {
            return {next, "the symbolic link " + next.string() + " on its way belongs to another user (uid " +
                              std::to_string(status.st_uid) + ")"};
        }
        // Bounds the walk, since links that point at each other would otherwise refill `pending`
        // for ever.
        if (++links > kMostLinks) return {next, "its path has too many symbolic links"};
        std::vector<char> target(PATH_MAX + 1);
        const auto length = ::readlink(next.c_str(), target.data(), PATH_MAX);
        if (length < 0) return {next, "the symbolic link " + next.string() + " cannot be read"};
        const fs::path to(std::string(target.data(), static_cast<std::size_t>(length)));
        const fs::path parts = to.relative_path();
        // The target's parts go on top of what is left, last part first. With c still to walk from
        // /a, a link to ../b leaves c, b, .. and the walk goes on through /, /b and /b/c. `at`
        // stays the link's own folder, from which a relative target counts.
        for (auto it = parts.end(); it != parts.begin();) pending.push_back(*--it);
        if (to.is_absolute()) at = to.root_path();
    }
    // Whatever was not walked, below a missing entry or a non-folder, is appended in its written
    // order.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) at /= *it;
    return {at.lexically_normal(), std::nullopt};
}

bool holdsEntries(const fs::path& folder)
{
    std::error_code ignored;
    return fs::directory_iterator(folder, ignored) != fs::directory_iterator();
}

void mark(const fs::path& folder)
{
    const int file = ::open((folder / kPrivateFolderMark).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file >= 0) ::close(file);
}

} // namespace

std::optional<mode_t> tightenToOwner(const fs::path& path)
{
    struct stat status{};
    // chmod() follows links, so a link is turned away here before it could change its target.
    if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & kOthersBits) == 0) {
        return std::nullopt;
    }
    // Only the group's and others' bits go: 0644 becomes 0600 and 0755 becomes 0700.
    if (::chmod(path.c_str(), status.st_mode & 07777 & ~kOthersBits) != 0) {
        return std::nullopt;
    }
    return status.st_mode & 07777;
}

FolderPrivacy makeFolderPrivate(const fs::path& requested)
{
    FolderPrivacy privacy;
    const Reached reached = reach(requested);
    if (reached.refusal) {
        privacy.refusal = *reached.refusal + ": another user could put another folder in its place";
        return privacy;
    }
    const fs::path& folder = reached.path;
    std::error_code ignored;
    if (folder.has_parent_path()) {
        // An error may be ignored here: if the parent is missing, mkdir() fails too and the
        // lstat() below ends the matter.
        fs::create_directories(folder.parent_path(), ignored);
    }
    // Success is the proof that this call made the folder; an existing one makes mkdir() fail and
    // is judged by its mark or its emptiness.
    const bool made = ::mkdir(folder.c_str(), 0700) == 0;
    struct stat status{};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return privacy;
    }
    if (status.st_uid != ::geteuid()) {
        privacy.refusal = "it belongs to another user (uid " + std::to_string(status.st_uid) +
                          "), and what this app keeps there must be its user's alone";
        return privacy;
    }
    const bool marked = ::access((folder / kPrivateFolderMark).c_str(), F_OK) == 0;
    const bool ours = made || marked || !holdsEntries(folder);
    // Marked before the mode is looked at, so a folder that is private now is still known as the
    // app's if its mode is opened later.
    if (ours && !marked) {
        mark(folder);
    }
    if ((status.st_mode & kOthersBits) == 0) {
        return privacy;
    }
    if (!ours) {
        privacy.refusal = "it is open to other users (mode " + octal(status.st_mode) +
                          ") and holds files this app did not make: make it mode 0700, or choose another folder";
        return privacy;
    }
    // The folder is closed before its entries are walked, so other users can no longer enter it by
    // path while the entries are being changed.
    if (::chmod(folder.c_str(), 0700) != 0) {
        return privacy;
    }
    int entries = 0;
    // Links to folders are not descended into by default, which keeps the walk inside this folder.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ignored), end;
         !ignored && it != end; it.increment(ignored)) {
        if (tightenToOwner(it->path())) {
            ++entries;
        }
    }
    // `status` was read before the chmod(), so this is still the old mode. The count covers only
    // entries whose bits changed; at zero that clause is dropped.
    privacy.tightened = "was mode " + octal(status.st_mode) + ", open to other users; now 0700" +
                        (entries ? ", and the " + std::to_string(entries) + " entries in it that others could read are " +
                                       "this user's alone"
                                 : std::string());
    return privacy;
}
