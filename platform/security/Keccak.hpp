#pragma once
// Keccak-256, the digest Ethereum names its addresses' checksums by: the Keccak-f[1600] sponge at
// rate 136 bytes with Keccak's own padding (0x01 ... 0x80), which is not SHA3-256's (0x06 ... 0x80),
// so the two give other digests of the same bytes. The system's OpenSSL offers SHA3-256 but no
// Keccak-256, hence this one.
#include "platform/foundation/Data.hpp"

#include <string_view>

// The 32-byte Keccak-256 digest of `bytes` ("" gives c5d24601...5d85a470).
Data keccak256(std::string_view bytes);

// The same sponge with SHA3-256's padding, for the tests to hold the permutation and the
// absorbing of many blocks to a second implementation (OpenSSL's SHA3-256).
Data sha3_256ForTesting(std::string_view bytes);
