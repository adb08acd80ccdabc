#pragma once
// Where the key window is shown to a person. Headless by default: nothing shows it. A front end
// that can (the desktop window of platform/desktop) installs itself when its library is
// loaded, so the app's start asks for "a window" without knowing who draws it.
//
//     if (const ScreenHost* host = screenHost()) {
//         return host->run(UIApplication::shared().keyWindow(), "Vorlix");
//     }
#include <functional>
#include <memory>
#include <string>

class UIWindow;

struct ScreenHost {
    // Shows `window`, titled `title`, and runs the main loop until the person closes it:
    // 0; or 1, with one line on standard error, when no window can be opened (no display).
    std::function<int(const std::shared_ptr<UIWindow>& window, const std::string& title)> run;

    // Shows `window` while `drive` runs the app (a journey), then closes it: what `drive`
    // answers; or 1, with one line on standard error, when no window can be opened. `drive` is
    // given `show`, to call after each step: the window shows what the app shows now and keeps
    // it in sight a moment (half a second of real time) for the person watching.
    using Show = std::function<void()>;
    std::function<int(const std::shared_ptr<UIWindow>& window, const std::string& title,
                      const std::function<int(const Show& show)>& drive)>
        play;
};

void installScreenHost(ScreenHost host);
// The installed host, or nullptr (a headless build).
const ScreenHost* screenHost();
