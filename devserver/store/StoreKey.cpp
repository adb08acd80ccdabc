#include "devserver/store/StoreKey.hpp"

#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/PrivateFolder.hpp"
#include "platform/security/RandomBytes.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devserver {

namespace {

constexpr std::size_t kKeyBytes = 32;

// The key read, or "" when the file holds none (missing, unreadable, or of another length).
std::string keyIn(const FileReadResult& read)
{
    if (read.status != FileReadResult::Status::ok || read.data.size() != kKeyBytes) {
        return {};
    }
    return std::string(read.data.begin(), read.data.end());
}

// Puts `key` in place as `file` unless one is there: written whole to a file of its own, then
// linked to the name, which fails when another copy put its key there first. Why not, or "".
std::string putInPlace(const std::string& file, const std::string& key)
{
    const std::string temporary = file + ".tmp." + std::to_string(::getpid());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        return std::strerror(errno);
    }
    ::fchmod(descriptor, 0600);
    const bool written = ::write(descriptor, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fsync(descriptor) == 0;
    ::close(descriptor);
    std::string problem;
    if (!written) {
        problem = std::strerror(errno);
    } else if (::link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST) {
        problem = std::strerror(errno);
    }
    ::unlink(temporary.c_str());
    return problem;
}

} // namespace

std::string freshStoreKey()
{
    const Data bytes = secureRandomBytes(kKeyBytes);
    return std::string(bytes.begin(), bytes.end());
}

StoreKey storeKeyBeside(const std::string& storePath, bool readOnly)
{
    const std::string file = storePath + ".key";
    tightenToOwner(file);
    const FileReadResult read = readWholeFile(file);
    if (std::string key = keyIn(read); !key.empty()) {
        return {std::move(key), true};
    }
    // A key that is there but cannot be read is not replaced: it may be readable again later.
    if (read.status == FileReadResult::Status::failed) {
        std::fprintf(stderr, "store: cannot read the store's key %s (%s); this run uses a key of its own: the codes "
                             "sent in this run verify in this run only\n",
                     file.c_str(), read.error.c_str());
        return {freshStoreKey(), false};
    }
    if (readOnly) {
        return {freshStoreKey(), false};
    }
    // A file there that is no key is set aside for the new one (the codes it keyed are void).
    if (read.status == FileReadResult::Status::ok) {
        std::fprintf(stderr, "store: %s is not a key; a new one replaces it, and codes sent before no longer verify\n",
                     file.c_str());
        ::unlink(file.c_str());
    }
    if (const std::string problem = putInPlace(file, freshStoreKey()); !problem.empty()) {
        std::fprintf(stderr, "store: cannot keep the store's key as %s (%s); the codes sent in this run verify in this run only\n",
                     file.c_str(), problem.c_str());
        return {freshStoreKey(), false};
    }
    const FileReadResult kept = readWholeFile(file);
    if (std::string key = keyIn(kept); !key.empty()) {
        return {std::move(key), false};
    }
    std::fprintf(stderr, "store: the store's key %s cannot be read back (%s); the codes sent in this run verify in this run only\n",
                 file.c_str(), kept.status == FileReadResult::Status::failed ? kept.error.c_str() : "it is not a key");
    return {freshStoreKey(), false};
}

} // namespace devserver
