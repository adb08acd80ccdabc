#include "platform/foundation/PrivateFolder.hpp"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

std::string octal(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

} // namespace

std::optional<mode_t> tightenToOwner(const fs::path& path)
{
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & kOthersBits) == 0) {
        return std::nullopt;
    }
    if (::chmod(path.c_str(), status.st_mode & 07777 & ~kOthersBits) != 0) {
        return std::nullopt;
    }
    return status.st_mode & 07777;
}

FolderPrivacy makeFolderPrivate(const fs::path& folder)
{
    FolderPrivacy privacy;
    std::error_code ignored;
    if (folder.has_parent_path()) {
        fs::create_directories(folder.parent_path(), ignored);
    }
    ::mkdir(folder.c_str(), 0700);
    struct stat status{};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return privacy;
    }
    if (status.st_uid != ::geteuid()) {
        privacy.refusal = "it belongs to another user (uid " + std::to_string(status.st_uid) +
                          "), and what this app keeps there must be its user's alone";
        return privacy;
    }
    if ((status.st_mode & kOthersBits) == 0) {
        return privacy;
    }
    if (::chmod(folder.c_str(), 0700) != 0) {
        return privacy;
    }
    int entries = 0;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ignored), end;
         !ignored && it != end; it.increment(ignored)) {
        if (tightenToOwner(it->path())) {
            ++entries;
        }
    }
    privacy.tightened = "was mode " + octal(status.st_mode) + ", open to other users; now 0700" +
                        (entries ? ", and the " + std::to_string(entries) + " entries in it that others could read are " +
                                       "this user's alone"
                                 : std::string());
    return privacy;
}
