#pragma once
// The property checks of the fuzz targets. A broken property is a finding: it names what broke,
// shows the input and aborts, which libFuzzer reports (and saves the input), and which fails the
// replay of the normal test suite.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

[[noreturn]] void propertyBroken(std::string_view what, std::string_view input);

// Aborts with `what` and the input when `holds` is false.
inline void check(bool holds, std::string_view what, std::string_view input)
{
    if (!holds) {
        propertyBroken(what, input);
    }
}

// The fuzzer's bytes as text.
inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
