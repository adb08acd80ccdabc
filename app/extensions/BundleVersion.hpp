#pragma once
// The bundle facts the app reads from a bundle's information dictionary (always the main
// bundle's): each entry when present and of the right kind, else nothing.
#include <memory>
#include <optional>
#include <string>

class Bundle;
class UIImage;

// "CFBundleDisplayName": the app's name (the share posters, the web bridge).
std::optional<std::string> appName(const Bundle& bundle);
// "CFBundleShortVersionString": the version people see ("1.0.0").
std::optional<std::string> releaseVersionNumber(const Bundle& bundle);
// "CFBundleVersion": the build number.
std::optional<std::string> buildVersionNumber(const Bundle& bundle);
// "v" and the release version, "v1.0.0" without one (the settings screen's version row).
std::string releaseVersionNumberPretty(const Bundle& bundle);
// The last name of "CFBundleIcons" → "CFBundlePrimaryIcon" → "CFBundleIconFiles", loaded as a
// named image of the bundle; nothing when a step is missing, of another kind, or the list empty.
std::shared_ptr<UIImage> appIcon(const Bundle& bundle);
