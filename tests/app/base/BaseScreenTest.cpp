/*
 * Sets up and drives a window with stacks of screens for tests that watch how screens appear,
 * disappear and answer a swipe back. SetUp installs a bundle on disk before a test body builds a
 * stack, and each helper that changes what the window shows ends with drain(), so a test can
 * assert as soon as the helper returns. The screens write into one shared log, which take() reads
 * and empties between the stages of a test.
 */
#include "tests/app/base/BaseScreenTest.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <fstream>
#include <utility>

void TestScreen::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    record(animated ? "willDisappear(animated)" : "willDisappear");
}

void BaseScreenTest::SetUp()
{
    ScreenTest::SetUp();
    auto folder = home() / "Bundle";
    std::filesystem::create_directories(folder / "Images");
    auto arrow = UIImage::filled(UIColor::black(), {24, 24}, 3)->pngData();
    ASSERT_TRUE(arrow.has_value());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the bundle is made from the folder.
    std::ofstream(folder / "Images" / "icon_back@3x.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(arrow->data()), static_cast<std::streamsize>(arrow->size()));
    setBundle(make<Bundle>(folder));
}

std::vector<std::string> BaseScreenTest::take()
{
    // Swaps an empty vector into the shared object itself; the screens hold the same pointer and
    // go on logging into it.
    return std::exchange(*log, {});
}

std::shared_ptr<BaseNavigationViewController> BaseScreenTest::showStack(const std::shared_ptr<UIViewController>& root)
{
    auto stack = make<BaseNavigationViewController>(root);
    window->setRootViewController(stack);
    drain();
    return stack;
}

std::shared_ptr<UITabBarController> BaseScreenTest::showTabs(const std::vector<std::shared_ptr<UIViewController>>& roots)
{
    auto tabs = make<UITabBarController>();
    UITabBarController::Children stacks;
    for (const auto& root : roots) {
        stacks.push_back(make<BaseNavigationViewController>(root));
    }
    tabs->setViewControllers(stacks);
    window->setRootViewController(tabs);
    drain();
    return tabs;
}

void BaseScreenTest::push(const std::shared_ptr<UINavigationController>& stack,
                          const std::shared_ptr<UIViewController>& screen)
{
    stack->pushViewController(screen, true);
    drain();
}

void BaseScreenTest::swipeBack(CGPoint from, CGFloat distance)
{
    synthetic_touches::panAt(window, from, {distance, 0});
    drain();
}
