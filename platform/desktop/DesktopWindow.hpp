#pragma once
// The app on a desktop: an SDL window that shows one UIWindow (the key window) and feeds it the
// mouse and the keyboard. The only room of the code base that knows SDL.
//
//     std::string error;
//     auto desktop = DesktopWindow::open(window, {.title = "Vorlix"}, error);
//     if (!desktop) { std::cerr << error << '\n'; return 1; }
//     desktop->run();                    // until the user closes the window
//
// Picture: the window is the device profile's screen in points, times the largest whole
// number that fits the display's usable area (a fraction below 1 where even 1 does not fit);
// the view tree is drawn at the device's scale and shrunk into it. A frame is drawn after each
// turn of the main queue that ran something or handled an event, and shown only when it
// differs from the one on screen. Between turns the loop sleeps until the next event, the next
// timer of the main run loop, or work posted from another thread: an idle app uses no CPU.
//
// Input: the left mouse button is one finger (down, moves, up) through the window's
// TouchDispatcher, so taps, long presses, drags and swipes take the road synthetic touches take,
// and the main queue runs after every event as it would between touch phases. The wheel and
// the keys do what DesktopCommands.hpp says (Tab, Shift+Tab, Return, Backspace, Escape, Ctrl+C,
// Ctrl+V); typed text goes to the first responder. The keyboard is a hardware one: the
// on-screen keyboard area takes no room. While the window is open, the pasteboard
// (UIPasteboard) is the desktop's clipboard.
//
// Renderer: SDL's accelerated renderer, else its software renderer (no GL, a broken driver).
#include "platform/foundation/Clock.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UIImage;
class UIWindow;

class DesktopWindow {
public:
    struct Options {
        std::string title = {};
        // Goes straight to the software renderer.
        bool softwareRenderer = false;
    };

    // Opens the window for `window`: nullptr, with one line in `error`, when there is no display
    // or no renderer at all. One at a time per process.
    static std::unique_ptr<DesktopWindow> open(const std::shared_ptr<UIWindow>& window, const Options& options,
                                               std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Turns until the window is closed (the close button, the window manager, Ctrl+C in the
    // terminal, close()).
    void run();
    // One turn: waits at most `maxWaitSeconds` (0: only looks) for an event, the next timer or
    // posted work; handles every waiting event; runs the main queue until idle; shows a new
    // frame if the picture changed.
    void turn(TimeInterval maxWaitSeconds);
    // Turns until the predicate holds (checked after each turn), for at most wallTimeoutSeconds
    // of real time; answers whether it held.
    bool runUntil(const std::function<bool()>& predicate, TimeInterval wallTimeoutSeconds);
    bool isClosed() const;
    void close();

    // Screen pixels per point, and the window's size in screen pixels.
    double windowScale() const;
    CGSize pixelSize() const;
    std::uint32_t windowID() const;
    // SDL's name of the renderer in use ("opengl", "software", ...).
    std::string rendererName() const;
    // Frames shown so far.
    std::uint64_t presentedFrames() const;
    // What the window shows, read back from the renderer at window pixels.
    std::shared_ptr<UIImage> readPixels();

private:
    struct Impl;
    explicit DesktopWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
