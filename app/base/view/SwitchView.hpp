#pragma once
// The app's own two-state switch: one button that never shows a pressed look, whose selected
// flag is the state. A tap plays a medium haptic, flips the state and reports the new state to
// valueChangedBlock; setting isOn from code is silent. The switch draws no artwork for either
// state (read the state from isOn).
//
//     auto onOff = make<SwitchView>();                      // 23 × 14, off
//     onOff->valueChangedBlock = [weak = weakOf(this)](bool on) { ... };
//     onOff->setIsOn(model.on);                              // no haptic, no report
//
// Only the plain creation builds the button; one made with a frame has none: isOn reads false
// and ignores writes. The button keeps its 23 × 14 frame at the top-left corner whatever size
// the switch later takes.
#include "app/base/view/BaseView.hpp"
#include "platform/ui/controls/UIButton.hpp"

#include <functional>
#include <memory>

// A button that never enters the highlighted state: reads false, writes are ignored.
class DisableHighlightedButton : public UIButton {
public:
    using UIButton::UIButton;

    bool isHighlighted() const override { return false; }
    void setHighlighted(bool) override {}
};

class SwitchView : public BaseView {
public:
    // 23 × 14 at the origin, with its button.
    SwitchView() : BaseView(CGRect{0, 0, 23, 14}), buildsButton_(true) {}
    // Without a button.
    explicit SwitchView(const CGRect& frame) : BaseView(frame) {}

    // Called after every tap with the new state.
    std::function<void(bool)> valueChangedBlock;

    bool isOn() const;
    // Silent: no haptic, no report.
    void setIsOn(bool on);

    // Chainable style call; applies nothing.
    SwitchView& orangeStyle() { return *this; }

protected:
    void initialize() override;

private:
    void setupViews();

    std::shared_ptr<DisableHighlightedButton> button_;
    bool buildsButton_ = false;
};
