#pragma once
// A compact stepper for a decimal amount held as text: minus, a centred field, plus, in a strip
// 98.5 x 18. A tap steps once; holding a button steps every 0.1 s until the press ends, is
// cancelled or fails. Typing goes through the app's number pad, filtered to `priceScale`
// decimals (Common::isValid). Every step result is rounded to `priceScale` places and bounded:
// `normal` clamps it to [min, max]; `innormal` moves a result inside the band [min, max] to max
// (up) or min (down). The owner hears each new value once through valueChangedBlock (the empty
// text once at creation) and asks isLegal() before using the value.
//
//     auto stepper = make<AmountAddOrMinusView>(bindWeak(this, &Screen::amountChanged));
//     stepper->update({.default_ = "1", .max = "100", .min = "1", .step = "0.5", .priceScale = 1});
//
// A stepper made from a bare frame has no buttons, field or pad: its operations do nothing and
// isLegal() is false.
#include "app/base/amount/KeyboardView.hpp"
#include "app/base/view/BaseView.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ActionDisabledField;
class Timer;
class UIButton;
class UIGestureRecognizer;

enum class AmountAddOrMinusViewType { normal, innormal };

// What update() replaces: each member that is set.
struct AmountAddOrMinusUpdate {
    std::optional<std::string> default_ = {};
    std::optional<std::string> max = {};
    std::optional<std::string> min = {};
    std::optional<std::string> step = {};
    std::optional<int> priceScale = {};
};

class AmountAddOrMinusView : public BaseView, public KeyboardViewDelegate {
public:
    using ValueChangedBlock = std::function<void(const std::string&)>;

    explicit AmountAddOrMinusView(ValueChangedBlock valueChangedBlock);
    // A bare view: nothing built.
    explicit AmountAddOrMinusView(CGRect frame) : BaseView(frame) {}
    ~AmountAddOrMinusView() override;

    AmountAddOrMinusViewType type = AmountAddOrMinusViewType::normal;
    ValueChangedBlock valueChangedBlock;

    // The value's field (nullptr on a bare view).
    const std::shared_ptr<ActionDisabledField>& field() const { return field_; }
    const std::shared_ptr<UIButton>& minusButton() const { return minusB_; }
    const std::shared_ptr<UIButton>& addButton() const { return addB_; }

    // Replaces the bounds that are given; the field keeps its text until the next step.
    void update(const AmountAddOrMinusUpdate& values);
    // The field's text is a whole multiple of the step and lies within the bounds (normal) or
    // outside the band (innormal).
    bool isLegal() const;

    // ---- the pad's delegate ----
    // An empty or "0" field takes the default value first (reported).
    bool shouldBeginEditing(KeyboardView& keyboard) override;
    bool keyboard(KeyboardView& keyboard, NSRange range, const std::string& replacement) override;

protected:
    void initialize() override;

private:
    void setupViews();
    void addAction();
    void minusAction();
    void stepBy(bool up);
    void longTapAddAction(UIGestureRecognizer& sender);
    void longTapMinusAction(UIGestureRecognizer& sender);
    void longTap(UIGestureRecognizer& sender, bool up);
    Timer& timer();
    void report(const std::string& value) const;

    bool working_ = false;
    std::shared_ptr<UIButton> minusB_;
    std::shared_ptr<UIButton> addB_;
    std::shared_ptr<ActionDisabledField> field_;
    int priceScale_ = 0;
    std::string step_ = "0.01";
    std::string min_ = "0.01";
    std::string max_ = "10";
    std::string default_ = "0.1";
    bool isLongTapAdd_ = true;
    std::shared_ptr<Timer> timer_;
};
