#pragma once
// The traits a view is shown with; so far the interface style (light or dark appearance).
// A view's traits come from the nearest view up its tree whose overrideUserInterfaceStyle is
// set, else from the system's style: light, until the desktop (or a test) sets another.
enum class UIUserInterfaceStyle { unspecified, light, dark };

struct UITraitCollection {
    UIUserInterfaceStyle userInterfaceStyle = UIUserInterfaceStyle::light;

    // The system's traits (forgotten by resetProcessState(): light again).
    static UITraitCollection system();
    // The system's appearance; unspecified counts as light.
    static void setSystemUserInterfaceStyle(UIUserInterfaceStyle style);
};
