/*
 * Shows a UIWindow in an SDL window and runs the app's main run loop from SDL's event loop. turn()
 * does the work: it waits for an event or the next timer, hands input to the touch dispatcher or
 * desktop_commands, runs the main queue and presents a frame if the pixels changed; run() and
 * runUntil() repeat it. Posts from other threads end the wait through a wake event, and a shared
 * flag keeps these from piling up. open() sets everything up, and Impl's destructor detaches the
 * wake and clipboard handlers before SDL shuts down.
 */
#include "platform/desktop/DesktopWindow.hpp"

#include "platform/desktop/DesktopCommands.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/internal/TouchDispatcher.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Points the content moves per notch of the wheel.
constexpr CGFloat kWheelStep = 40;

Uint32 wakeEventType()
{
    // Registered once, on first use; later calls get the same number. Initialization of a local
    // static is thread-safe, which matters because the wake handler may call this from another
    // thread.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// The largest whole scale at which `size` fits `area`, or the fraction that makes it fit.
double fittingScale(CGSize size, const SDL_Rect& area)
{
    // 390 x 844 points in an area of 1920 x 1040 fit 1.23 times, which becomes 1; in 1366 x 720
    // they fit 0.853 times, which stays a fraction.
    double fit = std::min(area.w / size.width, area.h / size.height);
    // Written as a negation so that NaN, as from 0 / 0, ends up here too.
    if (!(fit > 0)) {
        return 1;
    }
    return fit >= 1 ? std::floor(fit) : fit;
}

} // namespace

// The SDL handles are owned here and may be null, since open() can give up halfway and drop a
// partly filled Impl.
struct DesktopWindow::Impl {
    std::shared_ptr<UIWindow> root;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // Window units per point. At 2, a click at (100, 60) is the point (50, 30).
    double windowScale = 1;
    // Bitmap and texture pixels per point; the renderer stretches the texture to the window when
    // the two scales differ.
    double bitmapScale = 1;
    int textureWidth = 0;
    int textureHeight = 0;
    // Two bitmaps kept for the window's life: the frame on screen, and the one being drawn.
    std::unique_ptr<BitmapContext> shown;
    std::unique_ptr<BitmapContext> drawing;
    std::uint64_t frames = 0;
    bool closed = false;
    // Makes the next frame go out even if its pixels match the last; present() clears it.
    bool needsFrame = true;
    // True while a wake event is on its way or the main queue is being run: posts then push no
    // further event. Shared, because the wake handler keeps its own reference.
    std::shared_ptr<std::atomic<bool>> wakePending = std::make_shared<std::atomic<bool>>(false);
    // The finger that the left mouse button stands for: set from press to release, or until the
    // window loses the focus.
    std::shared_ptr<UITouch> touch;

    ~Impl()
    {
        // Both handlers call SDL, so they are detached before it shuts down.
        RunLoop::main().setWakeHandler(nullptr);
        UIPasteboard::general().attachSystemClipboard({});
        // The texture belongs to the renderer and the renderer to the window, so they are
        // destroyed in that order.
        if (texture) {
            SDL_DestroyTexture(texture);
        }
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit(); // all of it: the D-Bus connection SDL opened for the input method goes too
    }

    CGPoint pointAt(int x, int y) const { return {x / windowScale, y / windowScale}; }

    // ---- waiting ----

    // Milliseconds until the next timer of the main run loop (none: -1), at most maxWait.
    int waitMilliseconds(TimeInterval maxWait) const
    {
        double wait = maxWait;
        // Under a virtual clock the timers' dates say nothing about real time, so they do not
        // shorten the wait.
        if (!clock_control::virtualClock()) {
            if (auto next = RunLoop::main().nextTimerDate()) {
                // An overdue timer gives 0, which makes turn() poll instead of wait.
                wait = std::min(wait, std::max(0.0, *next - Clock::current().now()));
            }
        }
        // run() passes infinity, which ends here as a wait without limit. The test also comes
        // before the cast, as such a value does not fit an int.
        if (wait >= static_cast<double>(std::numeric_limits<int>::max()) / 1000) {
            return -1;
        }
        // Rounded up: 0.4 ms becomes 1. Rounded down it would be 0, and the loop would spin until
        // the timer is due.
        return static_cast<int>(std::ceil(wait * 1000));
    }

