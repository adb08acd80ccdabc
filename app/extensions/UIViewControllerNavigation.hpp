#pragma once
// What every screen does with its own navigation controller: push, pop, push-or-pop, cleaning
// the stack after a finished flow, the left back button, the bar's colours, and the sign-in
// gate. Each does nothing when the screen has no navigation controller.
//
//     push(*this, make<ResultViewController>(model));
//     removeCurrentInStack(*this);      // going back from the result skips this screen
//     createBackButton(*this, CommonBackButtonStyle::back);
//
// The same from the screen on display: CommonNavigation.hpp.
#include "app/extensions/CommonBackButtonStyle.hpp"
#include "platform/foundation/AnyClass.hpp"
#include "platform/ui/text/TextAttributes.hpp"

#include <functional>
#include <memory>

class UIColor;
class UIView;
class UIViewController;

// Signed out: pushes a new sign-in screen, animated (which replaces the window's root once the
// person has signed in, so the completion is not run). Signed in: nothing.
void toLogin(UIViewController& screen, const std::function<void()>& completion = {});

void push(UIViewController& screen, const std::shared_ptr<UIViewController>& viewController, bool animated = true);
void pop(UIViewController& screen, bool animated = true);
void popToRoot(UIViewController& screen, bool animated = true);

// Pops back to the first screen of the stack, from the root up, that is of class `type` (or of
// a class derived from it); the target is then dropped unseen. Else pushes the target.
void pushNewOrPopExist(UIViewController& screen, const std::shared_ptr<UIViewController>& target, AnyClass type,
                       bool animated = true);
// The class is T, the static type of the target.
template <class T>
void pushNewOrPopExist(UIViewController& screen, const std::shared_ptr<T>& target, bool animated = true)
{
    pushNewOrPopExist(screen, target, AnyClass::of<T>(), animated);
}

// Takes this very screen out of its stack, without animation (it pushed the next screen first).
void removeCurrentInStack(UIViewController& screen);
// Takes the other screens of class `type` (or derived from it) out of the stack, without
// animation.
void removeClassInStackExceptSelf(UIViewController& screen, AnyClass type);

// The left bar button: the style's image (none when the image is missing: it still works);
// a tap runs `action`, else backAction(screen).
void createBackButton(UIViewController& screen, CommonBackButtonStyle style = CommonBackButtonStyle::back,
                      std::function<void()> action = {});
// Pops the top screen, animated.
void backAction(UIViewController& screen);

// Adds the view on top of the screen's root view.
void add(UIViewController& screen, const std::shared_ptr<UIView>& view);

// The bar's background colour, or its title text attributes (replaced whole), set on the
// standard appearance and on the scroll-edge appearance alike. One bar serves the whole stack.
void changeNavigationBarBackgroundColor(UIViewController& screen, const UIColor& color);
void changeNavigationBarTextAttributes(UIViewController& screen, const TextAttributes& attributes);
