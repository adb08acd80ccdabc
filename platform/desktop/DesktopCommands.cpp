/*
 * Carries out what the desktop's keys and wheel ask of the app. The text commands look up the
 * window's first responder and try it as a text field or a key-input responder; typing and
 * deleting fall back to an editing code box found by walking the visible views. Escape starts from
 * the frontmost presented controller instead, and the wheel from a hit test that climbs through
 * the superviews. Nothing is remembered between calls: a command finds its receiver afresh and
 * answers false when there is none or it declines.
 */
#include "platform/desktop/DesktopCommands.hpp"

#include "platform/device/UIPasteboard.hpp"
#include "platform/ui/components/CodeBoxView.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UIKeyInput.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/internal/TouchDispatcher.hpp"
#include "platform/ui/lists/UIScrollView.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace desktop_commands {

namespace {

// A null window counts as one without focus, so callers can cast the result without checking
// first.
std::shared_ptr<UIResponder> focus(const std::shared_ptr<UIWindow>& window)
{
    return window ? window->firstResponder() : nullptr;
}

std::shared_ptr<UITextField> focusedField(const std::shared_ptr<UIWindow>& window)
{
    return std::dynamic_pointer_cast<UITextField>(focus(window));
}

// The views a person can see and touch, depth first, back to front.
void walkShown(const std::shared_ptr<UIView>& view, const std::function<void(const std::shared_ptr<UIView>&)>& visit)
{
    // A view that fails this test cuts off its whole subtree, so a field inside a hidden panel is
    // not visited.
    if (view->isHidden() || view->alpha() < 0.01 || !view->isUserInteractionEnabled()) {
        return;
    }
    visit(view);
    for (const auto& subview : view->subviews()) {
        walkShown(subview, visit);
    }
}

// A code box row that is editing: it takes keys without being the first responder.
std::shared_ptr<CodeBoxView> editingCodeBox(const std::shared_ptr<UIWindow>& window)
{
    // The walk does not stop at the first match: if several boxes are editing, the last one
    // visited, nearest the front, wins.
    std::shared_ptr<CodeBoxView> found;
    if (window) {
        walkShown(window, [&](const std::shared_ptr<UIView>& view) {
            if (auto box = std::dynamic_pointer_cast<CodeBoxView>(view); box && box->isEditing()) {
                found = box;
            }
        });
    }
    return found;
}

// The climb starts at the view itself, so a view counts as its own descendant. A null view answers
// false.
bool isDescendant(const std::shared_ptr<UIView>& view, const UIView* ancestor)
{
    for (auto v = view; v; v = v->superview()) {
        if (v.get() == ancestor) {
            return true;
        }
    }
    return false;
}

// Down and up at one point, through the same dispatcher that mouse clicks use.
void tapAt(const std::shared_ptr<UIWindow>& window, CGPoint point)
{
    auto touches = TouchDispatcher::forRoot(window);
    auto finger = touches->touchDown(point);
    touches->touchUp(finger);
}

// The screen presented in front of all others (the root when nothing is presented).
std::shared_ptr<UIViewController> frontScreen(const std::shared_ptr<UIWindow>& window)
{
    std::shared_ptr<UIViewController> top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) {
        top = top->presentedViewController();
    }
    return top;
}

