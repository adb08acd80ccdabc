#pragma once
// The keyboard area: the simulated system keyboard, or the input view of the responder with the
// focus, at the bottom of that responder's window. It follows the focus by itself (UIResponder):
// while a key-input responder (UIKeyInput) or one with an inputView has the focus in a window,
// the area shows in that window, above everything else, with the responder's
// inputAccessoryView on top; when the focus goes, it leaves.
//
// The simulated keyboard is keyboardHeight() points high (set it for a test; the default is
// 260 plus the device's bottom safe-area inset); an input view is as high as its frame (else its
// fitting height). Each change of the area's frame posts, on the default notification centre and
// during the call that moved the focus, UIKeyboardWillChangeFrameNotification and then
// UIKeyboardWillShowNotification or UIKeyboardWillHideNotification, with the frames (CGRect, in
// screen coordinates) under UIKeyboardFrameBeginUserInfoKey and UIKeyboardFrameEndUserInfoKey and
// the duration (double) under UIKeyboardAnimationDurationUserInfoKey. A hidden keyboard's frame
// lies just below the screen (its minY is the screen height). Moving the focus between two
// fields that need the same keyboard posts nothing.
//
//     NotificationCenter::defaultCenter().addObserver(UIKeyboardWillChangeFrameNotification, nullptr, nullptr,
//         [](const Notification& n) { auto end = std::any_cast<CGRect>(n.userInfo.at(UIKeyboardFrameEndUserInfoKey)); });
//
// resetProcessState() forgets it (the area leaves its window).
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <memory>
#include <optional>

class UIResponder;
class UIView;
class UIWindow;

inline constexpr char UIKeyboardWillShowNotification[] = "UIKeyboardWillShowNotification";
inline constexpr char UIKeyboardWillHideNotification[] = "UIKeyboardWillHideNotification";
inline constexpr char UIKeyboardWillChangeFrameNotification[] = "UIKeyboardWillChangeFrameNotification";
inline constexpr char UIKeyboardFrameBeginUserInfoKey[] = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr char UIKeyboardFrameEndUserInfoKey[] = "UIKeyboardFrameEndUserInfoKey";
inline constexpr char UIKeyboardAnimationDurationUserInfoKey[] = "UIKeyboardAnimationDurationUserInfoKey";

class KeyboardHost : public NSObject {
public:
    static constexpr TimeInterval animationDuration = 0.25;

    static KeyboardHost& shared();

    KeyboardHost() = default;
    ~KeyboardHost() override;

    // The simulated keyboard's height; a change shows at the next focus change.
    CGFloat keyboardHeight() const;
    void setKeyboardHeight(CGFloat height) { keyboardHeight_ = height; }

    bool isVisible() const { return visible_; }
    // Where the area is (or, hidden, would slide to), in screen coordinates.
    CGRect frame() const { return frame_; }
    // The responder it serves (nullptr: none, or shown by showForTesting).
    std::shared_ptr<UIResponder> client() const { return client_.lock(); }
    // The input view shown in place of the keyboard (nullptr: the simulated keyboard, or hidden).
    std::shared_ptr<UIView> shownInputView() const { return shownInput_; }
    std::shared_ptr<UIView> shownAccessoryView() const { return shownAccessory_; }
    // The area itself: a view of the window while visible.
    const std::shared_ptr<UIView>& containerView() const { return container_; }

    // Test hooks: the system keyboard moves without a change of focus (a hardware keyboard
    // attached, another app's keyboard): shown at `height` in the key window, or hidden, with
    // the same notifications.
    void showForTesting(CGFloat height);
    void hideForTesting();

    // Holds the keyboard still while the focus moves: the area follows once the outermost batch
    // ends, so the responders' begin and end events come before the keyboard's notifications.
    class Batch {
    public:
        explicit Batch(const std::shared_ptr<UIWindow>& window);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // The responder with the focus in `window` now wants the keyboard, or no longer does
    // (UIKeyInput::wantsKeyboard): the area follows.
    void inputChanged(const std::shared_ptr<UIWindow>& window) { refresh(window); }

    // Keeps the area the topmost subview of `window` when `added` was added to it.
    static void keepAbove(UIWindow& window, UIView* added);

protected:
    void initialize() override;

private:
    void refresh(const std::shared_ptr<UIWindow>& window);
    void show(const std::shared_ptr<UIWindow>& window, const std::shared_ptr<UIResponder>& client,
              std::shared_ptr<UIView> input, std::shared_ptr<UIView> accessory, CGFloat inputHeight);
    void hide();
    void post(CGRect begin, CGRect end, bool showing);

    std::optional<CGFloat> keyboardHeight_;
    bool visible_ = false;
    CGRect frame_;
    std::weak_ptr<UIResponder> client_;
    std::weak_ptr<UIWindow> window_;
    std::shared_ptr<UIView> shownInput_;
    std::shared_ptr<UIView> shownAccessory_;
    std::shared_ptr<UIView> container_;
    std::shared_ptr<UIView> keyboard_;
};
