#pragma once
// The fixture of the screens a person reaches from the wallet tab: the app launched and signed
// in as Ann (USD 100.5, the default, and USDT 250.13 at the peer), Bob an account of the peer
// with the nickname "Bob", the wallet tab on display, global work run only when a test says so
// (runGlobalWork), and the toasts of the launch forgotten.
#include "tests/app/shell/ShellTest.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UINavigationController;
class UIViewController;

class WalletStackTest : public ShellTest {
protected:
    static constexpr const char* kAnn = "ann@example.com";
    static constexpr const char* kBob = "bob@x.test";

    void SetUp() override;

    std::shared_ptr<UIViewController> top() const;
    // The wallet tab's stack by kind of screen: "wallet", "payee", "confirm", "result",
    // "scanner", "web", else "other".
    std::vector<std::string> stack() const;
    // Taps the button showing the named image on the screen on top, else in the bar above it.
    void tapImage(const std::string& name);
    // Runs the work sent to global queues (the biometric prompt's answer, camera starts).
    static void runGlobalWork();

    std::shared_ptr<UINavigationController> navigation;
    std::int64_t bobId = 0;
};
