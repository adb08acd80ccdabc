#pragma once
// The base key of the request-body cipher: 24 bytes shared with the server, from which every
// request derives its own key. The value is compiled in; a deployment that talks to another
// server (or a test) replaces it with the environment variable VORLIX_BASEKEY, which must hold
// exactly 48 hexadecimal digits. Any other value is refused: the cipher then fails rather than
// fall back to the compiled-in key, and the programs print baseKeyConfigurationError() and
// refuse to start.
#include "platform/foundation/Data.hpp"

#include <optional>
#include <string>

// The 24 bytes of the base key, read once per process (again after resetProcessState()).
// Empty when VORLIX_BASEKEY holds a value that is refused.
const Data& basekey();

// A message naming what is wrong with VORLIX_BASEKEY, or nullopt when the base key is usable.
std::optional<std::string> baseKeyConfigurationError();
