#pragma once
// What the app ships with for the outside services it configures at launch.
#include <string_view>

// The install-attribution client's developer key (22 letters and digits).
inline constexpr std::string_view attributionDevKey = "vX7kQ2mR9tLp4WzN8cYh3J";
// The app's identifier in the app store.
inline constexpr std::string_view appStoreAppID = "1608261437";
