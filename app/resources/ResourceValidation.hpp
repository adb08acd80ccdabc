#pragma once
// The launch storyboard reference and the resource check: the fonts the app uses by name, in
// the order of R::font::all() (Bold, BoldItalic, Medium, Regular), then the two images the launch
// storyboard shows ("icon_launch" before "icon_launch_bg"). The first failure ends the check and
// is given back; nothing else changes. Nothing in the app runs the check; it is for tests and
// tools. Messages open with "[Resources] ".
#include "app/resources/ResourceEntries.hpp"

#include <memory>
#include <optional>

class Bundle;

namespace R {

namespace font {
// The first font of R::font::all() that cannot be loaded by its name, or nothing.
std::optional<ResourceValidationError> validate();
} // namespace font

namespace storyboard {
// The launch storyboard "LaunchScreen" of `bundle` (nullptr: R::bundle()).
StoryboardReference launchScreen(std::shared_ptr<Bundle> bundle = nullptr);
// The first launch image the reference's bundle cannot load, or nothing.
std::optional<ResourceValidationError> validateLaunchScreen(const StoryboardReference& launchScreen);
// The check of every storyboard: the launch storyboard of R::bundle().
std::optional<ResourceValidationError> validate();
} // namespace storyboard

// The whole check: fonts, then storyboards.
std::optional<ResourceValidationError> validate();

} // namespace R
