#pragma once
// A control: a view that turns touches into control events (touch down, touch up inside,
// value changed...) and sends each event to the actions registered for it.
//
//     auto token = button->addAction(UIControlEvents::touchUpInside, bindWeak(this, &Screen::submit));
//     button->addTarget(sharedOf(this), &Screen::submit, UIControlEvents::touchUpInside);
//
// Only touches and sendActions() send events: programmatic writes (setSelected, setEnabled,
// a switch's setOn, a page control's setCurrentPage) send none.
//
// Tracking: a touch that begins on the control highlights it and sends touchDown. While it
// moves, the touch counts as inside as long as it stays within the bounds grown by
// trackingSlop (70 pt) on every side; the highlight follows, and each move sends
// touchDragInside or touchDragOutside (with touchDragEnter or touchDragExit when it crossed).
// It ends with touchUpInside and primaryActionTriggered (inside) or touchUpOutside; a
// cancelled touch sends touchCancel. The
// highlight is off when the touch is over. One touch is tracked at a time: other fingers on the
// control are ignored until it ends. A disabled control takes no touches: hitTest()
// answers nullptr for it and its subviews, so a tap falls through to the view beneath.
#include "platform/foundation/OptionSet.hpp"
#include "platform/ui/core/UIView.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The state of a control, a bit set; `normal` is the empty set.
enum class UIControlState : std::uint32_t {
    normal = 0,
    highlighted = 1 << 0,
    disabled = 1 << 1,
    selected = 1 << 2,
    focused = 1 << 3,
};
template <> struct EnableBitOps<UIControlState> : std::true_type {};

// Control events, a bit set with the platform's bit values.
enum class UIControlEvents : std::uint32_t {
    none = 0,
    touchDown = 1u << 0,
    touchDownRepeat = 1u << 1,
    touchDragInside = 1u << 2,
    touchDragOutside = 1u << 3,
    touchDragEnter = 1u << 4,
    touchDragExit = 1u << 5,
    touchUpInside = 1u << 6,
    touchUpOutside = 1u << 7,
    touchCancel = 1u << 8,
    valueChanged = 1u << 12,
    primaryActionTriggered = 1u << 13,
    editingDidBegin = 1u << 16,
    editingChanged = 1u << 17,
    editingDidEnd = 1u << 18,
    editingDidEndOnExit = 1u << 19,
    allTouchEvents = 0x00000FFFu,
    allEditingEvents = 0x000F0000u,
    allEvents = 0xFFFFFFFFu,
};
template <> struct EnableBitOps<UIControlEvents> : std::true_type {};

enum class UIControlContentHorizontalAlignment { center, left, right, fill, leading, trailing };
enum class UIControlContentVerticalAlignment { center, top, bottom, fill };

class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl&)>;
    // Names one registration made by addAction() or addTarget(); 0 is never a token.
    using ActionToken = std::uint64_t;

    // How far outside its bounds a tracked touch still counts as inside, in points.
    static constexpr CGFloat trackingSlop = 70;

    using UIView::UIView;

    // State. Writing it sends no event.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // Written by touch tracking; a subclass may ignore writes.
    virtual bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    UIControlState state() const;

    // Where content (a button's image and title) sits in the control.
    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment);
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment);

    // Actions run in the order they were registered; one registered for several of the events
    // sent together runs once. An action may add or remove actions, or drop the control.
    ActionToken addAction(UIControlEvents events, Action action);
    // The target is held weakly; once it is gone its registration does nothing and is dropped.
    template <class T>
    ActionToken addTarget(const std::shared_ptr<T>& target, void (T::*action)(), UIControlEvents events)
    {
        std::weak_ptr<T> weak = target;
        return addRegistration(events, target, [weak, action](UIControl&) {
            if (auto strong = weak.lock()) {
                ((*strong).*action)();
            }
        });
    }
    // `Sender` is UIControl or a subclass; a sender of another class does not call the member.
    template <class T, class Sender>
    ActionToken addTarget(const std::shared_ptr<T>& target, void (T::*action)(Sender&), UIControlEvents events)
    {
        std::weak_ptr<T> weak = target;
        return addRegistration(events, target, [weak, action](UIControl& sender) {
            auto strong = weak.lock();
            auto* typed = dynamic_cast<Sender*>(&sender);
            if (strong && typed) {
                ((*strong).*action)(*typed);
            }
        });
    }
    void removeAction(ActionToken token);
    // Takes the events from every registration (those left with none are dropped).
    void removeActions(UIControlEvents events);
    // The same for the registrations of one target (nullptr: of every registration).
    void removeTarget(const std::shared_ptr<NSObject>& target, UIControlEvents events);
    // The control's one handler slot (the app's `addAction(controlEvents:handle:)`): a later
    // handler replaces the earlier one and goes last in the order; an empty one clears the slot.
    void setActionHandler(UIControlEvents events, Action handler);
    // The union of the events anything is registered for.
    UIControlEvents allControlEvents() const;

    // Runs the actions registered for any of these events, now.
    void sendActions(UIControlEvents events);

    // Touch tracking.
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    void touchesBegan(const UITouches& touches, const UIEvent* event) override;
    void touchesMoved(const UITouches& touches, const UIEvent* event) override;
    void touchesEnded(const UITouches& touches, const UIEvent* event) override;
    void touchesCancelled(const UITouches& touches, const UIEvent* event) override;

    // A disabled control (with its subviews) is not hit.
    std::shared_ptr<UIView> hitTest(CGPoint point, const UIEvent* event) override;
    // A single tap on a control belongs to the control: an ancestor's one-finger, one-tap
    // recogniser does not begin for it.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

protected:
    // Tracking hooks of subclasses, with the touch's location in the control's coordinates.
    // beginTracking answers whether to follow the touch's moves (continueTracking: whether to
    // go on following). endTracking runs before the touch-up events are sent (isTouchInside()
    // tells where it ended); cancelTracking before touchCancel.
    virtual bool beginTracking(CGPoint location);
    virtual bool continueTracking(CGPoint location);
    virtual void endTracking(CGPoint location);
    virtual void cancelTracking();

    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange() {}

    // Whether a tracked touch at this point counts as inside (bounds grown by trackingSlop).
    bool isTrackingInside(CGPoint location) const;

private:
    struct Registration {
        ActionToken token = 0;
        UIControlEvents events = UIControlEvents::none;
        bool hasTarget = false;
        std::weak_ptr<NSObject> target;
        Action action;
    };

    ActionToken addRegistration(UIControlEvents events, const std::shared_ptr<NSObject>& target, Action action);
    void pruneRegistrations();
    void trackBegan(CGPoint location);
    void trackMoved(CGPoint location);
    void trackEnded(CGPoint location);
    void trackCancelled();
    // The tracked touch among these, or nullptr (another finger).
    std::shared_ptr<UITouch> trackedAmong(const UITouches& touches) const;

    std::vector<std::shared_ptr<Registration>> registrations_;
    ActionToken nextToken_ = 1;
    ActionToken handlerToken_ = 0;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    std::weak_ptr<UITouch> trackedTouch_;
    // A touch that began while disabled goes up the responder chain, all its phases.
    bool forwardsTouches_ = false;
    bool followsMoves_ = false;
    bool touchInside_ = false;
    UIControlContentHorizontalAlignment horizontalAlignment_ = UIControlContentHorizontalAlignment::center;
    UIControlContentVerticalAlignment verticalAlignment_ = UIControlContentVerticalAlignment::center;
};
