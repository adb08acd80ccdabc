#pragma once
// A file damaged as a disk or a stray writer damages one: bytes in the middle overwritten with
// garbage (the same garbage each run), the rest and the length as they were.
#include <cstdint>
#include <filesystem>

// Overwrites the bytes [from, to) of the file with garbage; false when the file is shorter than
// `to` or cannot be written.
bool overwriteWithGarbage(const std::filesystem::path& file, std::uintmax_t from, std::uintmax_t to);

// The bytes a store test damages: the database's second and third pages of 4096 bytes.
inline constexpr std::uintmax_t kDamageFrom = 4096;
inline constexpr std::uintmax_t kDamageTo = 12288;
