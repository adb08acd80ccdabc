/*
 * Writes a failed property and its input to stderr, then aborts the process.
 */
#include "fuzz/support/FuzzCheck.hpp"

#include <cstdio>
#include <cstdlib>

[[noreturn]] void fuzz::propertyBroken(std::string_view what, std::string_view input)
{
    std::fprintf(stderr, "property broken: %.*s\ninput (%zu bytes): ", static_cast<int>(what.size()), what.data(),
                 input.size());
    // Only the first 512 bytes are shown; the size printed above counts them all.
    for (unsigned char c : input.substr(0, 512)) {
        // A backslash prints as \x5c, so it can't be mistaken for an escape.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            std::fputc(c, stderr);
        } else {
            std::fprintf(stderr, "\\x%02x", c);
        }
    }
    std::fputc('\n', stderr);
    std::abort();
}
