/*
 * Keeps the field being edited usable while the keyboard is up. Everything is driven by three
 * notifications: a field beginning to edit is remembered in editing_, gets its toolbar and, if its
 * rule allows, a tap recogniser on its window; ending undoes the tap; a keyboard frame change
 * moves the view that holds the field. All steps read editing_, so it has to be set before them. A
 * lift is undone before the next one is worked out, so moves never add up.
 */
#include "platform/ui/input/KeyboardManager.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/ServiceCalls.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/input/UITouch.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <any>

namespace {

ProcessGlobal<KeyboardManager> manager([] { return make<KeyboardManager>(); });

// The key of a view's own outside-touch mode.
const char kModeKey = 0;

constexpr CGFloat kToolbarHeight = 44;

// The toolbar above the keyboard: a Done button that asks the field to resign.
class KeyboardToolbar : public UIView {
public:
    // Holds the field weakly, because the field owns this toolbar as its accessory view and a
    // strong pointer back would keep both alive.
    explicit KeyboardToolbar(const std::shared_ptr<UITextField>& field)
        : UIView(CGRect{0, 0, UIWindow::screenBounds().width(), kToolbarHeight}), field_(field)
    {
    }

    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        // Leaves 8 points free on the right: in a toolbar 390 wide the button runs from 314 to
        // 382.
        done_->setFrame({bounds().width() - 76, 0, 68, bounds().height()});
    }

protected:
    void initialize() override
    {
        UIView::initialize();
        setBackgroundColor(UIColor::fromRGB(0xF7F7F8));
        done_ = make<UIButton>(UIButtonType::system);
        done_->setTitle("Done", UIControlState::normal);
        done_->titleLabel()->setFont(UIFont::systemFont(17, UIFontWeight::semibold));
        done_->addAction(UIControlEvents::touchUpInside, [field = field_](UIControl&) {
            if (auto target = field.lock()) {
                target->resignFirstResponder();
            }
        });
        addSubview(done_);
    }

private:
    std::weak_ptr<UITextField> field_;
    std::shared_ptr<UIButton> done_;
};

// The controller owning the nearest ancestor view of `view` (itself included).
std::shared_ptr<UIViewController> screenOf(const UIView& view)
{
    // An owner that is not a UIViewController does not stop the walk; it goes on to the next
    // ancestor.
    for (auto current = std::const_pointer_cast<UIView>(sharedOf(&view)); current; current = current->superview()) {
        if (auto controller = std::dynamic_pointer_cast<UIViewController>(current->owningViewController())) {
            return controller;
        }
    }
    return nullptr;
}

// Checks the whole chain of ancestors, unlike screenOf, so a field on a screen that itself sits
// within a popup counts as inside it.
bool insidePopup(const UIView& view)
{
    for (auto current = std::const_pointer_cast<UIView>(sharedOf(&view)); current; current = current->superview()) {
        if (std::dynamic_pointer_cast<PopupPresentationController>(current->owningViewController())) {
            return true;
        }
    }
    return false;
}

} // namespace

KeyboardManager& KeyboardManager::shared()
{
    return manager.get();
}

KeyboardManager::~KeyboardManager()
{
    detachOutsideTap();
}

void KeyboardManager::initialize()
{
    NSObject::initialize();
    auto& center = NotificationCenter::defaultCenter();
    std::weak_ptr<KeyboardManager> self = weakOf(this);
    center.addObserver(self, &KeyboardManager::didBeginEditing, UITextFieldTextDidBeginEditingNotification);
    center.addObserver(self, &KeyboardManager::didEndEditing, UITextFieldTextDidEndEditingNotification);
    center.addObserver(self, &KeyboardManager::keyboardWillChangeFrame, UIKeyboardWillChangeFrameNotification);
    service_calls::record("KeyboardManager", "shared"); // made at its first use, following fields from now on
}

void KeyboardManager::setResignOnTouchOutsideMode(UIView& view, KeyboardEnableMode mode)
{
    // The address of kModeKey is the key, not its value. The constant is local to this file, so
    // the unchecked cast in resignOnTouchOutsideMode can rely on what is stored here.
    view.setAssociatedObject(&kModeKey, std::make_shared<KeyboardEnableMode>(mode));
}

KeyboardEnableMode KeyboardManager::resignOnTouchOutsideMode(const UIView& view)
{
    auto mode = std::static_pointer_cast<KeyboardEnableMode>(view.associatedObject(&kModeKey));
    return mode ? *mode : KeyboardEnableMode::default_;
}

bool KeyboardManager::resignsOnTouchOutside(const UIView& field) const
{
    switch (resignOnTouchOutsideMode(field)) {
    case KeyboardEnableMode::enabled:
        return true;
    case KeyboardEnableMode::disabled:
        return false;
    case KeyboardEnableMode::default_:
        break;
    }
    return shouldResignOnTouchOutside;
}

// A field with no owning screen matches no disabled class, so it gets the toolbar as long as
// enableAutoToolbar is on.
bool KeyboardManager::showsToolbar(const UIView& field) const
{
    if (!enableAutoToolbar) {
        return false;
    }
    auto screen = screenOf(field);
    for (const auto& type : disabledToolbarClasses) {
        if (screen && type.isInstance(*screen)) {
            return false;
        }
    }
    return true;
}

