/*
 * Turns what a window shows into values that can be compared. collect walks the view tree from the
 * window down, carrying the rectangles drawn over each view, and visibleTexts sorts what it
 * gathered into reading order. topScreen follows controllers instead of views. ScreenLook::now
 * puts both results beside the root and the toast count, holding the window and its screens
 * weakly, so that keeping a look keeps none of them alive.
 */
#include "app/launcher/ScreenText.hpp"

#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/core/ViewCovers.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

struct Placed {
    CGRect frame; // in the window
    std::string text;
};

std::optional<std::string> textOf(const UIView& view)
{
    if (const auto* field = dynamic_cast<const UITextField*>(&view)) {
        return field->shownText(); // a secure entry's dots, as drawn
    }
    if (const auto* label = dynamic_cast<const UILabel*>(&view)) {
        return label->text();
    }
    return std::nullopt;
}

// `covers`: the opaque views drawn over this one (ViewCovers.hpp); a text under one is not seen.
void collect(const UIView& view, const UIWindow& window, const std::vector<CGRect>& covers, std::vector<Placed>& found)
{
    // Returning here drops the whole subtree, because a hidden or almost transparent parent hides
    // its children too, whatever their own flags say.
    if (view.isHidden() || view.alpha() <= 0.01) {
        return;
    }
    if (auto text = textOf(view); text && !text->empty()) {
        const CGRect frame = view.convertRect(view.bounds(), &window);
        // Only the part inside the window is tested against the covers: a label 100 wide at x =
        // -50 is judged by its right-hand 50 points.
        if (frame.size.width > 0 && frame.size.height > 0 && frame.intersects(window.bounds()) &&
            !view_covers::isCovered(frame.intersection(window.bounds()), covers)) {
            found.push_back({frame, *text});
        }
        if (dynamic_cast<const UITextField*>(&view)) {
            return; // its own labels hold the same text
        }
    }
    const auto later = view_covers::laterCovers(view, window);
    const auto& subviews = view.subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        // Each child gets its own copy, so covers that apply to one child don't leak to its
        // siblings. later is read by the same index as subviews.
        std::vector<CGRect> over = covers;
        over.insert(over.end(), later[i].begin(), later[i].end());
        collect(*subviews[i], window, over, found);
    }
}

} // namespace

std::shared_ptr<UIViewController> topScreen(const UIWindow& window)
{
    auto screen = window.rootViewController();
    while (screen) {
        // Presented screens come before tabs and stacks, since they lie over them. One already
        // being dismissed is passed over, so the screen beneath counts as top.
        if (auto presented = screen->presentedViewController(); presented && !presented->isBeingDismissed()) {
            screen = presented;
            continue;
        }
        std::shared_ptr<UIViewController> inner;
        if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(screen)) {
            inner = tabs->selectedViewController();
        } else if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen)) {
            inner = navigation->topViewController();
        }
        // A container with nothing inside is itself the answer, as is a plain screen.
        if (!inner) {
            break;
        }
        screen = inner;
    }
    return screen;
}

std::string navigationTitle(UIViewController& screen)
{
    if (!screen.navigationController()) {
        return "";
    }
    // The item's title wins whenever it is set, even to an empty string; the screen's own title
    // serves only when it is unset.
    return screen.navigationItem()->title().value_or(screen.title().value_or(""));
}

std::vector<std::string> visibleTexts(const UIWindow& window)
{
    std::vector<Placed> found;
    collect(window, window, {}, found);
    // Rounding puts texts on nearly the same line into one row: tops of 99.8 and 100.3 both become
    // 100, and x then decides. Equal positions keep the order of the walk.
    std::stable_sort(found.begin(), found.end(), [](const Placed& a, const Placed& b) {
        return std::make_tuple(std::round(a.frame.origin.y), std::round(a.frame.origin.x)) <
               std::make_tuple(std::round(b.frame.origin.y), std::round(b.frame.origin.x));
    });
    std::vector<std::string> texts;
    for (auto& placed : found) {
        texts.push_back(std::move(placed.text));
    }
    return texts;
}

namespace {

template <class T>
bool same(const std::weak_ptr<T>& a, const std::weak_ptr<T>& b)
{
    // Compares ownership, not addresses, so it also works once the objects are gone: two empty
    // pointers match, and an expired one never matches a new object.
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

ScreenLook ScreenLook::now()
{
    ScreenLook look;
    // Read before the window check, so that a look without a key window still carries the count.
    look.toasts = ToastCenter::shared().toasts().size();
    const auto window = UIApplication::shared().keyWindow();
    if (!window) {
        return look;
    }
    // Pending layout is done first, because collect reads frames.
    window->layoutIfNeeded();
    look.window = window;
    look.root = window->rootViewController();
    look.top = topScreen(*window);
    look.texts = visibleTexts(*window);
    return look;
}

bool ScreenLook::operator==(const ScreenLook& other) const
{
    return same(window, other.window) && same(root, other.root) && same(top, other.top) && texts == other.texts &&
           toasts == other.toasts;
}
