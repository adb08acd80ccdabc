#pragma once
// How many rounds a soak test (label soak) runs: `usual` in the suite, VORLIX_SOAK_ROUNDS=<n>
// for a long local run (docs/build-and-tests.md).
#include <cstdlib>

inline int soakRounds(int usual)
{
    const char* asked = std::getenv("VORLIX_SOAK_ROUNDS");
    const int count = asked ? std::atoi(asked) : 0;
    return count > 0 ? count : usual;
}