// Needs a window that is not null; both callers get the popup from frontScreen(), which finds none
// without a window. True means that the tap was sent, not that the popup closed.
bool tapBackdropOf(const std::shared_ptr<UIWindow>& window, PopupPresentationController& popup)
{
    const auto& backdrop = popup.backdropView();
    if (!backdrop || !backdrop->window()) {
        return false;
    }
    // A point of the backdrop that the popup does not cover.
    CGRect area = backdrop->convertRect(backdrop->bounds(), window.get()).insetBy(2, 2);
    // Three corners and the middle of the top edge, with 1 taken off the far edges to stay inside.
    // A backdrop of 390 x 844 at the origin is inset to 2..388 by 2..842, which gives (2, 2),
    // (387, 2), (2, 841) and (195, 2).
    for (CGPoint point : {CGPoint{area.minX(), area.minY()}, CGPoint{area.maxX() - 1, area.minY()},
                          CGPoint{area.minX(), area.maxY() - 1}, CGPoint{area.midX(), area.minY()}}) {
        auto hit = window->hitTest(point, nullptr);
        // The popup may lie inside the backdrop's own tree, so being under the backdrop is not
        // enough. A point covered by some other view fails the first test.
        if (hit && isDescendant(hit, backdrop.get()) && !isDescendant(hit, popup.popupView().get())) {
            tapAt(window, point);
            return true;
        }
    }
    return false;
}

} // namespace

bool typeText(const std::shared_ptr<UIWindow>& window, const std::string& text)
{
    auto responder = focus(window);
    // The field's own answer is passed on: when it refuses the text, nobody else is offered it.
    // The two receivers below report true without saying whether anything changed.
    if (auto field = std::dynamic_pointer_cast<UITextField>(responder)) {
        return field->typeFromKeyboard(text);
    }
    if (auto input = std::dynamic_pointer_cast<UIKeyInput>(responder)) {
        input->insertText(text);
        return true;
    }
    if (auto box = editingCodeBox(window)) {
        box->insertText(text);
        return true;
    }
    return false;
}

bool deleteBackward(const std::shared_ptr<UIWindow>& window)
{
    // The same order of receivers as in typeText(), so Backspace reaches the one that took the
    // typing.
    auto responder = focus(window);
    if (auto field = std::dynamic_pointer_cast<UITextField>(responder)) {
        return field->deleteBackwardFromKeyboard();
    }
    if (auto input = std::dynamic_pointer_cast<UIKeyInput>(responder)) {
        input->deleteBackward();
        return true;
    }
    if (auto box = editingCodeBox(window)) {
        box->deleteBackward();
        return true;
    }
    return false;
}

bool pressReturn(const std::shared_ptr<UIWindow>& window)
{
    auto field = focusedField(window);
    return field && field->pressReturnFromKeyboard();
}

bool pressKey(const std::shared_ptr<UIWindow>& window, const std::string& name, bool shift)
{
    // False matters to the caller: the window's key handler then gives the key its ordinary
    // meaning, such as Tab moving the focus.
    auto input = std::dynamic_pointer_cast<UIKeyInput>(focus(window));
    return input && input->pressKey(name, shift);
}

bool selectAll(const std::shared_ptr<UIWindow>& window)
{
    auto input = std::dynamic_pointer_cast<UIKeyInput>(focus(window));
    return input && input->selectAll();
}

bool paste(const std::shared_ptr<UIWindow>& window)
{
    // With nothing to paste, no receiver is called, so selected text is not replaced by an empty
    // string.
    auto text = UIPasteboard::general().string();
    if (!text || text->empty()) {
        return false;
    }
    if (auto field = focusedField(window)) {
        return field->pasteFromKeyboard(*text);
    }
    return typeText(window, *text); // one insertText, as a paste into a code box is
}

bool copy(const std::shared_ptr<UIWindow>& window)
{
    auto field = focusedField(window);
    if (!field) {
        return false;
    }
    std::string selection = field->copyableSelection();
    // Returning here keeps what was copied before when nothing is selected.
    if (selection.empty()) {
        return false;
    }
    UIPasteboard::general().setString(selection);
    return true;
}

