#include "devserver/store/HotJournal.hpp"

#include "devserver/store/FileWords.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace devserver {

namespace {

namespace fs = std::filesystem;

constexpr std::array<unsigned char, 8> kJournalMagic{0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

bool powerOfTwo(std::uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// The first `size` bytes of the file at `offset`, or nothing when it is shorter.
template <std::size_t size>
std::optional<std::array<unsigned char, size>> bytesAt(const std::string& path, std::uintmax_t offset)
{
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, size> bytes{};
    if (!file.seekg(static_cast<std::streamoff>(offset)) || !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}

std::uintmax_t sizeOf(const std::string& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : size;
}

// Copies `from` to `to` (which must not exist) and writes the copy through to the disk.
bool copyThrough(const std::string& from, const std::string& to)
{
    std::error_code error;
    if (!fs::copy_file(from, to, fs::copy_options::none, error)) {
        return false;
    }
    const int descriptor = ::open(to.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
    if (descriptor >= 0) {
        ::close(descriptor);
    }
    return synced;
}

std::string stamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &parts);
    return text.data();
}

} // namespace

bool hotJournalBeside(const std::string& store)
{
    const auto first = bytesAt<1>(store + "-journal", 0);
    return first && (*first)[0] != 0 && sizeOf(store) > 0;
}

std::optional<std::string> foreignJournal(const std::string& store)
{
    const std::string journal = store + "-journal";
    const auto header = bytesAt<28>(journal, 0);
    const auto storeHeader = bytesAt<28>(store, 0);
    if (!header || !storeHeader || !std::equal(kJournalMagic.begin(), kJournalMagic.end(), header->begin())) {
        return std::nullopt; // SQLite plays nothing of it
    }
    const std::uint32_t records = bigEndianWord(header->data() + 8);
    const std::uint32_t sectorSize = bigEndianWord(header->data() + 20);
    const std::uint32_t pageSize = bigEndianWord(header->data() + 24);
    const std::uint32_t storePageSize = headerPageSize(storeHeader->data());
    const std::string named = "the rollback journal beside it (" + journal + ")";
    if (pageSize != storePageSize) {
        return "it cannot be opened: " + named + " is of another database (pages of " + std::to_string(pageSize) +
               " bytes, the file's of " + std::to_string(storePageSize) + "); both were left as they are";
    }
    if (!powerOfTwo(sectorSize) || !powerOfTwo(pageSize)) {
        return std::nullopt; // SQLite plays nothing of it
    }
    // The journal keeps the pages as they were before its transaction, the first page among them
    // once the transaction reached its commit; the file's first page is then at the same change
    // or at the next.
    const std::uintmax_t recordSize = 4 + std::uintmax_t{pageSize} + 4;
    const std::uintmax_t whole = (sizeOf(journal) - std::min<std::uintmax_t>(sizeOf(journal), sectorSize)) / recordSize;
    const std::uintmax_t played = records == 0xffffffff ? whole : std::min<std::uintmax_t>(records, whole);
    const std::uint32_t storeChange = bigEndianWord(storeHeader->data() + 24);
    for (std::uintmax_t record = 0; record < played; ++record) {
        const std::uintmax_t at = sectorSize + record * recordSize;
        const auto number = bytesAt<4>(journal, at);
        if (!number || bigEndianWord(number->data()) != 1) {
            continue;
        }
        const auto change = bytesAt<4>(journal, at + 4 + 24);
        const std::uint32_t journalChange = change ? bigEndianWord(change->data()) : storeChange;
        if (journalChange != storeChange && journalChange + 1 != storeChange) {
            return "it cannot be opened: " + named + " is of another copy of it (its first page is of change " +
                   std::to_string(journalChange) + ", the file's of change " + std::to_string(storeChange) +
                   "); both were left as they are";
        }
        break;
    }
    return std::nullopt;
}

std::optional<KeptCopies> keepJournalAside(const std::string& store, std::string& why)
{
    const std::string base = stamp();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string suffix = "." + base + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".kept";
        KeptCopies copies{store + suffix, store + "-journal" + suffix};
        std::error_code error;
        if (fs::exists(copies.store, error) || fs::exists(copies.journal, error)) {
            continue;
        }
        if (copyThrough(store, copies.store) && copyThrough(store + "-journal", copies.journal)) {
            return copies;
        }
        fs::remove(copies.store, error);
        fs::remove(copies.journal, error);
        why = "it cannot be opened: a rollback journal lies beside it, and the file and the journal could not be "
              "copied aside before it is played; both were left as they are";
        return std::nullopt;
    }
    why = "it cannot be opened: a rollback journal lies beside it, and no free name was found for its copies";
    return std::nullopt;
}

bool putJournalBack(const KeptCopies& copies, const std::string& store)
{
    std::error_code storeError;
    std::error_code journalError;
    fs::rename(copies.store, store, storeError);
    fs::rename(copies.journal, store + "-journal", journalError);
    return !storeError && !journalError;
}

} // namespace devserver
