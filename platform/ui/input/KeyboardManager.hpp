#pragma once
// The app-wide keyboard handling: once the shared manager exists (the app creates it at launch),
// it follows every text field that begins editing (UITextFieldTextDidBeginEditingNotification):
//
// - Outside touches: while a field edits and its rule says so, a tap anywhere in its window that
//   does not land on a control, a navigation bar or the keyboard area asks the field to resign
//   (resignFirstResponder: its delegate may refuse). The rule of a field is its own mode, or,
//   for KeyboardEnableMode::default_, shouldResignOnTouchOutside. The tap still reaches the view
//   it landed on.
// - Toolbar: with enableAutoToolbar, a field whose screen (the controller owning the nearest
//   ancestor view) is not of a class in disabledToolbarClasses gets a 44-point toolbar with a
//   Done button as its inputAccessoryView (unless it has one of its own), so the keyboard area
//   is 44 points higher; Done asks the field to resign.
// - Lifting: with `enable`, when the keyboard would cover the focused field, the view of the
//   field's window that holds it (the root screen's or a presented screen's) moves up until
//   the field's bottom is keyboardDistanceFromTextField above the keyboard, and moves back when
//   the keyboard goes. Fields inside a popup (PopupPresentationController) are left alone: the
//   popups follow the keyboard themselves.
//
//     auto& keyboard = KeyboardManager::shared();
//     keyboard.disabledToolbarClasses.push_back(AnyClass::of<VerificationCodeViewController>());
//     keyboard.shouldResignOnTouchOutside = true;
//     KeyboardManager::setResignOnTouchOutsideMode(*field, KeyboardEnableMode::enabled);
//
// resetProcessState() forgets it.
#include "platform/foundation/AnyClass.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/input/UIGestureRecognizer.hpp"

#include <memory>
#include <vector>

class UITapGestureRecognizer;
class UITextField;
class UIView;

enum class KeyboardEnableMode { default_, enabled, disabled };

class KeyboardManager : public NSObject, public UIGestureRecognizerDelegate {
public:
    static KeyboardManager& shared();

    KeyboardManager() = default;
    ~KeyboardManager() override;

    bool enable = true;
    CGFloat keyboardDistanceFromTextField = 10;
    bool enableAutoToolbar = true;
    std::vector<AnyClass> disabledToolbarClasses;
    bool shouldResignOnTouchOutside = false;

    // A field's own outside-touch rule (kept with the view; default_ until set).
    static void setResignOnTouchOutsideMode(UIView& view, KeyboardEnableMode mode);
    static KeyboardEnableMode resignOnTouchOutsideMode(const UIView& view);

    // What applies to a field now.
    bool resignsOnTouchOutside(const UIView& field) const;
    bool showsToolbar(const UIView& field) const;

    // The view moved up for the keyboard, and by how much (nullptr and 0: none).
    std::shared_ptr<UIView> liftedView() const { return lifted_.lock(); }
    CGFloat lift() const { return lift_; }

    // The outside-touch recogniser (refuses controls, bars and the keyboard area).
    std::optional<bool> shouldReceive(UIGestureRecognizer& recognizer, const UITouch& touch) override;
    std::optional<bool> shouldRecognizeSimultaneouslyWith(UIGestureRecognizer&, UIGestureRecognizer&) override
    {
        return true;
    }

protected:
    void initialize() override;

private:
    void didBeginEditing(const Notification& notification);
    void didEndEditing(const Notification& notification);
    void keyboardWillChangeFrame(const Notification& notification);
    void updateToolbar(UITextField& field);
    void attachOutsideTap(UITextField& field);
    void detachOutsideTap();
    void outsideTapped();
    void restoreLift();

    std::weak_ptr<UITextField> editing_;
    std::shared_ptr<UITapGestureRecognizer> outsideTap_;
    std::weak_ptr<UIView> lifted_;
    CGFloat liftedFromY_ = 0;
    CGFloat lift_ = 0;
};
