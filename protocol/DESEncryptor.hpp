#pragma once
// The request-body cipher. Every PUT and POST body travels as triple DES (three keys, ECB) under
// a key derived per request from the base key and the request's millisecond stamp, as Base64
// text. The app enciphers; the server (and our local peer of it) deciphers with the same stamp.
#include "platform/foundation/Data.hpp"

#include <optional>
#include <string>

class DESEncryptor {
public:
    DESEncryptor() = delete;

    // Pads `plain` to whole 8-byte blocks (PKCS#7: 1 to 8 bytes of the pad length, a whole block
    // when already aligned), enciphers it under the request key of `stamp` and returns the UTF-8
    // bytes of the Base64 text (standard alphabet, "=" padding, no line breaks). nullopt when the
    // base key is refused or the cipher fails.
    static std::optional<Data> encyptPostData(const Data& plain, const std::string& stamp);

    // The inverse: Base64 text bytes (white space skipped) to the plain bytes. The input comes
    // from the network: anything but a positive whole number of cipher blocks ending in valid
    // padding (bad Base64, bad length, bad padding, a refused base key) gives empty Data.
    static Data decryptPostData(const Data& base64Text, const std::string& stamp);

    // The 24-byte request key: byte i is base key byte i combined with stamp byte (i mod L) by
    // AND, OR or XOR as i mod 3 is 0, 1 or 2 (L: the stamp's UTF-8 length; an empty stamp leaves
    // the base key as it is). Empty when the base key is refused.
    static Data generateKey(const std::string& stamp);

    // A random text of 8 to 20 lower-case letters.
    static std::string generateStamp();
};
