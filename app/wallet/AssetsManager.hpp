#pragma once
// The wallet-asset cache. (So far only the refresh the sign-in state asks for; the caches step
// adds the assets themselves and the default asset.)
#include <functional>

class AssetsManager {
public:
    // Reloads the assets of the signed-in user; sends nothing while signed out. The completion
    // runs after success and failure alike.
    static void getAssets(std::function<void()> completion = nullptr);
};
