#include "platform/net/ImageDiskCache.hpp"

#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/SystemLog.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

namespace {

// File layout: the magic, the key's length (4 bytes, big-endian), the key, the image bytes.
constexpr std::uint8_t kMagic[] = {'V', 'X', 'I', 'C'};
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 4;

// FNV-1a, 64 bits: a stable name for the file (the key inside the file settles collisions).
std::uint64_t fnv1a(const std::string& text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace

std::filesystem::path ImageDiskCache::defaultFolder()
{
    return appDataFolder() / "ImageCache";
}

ImageDiskCache::ImageDiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path ImageDiskCache::fileFor(const std::string& key) const
{
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.img", static_cast<unsigned long long>(fnv1a(key)));
    return folder_ / name;
}

std::optional<Data> ImageDiskCache::data(const std::string& key) const
{
    const auto path = fileFor(key);
    auto read = readWholeFile(path);
    if (read.status == FileReadResult::Status::missing) {
        return std::nullopt;
    }
    const Data& bytes = read.data;
    bool damaged = read.status == FileReadResult::Status::failed || bytes.size() < kHeaderSize ||
                   !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin());
    std::size_t keyLength = 0;
    if (!damaged) {
        for (std::size_t i = 0; i < 4; ++i) {
            keyLength = (keyLength << 8) | bytes[sizeof(kMagic) + i];
        }
        damaged = keyLength > bytes.size() - kHeaderSize;
    }
    if (damaged) {
        NSLog("Image cache: dropped the damaged file %@ (%@)", path.string(),
              read.error.empty() ? std::string("not a cache file") : read.error);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return std::nullopt;
    }
    const auto keyStart = bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize);
    const auto keyEnd = keyStart + static_cast<std::ptrdiff_t>(keyLength);
    if (!std::equal(keyStart, keyEnd, key.begin(), key.end())) {
        return std::nullopt; // another address with the same hash
    }
    return Data(keyEnd, bytes.end());
}

bool ImageDiskCache::store(const std::string& key, const Data& bytes) const
{
    Data file(std::begin(kMagic), std::end(kMagic));
    const auto length = static_cast<std::uint32_t>(key.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        file.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    file.insert(file.end(), key.begin(), key.end());
    file.insert(file.end(), bytes.begin(), bytes.end());
    std::string error;
    if (!writeFileAtomically(fileFor(key), file, 0600, &error)) {
        NSLog("Image cache: could not write %@: %@", fileFor(key).string(), error);
        return false;
    }
    return true;
}

void ImageDiskCache::remove(const std::string& key) const
{
    std::error_code ignored;
    std::filesystem::remove(fileFor(key), ignored);
}

void ImageDiskCache::removeAll() const
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
