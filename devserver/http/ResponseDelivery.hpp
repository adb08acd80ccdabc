#pragma once
// How the bytes of one answer leave the server peer: whole, or in one of the ways a real
// network or a faulty server delivers them (for tests of the app's failure handling).
#include <chrono>
#include <cstddef>

namespace devserver {

enum class ResponseDelivery {
    whole,      // the head and the body at once
    cutMidBody, // the head with the full Content-Length, half the body, then the connection closes
    drip,       // a few bytes at a time with a short pause between (kDripBytes, kDripPause)
    twice,      // the whole answer written two times in a row on the same connection
};

inline constexpr std::size_t kDripBytes = 8;
inline constexpr std::chrono::milliseconds kDripPause{2};

} // namespace devserver
