#pragma once
// String.encypt(): the enciphered form body of a plain key=value text, {"data", "stamp"}, or an
// empty map when the cipher fails. The stamp is the current time in milliseconds ("%.0f").
#include "app/network/Parameters.hpp"

#include <string>

Parameters encypt(const std::string& text);
