#pragma once
// The fixture of the start-up tests: ServerTest with the app's resources and a phone profile, and
// the app launched the way the executable launches it.
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "tests/app/support/ServerTest.hpp"

#include <memory>
#include <string>

class AppDelegate;
class UIViewController;
class UIWindow;

class ShellTest : public ServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh process on the same server and data folder: the state reset, resources and phone again.
    void restart();
    // Installs a new AppDelegate and launches the application; what didFinishLaunching answered.
    bool launch();
    // Stores a token the server knows, and lets the requests of the sign-in land.
    void signIn();
    static void drain();
    devserver::Sandbox& sandbox() { return server.sandbox(); }

    std::shared_ptr<UIWindow> keyWindow() const;
    std::shared_ptr<UIViewController> rootScreen() const;
    // Requests that have left the app so far (counted from the request layer's log lines).
    std::size_t requestsBuilt() const;
};
