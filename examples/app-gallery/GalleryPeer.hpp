#pragma once
// What the gallery's pages against a server peer share: a peer of their own that the app's
// requests go to, the tab bar of a user signed in there, and waiting for the loads.
#include "examples/app-gallery/WalletPages.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DevServer;
class UIViewController;

// The peer's account that the wallet's pages show (a sender, payee or owner of money).
inline constexpr const char* kAlice = "alice@example.com";

// Starts a peer, points the app at it (VORLIX_API_URL, put back after), runs `draw` with it, then
// signs the app out. False when the peer cannot start or `draw` says a picture was not written.
bool withGalleryPeer(const std::function<bool(DevServer& server)>& draw);

// A root maker: the tab bar of a user signed in with the token.
std::function<std::shared_ptr<UIViewController>()> signedInTabBar(std::string token);

// A root maker: the user signed in with the token, their record and wallet loaded, then the
// screen in a navigation stack.
std::function<std::shared_ptr<UIViewController>()> signedInWithWallet(std::string token,
                                                                      std::function<std::shared_ptr<UIViewController>()> screen);

// A preparation: types the text into the first field of the screen on top and closes the keyboard.
std::function<void(UIViewController&)> typing(std::string text);

// Waits, `rounds` times, until no request is in flight and the main queue is idle: the lists,
// then the pictures they name.
void settleLoads(int rounds);

// One picture of a screen of a signed-in user: its file name without language, the screen, and
// what is done on it before the picture (nothing when empty).
struct SignedInPage {
    std::string name;
    std::function<std::shared_ptr<UIViewController>()> screen;
    std::function<void(UIViewController&)> prepare = nullptr;
};

// Each page, in English and Chinese on the 375-point phone, as the user of `email` signed in
// with the wallet loaded (signedInWithWallet), written to "<name>-<language>.png"; false when a
// picture was not written.
bool writeSignedInPages(DevServer& server, const std::string& email, const std::filesystem::path& folder,
                        const WriteScreen& writeScreen, const std::vector<SignedInPage>& pages);