bool focusNextField(const std::shared_ptr<UIWindow>& window, bool forward)
{
    if (!window) {
        return false;
    }
    struct Candidate {
        CGPoint origin;
        std::shared_ptr<UITextField> field;
    };
    std::vector<Candidate> fields;
    walkShown(window, [&](const std::shared_ptr<UIView>& view) {
        if (auto field = std::dynamic_pointer_cast<UITextField>(view); field && field->canBecomeFirstResponder()) {
            // Fields can sit in different superviews, so their origins are compared in window
            // coordinates.
            fields.push_back({field->convertRect(field->bounds(), window.get()).origin, field});
        }
    });
    if (fields.empty()) {
        return false;
    }
    // Tops less than a point apart count as one row: (20, 100.4) comes before (200, 100). Fields
    // with equal origins keep the order of the walk.
    std::stable_sort(fields.begin(), fields.end(), [](const Candidate& a, const Candidate& b) {
        if (std::abs(a.origin.y - b.origin.y) >= 1) {
            return a.origin.y < b.origin.y;
        }
        return a.origin.x < b.origin.x;
    });
    auto current = focusedField(window);
    auto at = std::find_if(fields.begin(), fields.end(), [&](const Candidate& c) { return c.field == current; });
    std::size_t next = 0;
    if (at != fields.end()) {
        std::size_t index = static_cast<std::size_t>(at - fields.begin());
        // Adding the size first keeps the unsigned index from going below zero: of 3 fields, back
        // from 0 gives (0 + 3 - 1) % 3 = 2, and forward from 2 gives 0.
        next = forward ? (index + 1) % fields.size() : (index + fields.size() - 1) % fields.size();
    } else if (!forward) {
        // No field has the focus, or the focused one is not a candidate: going backwards starts at
        // the last.
        next = fields.size() - 1;
    }
    return fields[next].field->becomeFirstResponder();
}

bool tapBackdrop(const std::shared_ptr<UIWindow>& window)
{
    auto popup = std::dynamic_pointer_cast<PopupPresentationController>(frontScreen(window));
    return popup && tapBackdropOf(window, *popup);
}

bool goBack(const std::shared_ptr<UIWindow>& window)
{
    std::shared_ptr<UIViewController> top = frontScreen(window);
    if (!top) {
        return false;
    }
    if (auto popup = std::dynamic_pointer_cast<PopupPresentationController>(top)) {
        // A popup in front settles the matter: if it neither goes back nor closes on a backdrop
        // tap, the answer is false and the screens behind it stay as they are.
        return popup->goBackWithin() || (popup->closesOnBackdropTap() && tapBackdropOf(window, *popup));
    }
    // A loop, because a selected tab may itself be a tab controller.
    while (auto tabs = std::dynamic_pointer_cast<UITabBarController>(top)) {
        auto selected = tabs->selectedViewController();
        if (!selected) {
            break;
        }
        top = selected;
    }
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(top);
    if (!navigation) {
        return false;
    }
    if (auto screen = navigation->topViewController(); screen && screen->goBackWithin()) {
        return true;
    }
    // The root screen of a stack is not popped, so at least two screens are needed.
    return navigation->viewControllers().size() >= 2 && navigation->popViewController(true) != nullptr;
}

bool scrollAt(const std::shared_ptr<UIWindow>& window, CGPoint point, CGPoint delta)
{
    if (!window) {
        return false;
    }
    for (auto view = window->hitTest(point, nullptr); view; view = view->superview()) {
        auto scroll = std::dynamic_pointer_cast<UIScrollView>(view);
        if (!scroll || !scroll->isScrollEnabled()) {
            continue;
        }
        CGPoint from = scroll->contentOffset();
        CGPoint low = scroll->minimumContentOffset();
        CGPoint high = scroll->maximumContentOffset();
        // std::clamp needs low <= high; the inner max pins the offset to low when the range is
        // empty. With a range of 0..600, an offset of 580 and a delta of 40 end at 600.
        CGPoint to{std::clamp(from.x + delta.x, low.x, std::max(low.x, high.x)),
                   std::clamp(from.y + delta.y, low.y, std::max(low.y, high.y))};
        if (to == from) {
            continue; // this one cannot move that way: perhaps one around it can
        }
        scroll->setContentOffset(to);
        return true;
    }
    return false;
}

} // namespace desktop_commands