    // Runs the main queue until idle; posts from other threads made after this wake the wait.
    std::size_t runMainQueue()
    {
        wakePending->store(true); // what is posted meanwhile is run here: no wake-up needed
        std::size_t ran = RunLoop::main().runUntilIdle();
        wakePending->store(false);
        // A post that came after the first run went idle but before the flag was lowered pushed no
        // event. This second run picks it up; otherwise it would lie there until something else
        // ended the wait.
        return ran + RunLoop::main().runUntilIdle();
    }

    // ---- drawing ----

    void presentIfChanged()
    {
        root->layoutIfNeeded();
        const CGSize size = root->bounds().size;
        if (!drawing || drawing->size() != size) {
            drawing = std::make_unique<BitmapContext>(size, bitmapScale);
        } else {
            // After a swap this bitmap still holds an older frame, so it is wiped before reuse.
            drawing->clear();
        }
        graphics::drawView(*root, *drawing);
        // The texture keeps the size it got in open(), and the upload below reads exactly that
        // many rows and columns, so a bitmap of another size is not uploaded.
        if (drawing->pixelWidth() != textureWidth || drawing->pixelHeight() != textureHeight) {
            return;
        }
        // Run loop work often changes nothing visible; equal pixels are neither uploaded nor
        // counted as a frame.
        if (!needsFrame && shown && std::ranges::equal(drawing->pixels(), shown->pixels())) {
            return;
        }
        std::swap(shown, drawing);
        SDL_UpdateTexture(texture, nullptr, shown->pixels().data(), textureWidth * 4);
        present();
    }

    void present()
    {
        // Sends the texture as it stands, without drawing the views again.
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        ++frames;
        needsFrame = false;
    }

    // ---- events ----

    void handle(const SDL_Event& event)
    {
        // The number is known only at run time, so it cannot be a case label below.
        if (event.type == wakeEventType()) {
            return; // only wakes the wait
        }
        switch (event.type) {
        case SDL_QUIT:
            closed = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes up from a touch screen are left out, and a second press
            // is ignored while a touch is under way.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID && !touch) {
                touch = TouchDispatcher::forRoot(root)->touchDown(pointAt(event.button.x, event.button.y));
                // Keeps motion and release coming when the pointer is dragged out of the window;
                // without it the touch could miss its end.
                SDL_CaptureMouse(SDL_TRUE);
            }
            break;
        case SDL_MOUSEMOTION:
            if (touch && event.motion.which != SDL_TOUCH_MOUSEID) {
                TouchDispatcher::forRoot(root)->touchMove(touch, pointAt(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && touch) {
                auto touches = TouchDispatcher::forRoot(root);
                // The release may be at a place no motion event reported, so the finger is moved
                // there before it lifts.
                touches->touchMove(touch, pointAt(event.button.x, event.button.y));
                // The exchange empties the field before touchUp runs, so the touch is already over
                // for whatever that sets off.
                touches->touchUp(std::exchange(touch, nullptr));
                SDL_CaptureMouse(SDL_FALSE);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // SDL counts a turn away from the user as positive y, while a content offset grows
            // downwards, hence the minus on y: one notch up gives -40 points. A flipped direction
            // is turned back first.
            const double sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
            CGPoint delta{sign * event.wheel.preciseX * kWheelStep, -sign * event.wheel.preciseY * kWheelStep};
            desktop_commands::scrollAt(root, pointAt(event.wheel.mouseX, event.wheel.mouseY), delta);
            break;
        }
        case SDL_TEXTINPUT:
            desktop_commands::typeText(root, event.text.text);
            break;
        case SDL_KEYDOWN:
            handleKey(event.key.keysym);
            break;
        default:
            break;
        }
    }

    void handleWindowEvent(const SDL_WindowEvent& event)
    {
        switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closed = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The texture still holds the last frame, so presenting it again is enough; before the
            // first frame there is nothing to show.
            if (shown) {
                present();
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (touch) { // the button went up elsewhere: the system takes the touch away
                TouchDispatcher::forRoot(root)->touchCancel(std::exchange(touch, nullptr));
                SDL_CaptureMouse(SDL_FALSE);
            }
            break;
        default:
            break;
        }
    }

    // The keys a browser has, by their X names: a focused web page takes them first.
    static const char* pageKeyName(SDL_Keycode key)
    {
        switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_TAB:
            return "Tab";
        case SDLK_PAGEUP:
            return "Page_Up";
        case SDLK_PAGEDOWN:
            return "Page_Down";
        case SDLK_HOME:
            return "Home";
        case SDLK_END:
            return "End";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        default:
            return nullptr;
        }
    }

