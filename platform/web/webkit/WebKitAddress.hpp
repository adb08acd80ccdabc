#pragma once
// An address as WebKit writes it, read by the app. WebKit writes what browsers accept and the
// app's URL does not ("?%zz", "|", "^", "{"): those characters are percent-encoded first (a lone
// "%" as "%25"), so the address keeps its host and the app judges where it goes. Nothing only
// for what has no host or scheme the app can read even then.
#include "platform/foundation/URL.hpp"

#include <optional>
#include <string_view>

std::optional<URL> readWebKitAddress(std::string_view text);
