#pragma once
// Stand-in pictures for the app's image catalogue, until real artwork exists: for each image
// name, its size in points and a drawing (an icon's shape, a picture with its label), drawn
// with the platform's renderer.
#include "platform/ui/core/CGContext.hpp"

#include <functional>
#include <optional>
#include <string>

struct StandIn {
    CGSize size;
    std::function<void(CGContext&, CGSize)> draw;
};

// The stand-in of a catalogue name, or nothing for a name this file does not know yet.
std::optional<StandIn> standInFor(const std::string& name);
