#pragma once
// What a person sees of the app, as text: the screen on top (what is presented over the tab bar
// and navigation stacks included) and the texts visible in a window; and a look at the key
// window, to tell whether anything changed on screen between two moments.
#include <memory>
#include <string>
#include <vector>

class UIViewController;
class UIWindow;

// The screen on top in the window: from the root down through presented screens, the selected
// tab and the top of a navigation stack. Nothing without a root.
std::shared_ptr<UIViewController> topScreen(const UIWindow& window);

// The title shown in the screen's navigation bar ("" when it has none).
std::string navigationTitle(UIViewController& screen);

// The non-empty texts of the labels and text fields (what they draw: their text, dots for a
// secure entry, else their placeholder) that are shown in the window (not hidden, not
// transparent, at least partly inside it, not under an opaque view drawn over them: a page
// under its failure cover), top to bottom, then left to right.
std::vector<std::string> visibleTexts(const UIWindow& window);

// One look at the key window: its root, the screen on top, the texts shown and the number of
// toasts shown so far (a toast may have gone again by the next look). Two looks are equal when
// a person could not tell the moments apart; a screen that went and came back as another
// object of the same kind counts as a change.
struct ScreenLook {
    std::weak_ptr<UIWindow> window;
    std::weak_ptr<UIViewController> root;
    std::weak_ptr<UIViewController> top;
    std::vector<std::string> texts;
    std::size_t toasts = 0;

    static ScreenLook now();
    bool operator==(const ScreenLook& other) const;
};
