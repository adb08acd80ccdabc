#pragma once
// Random identifiers (version 4), written in the canonical upper-case form
// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    UUID(); // a new random identifier
    explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    std::string uuidString() const;
    const Bytes& bytes() const { return bytes_; }

    // Tests replace where the random bytes come from (nullptr restores the system source);
    // version and variant bits are set on whatever the source gives.
    static void setRandomSourceForTesting(std::function<Bytes()> source);

private:
    Bytes bytes_;
};
