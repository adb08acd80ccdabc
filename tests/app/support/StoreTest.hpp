#pragma once
// The fixture of the store tests: the server peer, a key window showing a navigation controller
// with one screen, and a signed-in user whose cards, assets and rates the sandbox serves.
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ServerTest.hpp"

#include <functional>
#include <memory>
#include <string>

class StoreTest : public ServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one refresh of a cache and waits for its completion.
    bool refreshed(const std::function<void(std::function<void()>)>& refresh);
    devserver::Sandbox& sandbox() { return server.sandbox(); }
    // Whether the view shows an activity indicator now.
    static bool showsLoading(const std::shared_ptr<UIView>& view);
    // Whether any activity indicator shows now, on a view or on the window.
    static bool anIndicatorShows();
    // Every error line the app logged.
    std::vector<std::string> errorLines() const;

    std::string email = "ann@example.com";
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UINavigationController> navigation;
};
