#pragma once
// The 32-bit words of SQLite's file formats (the database header, the write-ahead log, the
// rollback journal), read from their bytes in either order.
#include <cstdint>

namespace devserver {

inline std::uint32_t bigEndianWord(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

inline std::uint32_t littleEndianWord(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[3]} << 24) | (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[1]} << 8) | bytes[0];
}

// The page size a database header (its first 18 bytes at least) gives: 1 stands for 65536.
inline std::uint32_t headerPageSize(const unsigned char* header)
{
    const std::uint32_t size = (std::uint32_t{header[16]} << 8) | header[17];
    return size == 1 ? 65536 : size;
}

} // namespace devserver