    void handleKey(const SDL_Keysym& key)
    {
        const bool command = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        // When the focused input declines the key, it goes on to the switch below: Tab moves the
        // focus and Return presses the text field's return, while arrows and paging keys do
        // nothing.
        if (const char* name = pageKeyName(key.sym);
            name && !command && desktop_commands::pressKey(root, name, (key.mod & KMOD_SHIFT) != 0)) {
            return;
        }
        switch (key.sym) {
        case SDLK_BACKSPACE:
            desktop_commands::deleteBackward(root);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            desktop_commands::pressReturn(root);
            break;
        case SDLK_TAB:
            desktop_commands::focusNextField(root, (key.mod & KMOD_SHIFT) == 0);
            break;
        case SDLK_ESCAPE:
            desktop_commands::goBack(root);
            break;
        // Without Ctrl or the GUI key the letters do nothing here, as typed text arrives
        // separately as SDL_TEXTINPUT.
        case SDLK_v:
            if (command) {
                desktop_commands::paste(root);
            }
            break;
        case SDLK_c:
            if (command) {
                desktop_commands::copy(root);
            }
            break;
        case SDLK_a:
            if (command) {
                desktop_commands::selectAll(root);
            }
            break;
        default:
            break;
        }
    }
};

std::unique_ptr<DesktopWindow> DesktopWindow::open(const std::shared_ptr<UIWindow>& window, const Options& options,
                                                   std::string& error)
{
    if (!window) {
        error = "no window to show";
        return nullptr;
    }
    // Ctrl+C in the terminal arrives as a close request, so the app ends as if the window closed.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window (no display?): ") + SDL_GetError();
        return nullptr;
    }
    // From here on a failed return drops impl, whose destructor releases what was created so far
    // and quits SDL.
    auto impl = std::make_unique<Impl>();
    impl->root = window;

    const DeviceProfile profile = DeviceProfile::current();
    const CGSize points = window->bounds().size;
    // Starts as the window's own size in points, so if SDL cannot tell the display's bounds the
    // scale comes out as 1.
    SDL_Rect usable{0, 0, static_cast<int>(points.width), static_cast<int>(points.height)};
    SDL_GetDisplayUsableBounds(0, &usable);
    impl->windowScale = fittingScale(points, usable);
    // Frames are drawn at the window's own pixels (its whole scale, never above the device's),
    // not at the device's 3x only to be shrunk on the way to the screen.
    impl->bitmapScale = std::clamp(std::ceil(impl->windowScale - 1e-9), 1.0, std::max(1.0, profile.scale));
    // For 390 x 844 points at a scale of 720 / 844 the window is 333 x 720, while the bitmap scale
    // is rounded up to 1, so a bitmap of 390 x 844 is shrunk to fit.
    const int width = static_cast<int>(std::lround(points.width * impl->windowScale));
    const int height = static_cast<int>(std::lround(points.height * impl->windowScale));
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_SHOWN);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Set before the texture is created, because SDL reads this hint at that moment.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (!options.softwareRenderer) {
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
    }
    // Reached both when software drawing was asked for and when no accelerated renderer could be
    // made.
    if (!impl->renderer) {
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl->renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    impl->textureWidth = static_cast<int>(std::lround(points.width * impl->bitmapScale));
    impl->textureHeight = static_cast<int>(std::lround(points.height * impl->bitmapScale));
    impl->texture = SDL_CreateTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      impl->textureWidth, impl->textureHeight);
    if (!impl->texture) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }

    // Work posted from other threads (network answers) wakes the event wait.
    RunLoop::main().setWakeHandler([pending = impl->wakePending] {
        // exchange returns the old value, so of many posts in a row only the first pushes an
        // event. The handler captures the flag, not the Impl, and so does not keep the window
        // alive.
        if (!pending->exchange(true)) {
            SDL_Event wake{};
            wake.type = wakeEventType();
            SDL_PushEvent(&wake);
        }
    });
    UIPasteboard::general().attachSystemClipboard({
        .read = []() -> std::optional<std::string> {
            if (!SDL_HasClipboardText()) {
                return std::nullopt;
            }
            // SDL allocates this text, so it is copied and then given back with SDL_free.
            char* text = SDL_GetClipboardText();
            std::string copy = text ? text : "";
            SDL_free(text);
            return copy;
        },
        .write = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
    });
    // Turns on the SDL_TEXTINPUT events that typing depends on.
    SDL_StartTextInput();
    // The desktop's keyboard is a hardware one: the on-screen keyboard takes no room.
    KeyboardHost::shared().setKeyboardHeight(0);
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl))
{
    // Work already queued runs before the first drawing, so its effects are in the first frame.
    impl_->runMainQueue();
    impl_->presentIfChanged();
}

