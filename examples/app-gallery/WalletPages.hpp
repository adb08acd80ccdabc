#pragma once
// The wallet tab's pictures for app-gallery: the tab against a local server peer, with three
// assets and two recent payees, and with neither, on the 375-point phone, in English and Chinese.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class DevServer;
struct DeviceProfile;
class UIViewController;

// The gallery's drawing of one screen: a fresh start on the device in the language, the root
// made, `prepare` run on it, the window written to the file.
using WriteScreen = std::function<bool(const DeviceProfile& device,
                                       const std::function<std::shared_ptr<UIViewController>()>& makeRoot,
                                       const std::filesystem::path& file,
                                       const std::function<void(UIViewController&)>& prepare,
                                       const std::string& language)>;

// Starts its own peer and points the app at it; false when a picture could not be written.
bool writeWalletPages(const std::filesystem::path& folder, const WriteScreen& writeScreen);
