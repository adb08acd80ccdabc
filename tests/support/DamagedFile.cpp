/*
 * Overwrites a byte range of an existing file in place with pseudo-random bytes from a fixed seed,
 * once the range is known to fit.
 */
#include "tests/support/DamagedFile.hpp"

#include <fstream>
#include <random>

bool overwriteWithGarbage(const std::filesystem::path& file, std::uintmax_t from, std::uintmax_t to)
{
    std::error_code error;
    if (from > to || std::filesystem::file_size(file, error) < to || error) {
        return false;
    }
    // Opening for both in and out keeps the contents; out alone would truncate the file.
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekp(static_cast<std::streamoff>(from));
    std::mt19937 garbage(20261214);
    for (std::uintmax_t at = from; at < to; ++at) {
        stream.put(static_cast<char>(garbage() & 0xFF));
    }
    stream.flush();
    return static_cast<bool>(stream);
}
