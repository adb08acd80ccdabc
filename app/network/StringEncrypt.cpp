/*
 * Enciphers a text with the current time as stamp and returns both as form parameters.
 */
#include "app/network/StringEncrypt.hpp"

#include "protocol/DESEncryptor.hpp"
#include "platform/foundation/Date.hpp"

#include <cstdio>

Parameters encypt(const std::string& text)
{
    char stamp[32];
    // Formatted once, because the cipher call and the returned body must carry the same stamp.
    std::snprintf(stamp, sizeof stamp, "%.0f", Date::now().timeIntervalSince1970 * 1000);
    auto data = DESEncryptor::encyptPostData(dataFromString(text), stamp);
    if (!data) {
        return {};
    }
    return {{"data", stringFromData(*data)}, {"stamp", std::string(stamp)}};
}
