/*
 * Reads a store's write-ahead log straight from disk, with no SQLite call, and writes nothing. One
 * check walks the frames in file order, carrying the checksum from frame to frame, and reports
 * damage only when a sound commit lies beyond a failure. The other looks only for a commit mark
 * and answers yes when in doubt. Both take page sizes and offsets from the log's header, so they
 * validate it before sizing a frame buffer.
 */
#include "devserver/store/WalCheck.hpp"

#include "devserver/store/FileWords.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace devserver {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::uint32_t kWalMagic = 0x377f0682; // with the low bit set, its checksums read big-endian
constexpr std::uint32_t kVersion = 3007000;

using Checksum = std::array<std::uint32_t, 2>;

// SQLite's log checksum of `size` bytes (a multiple of 8), running on from `seed`.
Checksum checksum(bool bigEndianWords, const unsigned char* bytes, std::size_t size, Checksum seed)
{
    // The sums wrap modulo 2^32, and the second uses the first as just updated: from {0, 0}, the
    // words 1 and 2 give s1 = 1, then s2 = 2 + 1 = 3. Swapping the two steps would fail every log.
    auto [s1, s2] = seed;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const auto word = [&](std::size_t at) { return bigEndianWords ? bigEndianWord(bytes + at) : littleEndianWord(bytes + at); };
        s1 += word(i) + s2;
        s2 += word(i + 4) + s1;
    }
    return {s1, s2};
}

bool validPageSize(std::uint32_t size)
{
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
    // 992.
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// The page size the store's own header gives, or 0.
std::uint32_t storePageSize(const std::string& store)
{
    std::ifstream file(store, std::ios::binary);
    std::array<unsigned char, 18> header{};
    return file.read(reinterpret_cast<char*>(header.data()), header.size()) ? headerPageSize(header.data()) : 0;
}

} // namespace

std::optional<std::string> walDamage(const std::string& store)
{
    const std::string log = store + "-wal";
    std::error_code error;
    const auto size = std::filesystem::file_size(log, error);
    if (error || size <= kHeaderSize) {
        return std::nullopt;
    }
    std::ifstream file(log, std::ios::binary);
    std::array<unsigned char, kHeaderSize> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) {
        return std::nullopt;
    }
    const std::uint32_t magic = bigEndianWord(header.data());
    const bool bigEndianWords = (magic & 1) != 0;
    const std::uint32_t pageSize = bigEndianWord(header.data() + 8);
    const Checksum headerSum{bigEndianWord(header.data() + 24), bigEndianWord(header.data() + 28)};
    // The low bit of the magic is masked out because both values are valid; it only chooses the
    // byte order of the summed words. The stored sums themselves are read big-endian either way.
    const bool headerSound = (magic | 1) == (kWalMagic | 1) && bigEndianWord(header.data() + 4) == kVersion &&
                             validPageSize(pageSize) &&
                             checksum(bigEndianWords, header.data(), 24, {0, 0}) == headerSum;
    // A damaged header may have lost its page size, so the store's own stands in, then 512, the
    // smallest valid one, which can only overcount frames.
    const std::uint32_t framePageSize = validPageSize(pageSize) ? pageSize : storePageSize(store);
    const std::uintmax_t frameSize = kFrameHeaderSize + (validPageSize(framePageSize) ? framePageSize : 512);
    // Division drops a torn tail: with 4096-byte pages a frame takes 4120 bytes, so 8340 bytes
    // after the header count as 2 frames.
    const std::uintmax_t frames = (size - kHeaderSize) / frameSize;
    const std::string named = "its write-ahead log (" + log + ")";
    if (!headerSound) {
        if (frames == 0) {
            return std::nullopt;
        }
        return "it is damaged: the header of " + named + " fails its check while " + std::to_string(frames) +
               " whole frames follow it; SQLite would drop them all";
    }

    // The first frame that fails, and the last commit of the same log that checks soundly
    // against the frame before it after that.
    std::vector<unsigned char> frame(frameSize);
    Checksum seed = headerSum;
    std::uintmax_t broken = 0;
    std::uintmax_t lastCommit = 0;
    for (std::uintmax_t number = 1; number <= frames; ++number) {
        if (!file.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()))) {
            break;
        }
        const Checksum stored{bigEndianWord(frame.data() + 16), bigEndianWord(frame.data() + 20)};
        // The checksum covers the page number and the commit size, then the page.
        Checksum sum = checksum(bigEndianWords, frame.data(), 8, seed);
        sum = checksum(bigEndianWords, frame.data() + kFrameHeaderSize, pageSize, sum);
        const bool sound = bigEndianWord(frame.data()) != 0 && std::equal(frame.begin() + 8, frame.begin() + 16, header.begin() + 16) &&
                           sum == stored;
        // If frame 2 fails, 3 is sound and 4 is a sound commit, broken stays 2 and lastCommit
        // becomes 4. Without a later commit lastCommit stays 0, and the failure passes as a torn
        // end.
        if (!sound && broken == 0) {
            broken = number;
        } else if (sound && broken != 0 && bigEndianWord(frame.data() + 4) != 0) {
            lastCommit = number;
        }
        // Going on from the stored sum, not the computed one, lets frames after a damaged page
        // still check; with the computed sum every later frame would fail and hide the lost
        // commits.
        seed = stored;
    }
    if (lastCommit == 0) {
        return std::nullopt;
    }
    return "it is damaged: frame " + std::to_string(broken) + " of the " + std::to_string(frames) + " in " + named +
           " fails its check while committed frames of the same log follow it (the last at frame " +
           std::to_string(lastCommit) + "); SQLite would drop them";
}

bool walMayHoldCommits(const std::string& store)
{
    const std::string log = store + "-wal";
    std::error_code error;
    const auto size = std::filesystem::file_size(log, error);
    if (error) {
        return true;
    }
    std::ifstream file(log, std::ios::binary);
    std::array<unsigned char, kHeaderSize> header{};
    if (size < kHeaderSize || !file.read(reinterpret_cast<char*>(header.data()), header.size())) {
        // An empty log holds nothing, but one of 1 to 31 bytes, or one that cannot be read, counts
        // as possible work.
        return size != 0;
    }
    const std::uint32_t pageSize = bigEndianWord(header.data() + 8);
    if ((bigEndianWord(header.data()) | 1) != (kWalMagic | 1) || !validPageSize(pageSize)) {
        return true;
    }
    // A commit frame gives the store's size in pages after the commit, where any other gives 0.
    std::vector<unsigned char> frame(kFrameHeaderSize + pageSize);
    while (file.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()))) {
        // Neither salt nor checksum is tested here, so even a stale or damaged commit frame gives
        // true.
        if (bigEndianWord(frame.data() + 4) != 0) {
            return true;
        }
    }
    return false;
}

} // namespace devserver
