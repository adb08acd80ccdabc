#pragma once
// Whether this program is built with the address sanitizer, and so with its leak check (clang
// says it through __has_feature, g++ through __SANITIZE_ADDRESS__). A test that needs a
// sanitizer's report skips itself, saying so, in a build without them (scripts/test --gcc).
#if defined(__SANITIZE_ADDRESS__)
#define VORLIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLIX_ADDRESS_SANITIZER 1
#endif
#endif
