#pragma once
// Screens of the base tests and their fixture: screens derived from BaseViewController that
// write what happens to them into one log, shown in a window in tab bars and stacks of
// BaseNavigationViewController.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <memory>
#include <string>
#include <vector>

class UITabBarController;

using CallLog = std::shared_ptr<std::vector<std::string>>;

// A screen that logs its disappearance with the animated flag ("B.willDisappear(animated)").
class TestScreen : public BaseViewController {
public:
    TestScreen(std::string name, CallLog log) : name_(std::move(name)), log_(std::move(log)) {}

    void viewWillDisappear(bool animated) override;

protected:
    void record(const std::string& event) { log_->push_back(name_ + "." + event); }

private:
    std::string name_;
    CallLog log_;
};

// A tab root: logs its two hooks and whether the screen had appeared by then.
class TabRootScreen : public TestScreen, public RootViewControllerDelegate {
public:
    using TestScreen::TestScreen;

    void root_viewWillDidAppear() override { record(isViewAppeared ? "rootDidAppear" : "rootDidAppear(too early)"); }
    void root_viewWillDisappear() override { record("rootWillDisappear"); }
};

// A screen that asks before leaving: a swipe that would pop it runs panGestureIntercept().
class GuardScreen : public TestScreen {
public:
    using TestScreen::TestScreen;

    int intercepted = 0;

    bool shouldInterceptPanGesture() const override { return true; }
    void panGestureIntercept() override { ++intercepted; }
};

class BaseScreenTest : public ScreenTest {
protected:
    // ScreenTest, with a main bundle that holds a stand-in for the back arrow: the tests check
    // that it is read by its name, not what it looks like.
    void SetUp() override;

    std::shared_ptr<TestScreen> screen(const std::string& name) { return make<TestScreen>(name, log); }
    template <class T>
    std::shared_ptr<T> screen(const std::string& name)
    {
        return make<T>(name, log);
    }
    // The log so far, emptied.
    std::vector<std::string> take();

    // The window shows one stack; settled.
    std::shared_ptr<BaseNavigationViewController> showStack(const std::shared_ptr<UIViewController>& root);
    // The window shows a tab bar with one stack per root, the first selected; settled.
    std::shared_ptr<UITabBarController> showTabs(const std::vector<std::shared_ptr<UIViewController>>& roots);
    // Pushes and lets the transition end.
    static void push(const std::shared_ptr<UINavigationController>& stack, const std::shared_ptr<UIViewController>& screen);

    // A quick rightward drag from a point in the window, and the transition it may start.
    void swipeBack(CGPoint from = {150, 400}, CGFloat distance = 200);

    CallLog log = std::make_shared<std::vector<std::string>>();
};
