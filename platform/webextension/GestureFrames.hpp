#pragma once
// In which frame a person's gesture is: WebKit asks the app about a navigation with whether a
// gesture started it, but not in which frame (WebKitGTK's navigation action has no frame). The
// extension watches every frame's window, in a script world of its own, for the person's taps
// and keys (trusted pointer, mouse, touch and key events, heard at the window as they are
// dispatched, before any of the page's listeners and before what they set off), and tells the
// page's view with a user message "vorlix.gesture" whether the gesture is the top frame's. It
// goes before WebKit's question about the navigation the gesture sets off, on the same
// connection, so the app reads the frame of the latest gesture as it is asked.
//
// Top means known to be: a gesture in a frame inside the page, the top window losing the focus
// to a frame (a frame with no scripts, which has no listener), and a top frame's gesture within
// kFrameGestureSpan of a frame's (whose scripts may still navigate with that gesture, which
// WebKit hands on to their timers and fetches) all say not top.
typedef struct _WebKitWebPage WebKitWebPage;
typedef struct _WebKitFrame WebKitFrame;

namespace gesture_frames {

// The user message's name, and its parameter's type: whether the gesture is the top frame's.
constexpr const char* kMessage = "vorlix.gesture";
constexpr const char* kParameters = "b";
// How long a frame's gesture may still start a navigation: WebKit hands a gesture on to a timer
// of up to a second and to a fetch's answer for up to ten.
constexpr double kFrameGestureSpan = 10;

// The frame's window has been made for a new document: its gestures are watched from now on.
void watch(WebKitWebPage* page, WebKitFrame* frame);

} // namespace gesture_frames