// Defaulted here, where Impl is a complete type, as unique_ptr needs to delete it.
DesktopWindow::~DesktopWindow() = default;

void DesktopWindow::run()
{
    while (!impl_->closed) {
        turn(std::numeric_limits<double>::infinity());
    }
}

void DesktopWindow::turn(TimeInterval maxWaitSeconds)
{
    Impl& d = *impl_;
    SDL_Event event;
    bool handled = false;
    const int wait = d.waitMilliseconds(maxWaitSeconds);
    // A negative wait blocks until an event comes, 0 only looks, and a positive one gives up after
    // that many milliseconds.
    bool got = wait < 0 ? SDL_WaitEvent(&event) == 1 : wait == 0 ? SDL_PollEvent(&event) == 1
                                                                 : SDL_WaitEventTimeout(&event, wait) == 1;
    std::size_t ran = 0;
    while (got) {
        if (event.type == wakeEventType()) {
            // The event has been taken out of the queue, so the next post may push a new one.
            d.wakePending->store(false);
        } else {
            d.handle(event);
            handled = true;
        }
        ran += d.runMainQueue(); // as between the phases of a touch
        // Takes the events already queued without waiting, so a burst of them ends in a single
        // drawing below.
        got = SDL_PollEvent(&event) == 1;
    }
    // Needed when the wait ended without an event, as it does for a timer that came due.
    ran += d.runMainQueue();
    if (handled || ran > 0 || d.needsFrame) {
        d.presentIfChanged();
    }
}

bool DesktopWindow::runUntil(const std::function<bool()>& predicate, TimeInterval wallTimeoutSeconds)
{
    using Steady = std::chrono::steady_clock;
    // Measured on the steady clock, so a virtual app clock does not stretch or shorten it. A
    // negative timeout counts as 0.
    const auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                              std::chrono::duration<double>(std::max(0.0, wallTimeoutSeconds)));
    while (true) {
        if (predicate()) {
            return true;
        }
        const double left = std::chrono::duration<double>(deadline - Steady::now()).count();
        if (left <= 0 || impl_->closed) {
            // Asked once more, because the predicate may have come true since the check above.
            return predicate();
        }
        // Turns of at most 50 ms, so a condition that changes without any event is still noticed
        // soon.
        turn(std::min(left, 0.05));
    }
}

bool DesktopWindow::isClosed() const
{
    return impl_->closed;
}

void DesktopWindow::close()
{
    // Only sets the flag: the loops end at their next check, and the SDL window stays until this
    // object is destroyed.
    impl_->closed = true;
}

double DesktopWindow::windowScale() const
{
    return impl_->windowScale;
}

CGSize DesktopWindow::pixelSize() const
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {static_cast<CGFloat>(w), static_cast<CGFloat>(h)};
}

std::uint32_t DesktopWindow::windowID() const
{
    return SDL_GetWindowID(impl_->window);
}

std::string DesktopWindow::rendererName() const
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) {
        return {};
    }
    return info.name;
}

std::uint64_t DesktopWindow::presentedFrames() const
{
    return impl_->frames;
}

std::shared_ptr<UIImage> DesktopWindow::readPixels()
{
    Impl& d = *impl_;
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(d.renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        return nullptr;
    }
    // The back buffer's content is undefined after a present, so the last frame is drawn again
    // before it is read. It is not presented, and the frame count stays the same.
    SDL_RenderClear(d.renderer);
    SDL_RenderCopy(d.renderer, d.texture, nullptr, nullptr);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) {
        return nullptr;
    }
    return std::make_shared<UIImage>(w, h, 1.0, std::move(pixels));
}
