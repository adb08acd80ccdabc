#pragma once
// The stage of the popup gallery's pages: a plain screen titled "Card detail" on the light
// background, in a new key window that is also the app delegate's (sheets read the
// home-indicator padding from it), and the window written to a PNG file.
#include <filesystem>
#include <memory>

class UIViewController;
class UIWindow;

struct GalleryStage {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> screen;
};

GalleryStage showStage();
// Draws the window at scale 2 into `file` and prints the file's name; false when not written.
bool writeWindow(UIWindow& window, const std::filesystem::path& file);
