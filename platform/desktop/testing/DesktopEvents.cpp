/*
 * Builds SDL events for a window and leaves them on SDL's queue, where they wait until the window
 * takes a turn. Positions arrive in points and are scaled to window pixels, and the events carry
 * the window's ID. Clicks and drags are put together from the single mouse steps, in the order a
 * person would make them.
 */
#include "platform/desktop/testing/DesktopEvents.hpp"

#include "platform/desktop/DesktopWindow.hpp"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>

namespace desktop_events {

namespace {

// Rounds to the nearest pixel, halves away from zero: 187 points at scale 0.5 are 93.5 and give
// 94.
int pixel(const DesktopWindow& window, CGFloat value)
{
    return static_cast<int>(std::lround(value * window.windowScale()));
}

void push(SDL_Event event)
{
    SDL_PushEvent(&event);
}

void button(const DesktopWindow& window, CGPoint point, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window.windowID();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = pixel(window, point.x);
    event.button.y = pixel(window, point.y);
    push(event);
}

SDL_Keycode keycode(Key key)
{
    switch (key) {
    case Key::backspace:
        return SDLK_BACKSPACE;
    case Key::returnKey:
        return SDLK_RETURN;
    case Key::tab:
        return SDLK_TAB;
    case Key::escape:
        return SDLK_ESCAPE;
    }
    return SDLK_UNKNOWN;
}

void keyDown(const DesktopWindow& window, SDL_Keycode code, Uint16 modifiers)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window.windowID();
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = code;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    event.key.keysym.mod = modifiers;
    push(event);
}

} // namespace

void mouseDown(const DesktopWindow& window, CGPoint point)
{
    button(window, point, true);
}

void mouseMove(const DesktopWindow& window, CGPoint point)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window.windowID();
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = pixel(window, point.x);
    event.motion.y = pixel(window, point.y);
    push(event);
}

void mouseUp(const DesktopWindow& window, CGPoint point)
{
    button(window, point, false);
}

void click(const DesktopWindow& window, CGPoint point)
{
    mouseDown(window, point);
    mouseUp(window, point);
}

// With 4 steps from x 0 to 80 the moves land on 20, 40, 60 and 80, so the last one is already at
// `to` before the button goes up. With 0 steps the loop is skipped, nothing is divided, and the
// release follows the press directly.
void drag(const DesktopWindow& window, CGPoint from, CGPoint to, int steps)
{
    mouseDown(window, from);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        mouseMove(window, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    mouseUp(window, to);
}

void wheel(const DesktopWindow& window, CGPoint point, double notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window.windowID();
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // The whole count drops the fraction: 0.5 notches give y 0, and preciseY keeps the half.
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = static_cast<float>(notches);
    event.wheel.mouseX = pixel(window, point.x);
    event.wheel.mouseY = pixel(window, point.y);
    push(event);
}

void typeText(const DesktopWindow& window, const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at + 1;
        // UTF-8 continuation bytes have the form 10xxxxxx: for the bytes C3 A9 `end` moves past
        // both, and they go out as one event.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end; // the continuation bytes of this code point
        }
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = window.windowID();
        // The zeroed event leaves a null after the copied bytes, which ends the text.
        std::memcpy(event.text.text, text.data() + at, end - at);
        push(event);
        at = end;
    }
}

void key(const DesktopWindow& window, Key key, bool shift)
{
    keyDown(window, keycode(key), shift ? KMOD_LSHIFT : KMOD_NONE);
}

void control(const DesktopWindow& window, char letter)
{
    // SDL's keycodes for letter keys are the lowercase characters, so 'c' is SDLK_c.
    keyDown(window, static_cast<SDL_Keycode>(letter), KMOD_LCTRL);
}

void closeWindow(const DesktopWindow& window)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window.windowID();
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    push(event);
}

// With no buffer to fill, SDL counts the matching events and leaves them queued, so asking does
// not use up the wake.
bool wakeWaiting()
{
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT) > 0;
}

} // namespace desktop_events
