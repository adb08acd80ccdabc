/*
 * Each overridden callback forwards to `UIViewController` and then appends a line to a vector
 * shared by the fixture and its screens, so several screens form one sequence in call order. A
 * test puts a root into the window, acts, drains the main run loop and compares what `take()`
 * returns. Because `take()` empties the log, a comparison covers only the time since the previous
 * one.
 */
#pragma once
// Screens that write their life-cycle callbacks into one shared log ("A.willAppear"), and a
// fixture with a visible window, for the controller tests.
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/support/PlatformTest.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

using CallLog = std::shared_ptr<std::vector<std::string>>;

class RecordingScreen : public UIViewController {
public:
    RecordingScreen(std::string name, CallLog log) : name_(std::move(name)), log_(std::move(log)) {}

    const std::string& name() const { return name_; }
    // Counted apart from the log, so comparing life-cycle lines does not depend on how often
    // layout runs.
    int layoutPasses = 0;

    void viewDidLoad() override
    {
        UIViewController::viewDidLoad();
        // The suffix records whether the screen was already inside a navigation controller when
        // its view loaded.
        log_->push_back(name_ + (navigationController() ? ".load(in nav)" : ".load"));
    }
    void viewWillAppear(bool animated) override
    {
        UIViewController::viewWillAppear(animated);
        log_->push_back(name_ + ".willAppear");
    }
    void viewDidAppear(bool animated) override
    {
        UIViewController::viewDidAppear(animated);
        log_->push_back(name_ + ".didAppear");
    }
    void viewWillDisappear(bool animated) override
    {
        UIViewController::viewWillDisappear(animated);
        log_->push_back(name_ + ".willDisappear");
    }
    void viewDidDisappear(bool animated) override
    {
        UIViewController::viewDidDisappear(animated);
        log_->push_back(name_ + ".didDisappear");
    }
    void viewDidLayoutSubviews() override
    {
        UIViewController::viewDidLayoutSubviews();
        ++layoutPasses;
    }

private:
    std::string name_;
    CallLog log_;
};

class ControllerTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        window = make<UIWindow>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Undoes `SetUp` in reverse: the window lets go of its screens while the platform is still
        // up.
        window.reset();
        PlatformTest::TearDown();
    }

    std::shared_ptr<RecordingScreen> screen(const std::string& name) { return make<RecordingScreen>(name, log); }
    // The log so far, emptied.
    std::vector<std::string> take() { return std::exchange(*log, {}); }
    // An animated transition ends on the main run loop, so its "did" callbacks and completion show
    // up only after this.
    static void drain() { RunLoop::main().runUntilIdle(); }

    // A window showing a navigation controller, settled, with the log emptied.
    std::shared_ptr<UINavigationController> showNavigation(const std::shared_ptr<UIViewController>& root)
    {
        auto nav = make<UINavigationController>(root);
        window->setRootViewController(nav);
        drain();
        take();
        return nav;
    }

    CallLog log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<UIWindow> window;
};

using Lines = std::vector<std::string>;
