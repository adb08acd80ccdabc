#pragma once
// Cryptographically secure random bytes (the platform's SecRandomCopyBytes), for keys, nonces
// and identifiers.
#include "platform/foundation/Data.hpp"

#include <cstddef>

// `count` bytes from the system's secure generator. Never returns predictable bytes: should the
// generator fail, the process stops rather than hand out a weak key.
Data secureRandomBytes(std::size_t count);
