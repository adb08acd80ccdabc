#pragma once
// UINavigationController.change: repaints the navigation bar's background. The colour goes
// into the bar's standard appearance, which is installed as the scroll-edge appearance too, so
// it shows whether or not content is scrolled under the bar. It holds for the whole stack until
// the next change (BaseViewController repaints at every appearance).
class UIColor;
class UINavigationController;

void change(UINavigationController& navigationController, const UIColor& color);
