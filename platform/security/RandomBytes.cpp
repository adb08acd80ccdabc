/*
 * Fills a buffer from OpenSSL's generator, in as many calls as the size needs.
 */
#include "platform/security/RandomBytes.hpp"

#include "platform/foundation/SystemLog.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

Data secureRandomBytes(std::size_t count)
{
    Data bytes(count);
    std::size_t done = 0;
    while (done < count) {
        // RAND_bytes takes its length as an int, so one call covers at most INT_MAX bytes.
        const auto chunk = std::min<std::size_t>(count - done, INT_MAX);
        if (RAND_bytes(bytes.data() + done, static_cast<int>(chunk)) != 1) {
            NSLog("Secure random generator failed for %@ bytes", std::to_string(count));
            std::abort();
        }
        done += chunk;
    }
    return bytes;
}
