/*
 * Judges an address by its form alone: the prefix, then the exact length and alphabet of the rest;
 * no checksum is computed.
 */
#include "devserver/service/CryptoAddresses.hpp"

#include <algorithm>
#include <cstddef>

namespace devserver {

namespace {

// Whether `text` is `count` characters, each one of `alphabet`.
bool allOf(std::string_view text, std::size_t count, std::string_view alphabet)
{
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [&](char c) { return alphabet.find(c) != std::string_view::npos; });
}

} // namespace

bool hasAddressShape(AddressShape shape, std::string_view address)
{
    switch (shape) {
    case AddressShape::tron:
        // The prefix test must come first: substr(1) of an empty view would throw
        // std::out_of_range.
        return address.starts_with('T') && allOf(address.substr(1), 33, kBase58);
    case AddressShape::evm:
        return address.starts_with("0x") && allOf(address.substr(2), 40, "0123456789abcdefABCDEF");
    }
    return false;
}

} // namespace devserver
