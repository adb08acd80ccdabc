#pragma once
// The bottom safe area (bottomSafeAreaHeight) is the application delegate's window's, and screen
// tests have no application delegate: while alive, this lends the test's window to one, so that
// sheets measure the device's home-indicator inset. Make it before the first measure.
//
//     DelegateWindow delegateWindow{window};
#include <memory>

class UIApplicationDelegate;
class UIWindow;

class DelegateWindow {
public:
    explicit DelegateWindow(std::shared_ptr<UIWindow> window);
    ~DelegateWindow();
    DelegateWindow(const DelegateWindow&) = delete;
    DelegateWindow& operator=(const DelegateWindow&) = delete;

private:
    std::shared_ptr<UIApplicationDelegate> delegate_;
};
