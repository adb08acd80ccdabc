#pragma once
// The two keys the app shares, and the one place where they are read. The base key of the
// request-body cipher is shared with the server; the receive-code key with every other copy of
// the app (a code made by one is read by another). Both are compiled in; a deployment that
// talks to another server, or a test, replaces them through the environment, read once per
// process (again after resetProcessState()):
//   VORLIX_BASEKEY          exactly 48 hexadecimal digits: the 24 bytes of the base key
//   VORLIX_RECEIVECODE_KEY  exactly 16 bytes of text: the AES-128 key, as its bytes
// A refused value never falls back to the compiled-in key: that cipher fails instead, and the
// programs print secretsConfigurationError() and refuse to start. The messages name the fault
// but never echo a value. (The server addresses, VORLIX_API_URL and VORLIX_WEB_URL, are the
// other configuration; app/network/BaseUrl reads them.)
#include "platform/foundation/Data.hpp"

#include <optional>
#include <string>

// The 24 bytes of the base key; empty when VORLIX_BASEKEY holds a value that is refused.
const Data& basekey();
// The 16 bytes of the receive-code key; empty when VORLIX_RECEIVECODE_KEY holds a value that is
// refused.
const std::string& receiveCodeKeyBytes();

// A message naming what is wrong with the variable, or nullopt when its key is usable.
std::optional<std::string> baseKeyConfigurationError();
std::optional<std::string> receiveCodeKeyConfigurationError();
// Both messages (joined by "; "), or nullopt when both keys are usable: the start check.
std::optional<std::string> secretsConfigurationError();
