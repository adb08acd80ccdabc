#pragma once
// Bundle.releaseVersionNumber: the bundle's short version ("CFBundleShortVersionString") when
// its information dictionary holds it as a text, else nothing.
#include <optional>
#include <string>

class Bundle;

std::optional<std::string> releaseVersionNumber(const Bundle& bundle);
