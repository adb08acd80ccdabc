/*
 * Moves a screen through its navigation stack and styles the bar above it. Calls that need a
 * navigation controller ask the screen for it each time and do nothing without one. Removals edit
 * a copy of the stack, which is then installed in one step. A tap on the back button runs the
 * caller's action or, when none was given, pops through backAction.
 */
#include "app/extensions/UIViewControllerNavigation.hpp"

#include "app/account/UserManager.hpp"
#include "app/extensions/UINavigationControllerChange.hpp"
#include "app/login/LoginViewController.hpp"
#include "app/resources/R.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/core/UIView.hpp"

#include <algorithm>

namespace {

// Sets the stack without animation when the edit changed it.
void replaceStack(UINavigationController& navigation, UINavigationController::Stack stack)
{
    // A removal that matched nothing leaves the stack equal, and the controller is then not
    // touched at all.
    if (stack != navigation.viewControllers()) {
        navigation.setViewControllers(std::move(stack), false);
    }
}

// The screen's bar appearance after `edit`; nothing without a navigation controller.
void changeAppearance(UIViewController& screen, const std::function<void(UINavigationBarAppearance&)>& edit)
{
    // Passing the controller rather than the screen selects the overload of
    // UINavigationControllerChange.hpp, so this does not call itself.
    if (auto navigation = screen.navigationController()) {
        changeAppearance(*navigation, edit);
    }
}

} // namespace

void toLogin(UIViewController& screen, const std::function<void()>&)
{
    if (UserManager::isLogin()) {
        return;
    }
    push(screen, make<LoginViewController>(), true);
}

void push(UIViewController& screen, const std::shared_ptr<UIViewController>& viewController, bool animated)
{
    // A null screen to push is ignored, just like a missing navigation controller.
    if (auto navigation = screen.navigationController(); navigation && viewController) {
        navigation->pushViewController(viewController, animated);
    }
}

// Takes off the top of the stack, whichever screen that is; `screen` only leads to the controller.
// To drop a screen that lies lower down, use removeCurrentInStack.
void pop(UIViewController& screen, bool animated)
{
    if (auto navigation = screen.navigationController()) {
        navigation->popViewController(animated);
    }
}

void popToRoot(UIViewController& screen, bool animated)
{
    if (auto navigation = screen.navigationController()) {
        navigation->popToRootViewController(animated);
    }
}

// Returns to a screen of class `type` if the stack holds one, else pushes `target`. The search
// runs from the root up, so the lowest match wins and everything above it goes: with home, list,
// detail and the class of list, detail is popped and `target` is not used. Nothing checks that
// `target` is itself of class `type`.
void pushNewOrPopExist(UIViewController& screen, const std::shared_ptr<UIViewController>& target, AnyClass type,
                       bool animated)
{
    auto navigation = screen.navigationController();
    if (!navigation) {
        return;
    }
    const auto& stack = navigation->viewControllers();
    auto existing =
        std::find_if(stack.begin(), stack.end(), [&](const auto& entry) { return type.isInstance(*entry); });
    if (existing != stack.end()) {
        navigation->popToViewController(*existing, animated);
    } else {
        push(screen, target, animated);
    }
}

void removeCurrentInStack(UIViewController& screen)
{
    if (auto navigation = screen.navigationController()) {
        // A copy, so the controller's own stack stays as it is until replaceStack compares the
        // two.
        auto stack = navigation->viewControllers();
        // Matched by address, so other screens of the same class stay. A screen that is not itself
        // an entry of the stack, such as a child of one, matches nothing.
        std::erase_if(stack, [&](const auto& entry) { return entry.get() == &screen; });
        replaceStack(*navigation, std::move(stack));
    }
}

void removeClassInStackExceptSelf(UIViewController& screen, AnyClass type)
{
    if (auto navigation = screen.navigationController()) {
        auto stack = navigation->viewControllers();
        // With home, form, form, result and the class of form, a call from result leaves home and
        // result; a call from the second form removes only the first.
        std::erase_if(stack, [&](const auto& entry) { return entry.get() != &screen && type.isInstance(*entry); });
        replaceStack(*navigation, std::move(stack));
    }
}

void createBackButton(UIViewController& screen, CommonBackButtonStyle style, std::function<void()> action)
{
    auto image = R::image::named(std::string(rawValue(style)));
    // The screen's navigation item holds the button and so this handler; a strong capture of the
    // screen would form a cycle. The action is held strongly, so it should not own the screen
    // either.
    auto tapped = [weak = weakOf(&screen), action = std::move(action)](UIBarButtonItem&) {
        // A given action replaces the pop, so it has to close the screen itself if that is wanted.
        if (action) {
            action();
        } else if (auto self = weak.lock()) {
            backAction(*self);
        }
    };
    screen.navigationItem()->setLeftBarButtonItem(
        make<UIBarButtonItem>(std::move(image), UIBarButtonItemStyle::plain, std::move(tapped)));
}

void backAction(UIViewController& screen)
{
    pop(screen, true);
}

void add(UIViewController& screen, const std::shared_ptr<UIView>& view)
{
    if (view) {
        screen.view()->addSubview(view);
    }
}

void changeNavigationBarBackgroundColor(UIViewController& screen, const UIColor& color)
{
    if (auto navigation = screen.navigationController()) {
        change(*navigation, color);
    }
}

void changeNavigationBarTextAttributes(UIViewController& screen, const TextAttributes& attributes)
{
    // The attributes are replaced as a whole, not merged with the earlier ones; the bar's
    // background colour is kept.
    changeAppearance(screen,
                     [&](UINavigationBarAppearance& appearance) { appearance.titleTextAttributes = attributes; });
}
