#pragma once
// UINavigationController.change: repaints the navigation bar's background. The colour goes
// into the bar's standard appearance, which is installed as the scroll-edge appearance too, so
// it shows whether or not content is scrolled under the bar. It holds for the whole stack until
// the next change (BaseViewController repaints at every appearance).
//
// changeAppearance is those three steps for any edit of the appearance (the screen helpers'
// bar colour and title attributes go through it too).
#include <functional>

class UIColor;
class UINavigationController;
struct UINavigationBarAppearance;

void change(UINavigationController& navigationController, const UIColor& color);
void changeAppearance(UINavigationController& navigationController,
                      const std::function<void(UINavigationBarAppearance&)>& edit);