void KeyboardManager::didBeginEditing(const Notification& notification)
{
    auto typed = std::dynamic_pointer_cast<UITextField>(std::static_pointer_cast<NSObject>(notification.object));
    if (!typed) {
        return;
    }
    editing_ = typed;
    updateToolbar(*typed);
    // Removes the previous field's recogniser first, since attachOutsideTap overwrites outsideTap_
    // and the old one would stay on its window.
    detachOutsideTap();
    if (resignsOnTouchOutside(*typed)) {
        attachOutsideTap(*typed);
    }
    // Moving between fields under a keyboard that stays: lift for the new field.
    auto& keyboard = KeyboardHost::shared();
    if (keyboard.isVisible()) {
        // KeyboardHost posts nothing when the same keyboard stays, so the handler is called
        // directly with the current frame; other observers see no extra notification.
        Notification moved{UIKeyboardWillChangeFrameNotification, nullptr, {{UIKeyboardFrameEndUserInfoKey, keyboard.frame()}}};
        keyboardWillChangeFrame(moved);
    }
}

void KeyboardManager::didEndEditing(const Notification& notification)
{
    auto ended = std::static_pointer_cast<NSObject>(notification.object);
    // If another field has already begun editing, editing_ names that one and must survive the
    // late end of the old field. The lift is left for the next frame change to undo.
    if (editing_.lock() == ended) {
        editing_.reset();
        detachOutsideTap();
    }
}

void KeyboardManager::updateToolbar(UITextField& field)
{
    auto current = field.inputAccessoryView();
    bool ours = dynamic_cast<KeyboardToolbar*>(current.get()) != nullptr;
    if (showsToolbar(field)) {
        // An accessory view the field brought itself is neither replaced here nor removed below;
        // only a KeyboardToolbar is taken away when the rules no longer want it.
        if (!current) {
            field.setInputAccessoryView(make<KeyboardToolbar>(sharedOf(&field)));
        }
    } else if (ours) {
        field.setInputAccessoryView(nullptr);
    }
}

void KeyboardManager::attachOutsideTap(UITextField& field)
{
    auto window = field.window();
    if (!window) {
        return;
    }
    // The manager owns the recogniser, so the action captures it weakly to avoid a cycle.
    outsideTap_ = make<UITapGestureRecognizer>([weak = weakOf(this)](UIGestureRecognizer&) {
        if (auto self = weak.lock()) {
            self->outsideTapped();
        }
    });
    outsideTap_->cancelsTouchesInView = false;
    outsideTap_->setDelegate(std::static_pointer_cast<KeyboardManager>(sharedOf(this)));
    window->addGestureRecognizer(outsideTap_);
}

void KeyboardManager::detachOutsideTap()
{
    if (!outsideTap_) {
        return;
    }
    if (auto view = outsideTap_->view()) {
        view->removeGestureRecognizer(outsideTap_);
    }
    outsideTap_.reset();
}

void KeyboardManager::outsideTapped()
{
    // Resigning can lead to didEndEditing, which detaches the recogniser whose action is running
    // now. If the field refuses, the recogniser stays for the next tap.
    if (auto field = editing_.lock()) {
        field->resignFirstResponder();
    }
}

std::optional<bool> KeyboardManager::shouldReceive(UIGestureRecognizer&, const UITouch& touch)
{
    auto view = touch.view();
    if (!view || dynamic_cast<UIControl*>(view.get()) || dynamic_cast<UINavigationBar*>(view.get())) {
        return false;
    }
    const auto& keyboardArea = KeyboardHost::shared().containerView();
    return !(keyboardArea && view->isDescendant(*keyboardArea));
}

void KeyboardManager::restoreLift()
{
    if (auto view = lifted_.lock()) {
        // Puts back only y and takes the rest from the present frame, so a resize made during the
        // lift is kept.
        CGRect frame = view->frame();
        view->setFrame({frame.minX(), liftedFromY_, frame.width(), frame.height()});
    }
    lifted_.reset();
    lift_ = 0;
}

void KeyboardManager::keyboardWillChangeFrame(const Notification& notification)
{
    // Has to come before any measuring: otherwise the field's position would include the old lift,
    // and liftedFromY_ would record an already raised y.
    restoreLift();
    auto field = editing_.lock();
    auto end = notification.userInfo.find(UIKeyboardFrameEndUserInfoKey);
    if (!enable || !field || end == notification.userInfo.end()) {
        return;
    }
    const auto* frame = std::any_cast<CGRect>(&end->second);
    auto window = field->window();
    // A hidden keyboard's frame starts at the screen height, so hiding ends here with the view
    // already back in place.
    if (!frame || !window || frame->minY() >= window->bounds().height() || insidePopup(*field)) {
        return;
    }
    std::shared_ptr<UIView> holder = field;
    // Climbs to the direct subview of the window, so the whole screen moves. A field placed
    // straight in the window has no such holder and is not moved.
    while (holder->superview() && holder->superview() != window) {
        holder = holder->superview();
    }
    if (holder->superview() != window || holder == field) {
        return;
    }
    CGRect inWindow = field->convertRect(field->bounds(), window.get());
    // With the field's bottom at 560, a distance of 10 and the keyboard's top at 506, needed is
    // 64: a holder at y 0 goes to -64 and the field ends at 496.
    CGFloat needed = inWindow.maxY() + keyboardDistanceFromTextField - frame->minY();
    if (needed <= 0) {
        return;
    }
    CGRect original = holder->frame();
    lifted_ = holder;
    liftedFromY_ = original.minY();
    lift_ = needed;
    holder->setFrame({original.minX(), original.minY() - needed, original.width(), original.height()});
}
