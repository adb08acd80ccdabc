#pragma once
// The app's own number pad, used as a text field's input view: nine digits in a 3 x 3 block on
// the left, and "0", a dismiss key, "." and a delete key in a 2 x 2 block on the right. It edits
// its field itself (at the field's cursor, then sends editingChanged) after asking its delegate.
//
//     pad_ = make<KeyboardView>(sharedOf(this), field_);   // this: a KeyboardViewDelegate
//     field_->setInputView(pad_);
//
// The delegate is offered the range the key will really change, in UTF-16 units: a value key
// replaces the selection (the cursor, length 0, when nothing is selected); the delete key the
// selection, else the one character before the cursor. The delete key asks nothing and does
// nothing when there is nothing before the cursor. With the field gone, the ranges are (0, 0)
// and (0, 1). A closure set on the pad replaces the field edit entirely (no editingChanged).
// The pad holds its field and its delegate weakly: its owners keep it through the field.
#include "app/base/amount/KeyboardNumberType.hpp"
#include "app/base/view/BaseView.hpp"
#include "platform/foundation/TextRange.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

class KeyboardView;
class UIButton;
class UITextField;

// Vetoes the pad's edits; both answers allow by default.
class KeyboardViewDelegate {
public:
    virtual ~KeyboardViewDelegate() = default;
    // Asked first by the value and delete keys: may the key act at all. The delegate may
    // rewrite the field here; the range is read afterwards.
    virtual bool shouldBeginEditing(KeyboardView& /*keyboard*/) { return true; }
    // May `range` of the field's text be replaced by `replacement` ("" for a deletion).
    virtual bool keyboard(KeyboardView& /*keyboard*/, NSRange /*shouldChangeCharactersIn*/,
                          const std::string& /*replacement*/)
    {
        return true;
    }
};

class KeyboardView : public BaseView {
public:
    // The working pad: screenWidth wide, 130 high plus the bottom safe-area allowance.
    KeyboardView(const std::shared_ptr<KeyboardViewDelegate>& delegate, const std::shared_ptr<UITextField>& inputResponder);
    // A bare view: no keys.
    explicit KeyboardView(CGRect frame) : BaseView(frame) {}

    std::weak_ptr<KeyboardViewDelegate> delegate;
    std::weak_ptr<UITextField> inputResponder;
    // Each, when set, replaces the pad's own action for its keys.
    std::function<void()> dismissBlock;
    std::function<void(const std::string&)> valueChangedBlock;
    std::function<void()> deleteBlock;

    // The button of a key (nullptr on a bare view).
    std::shared_ptr<UIButton> button(KeyboardNumberType key) const;

protected:
    void initialize() override;

private:
    void setupViews();
    void setupLeftView();
    void setupRightView();
    std::shared_ptr<UIButton> makeKey(KeyboardNumberType key, CGRect frame);
    void handleAction(KeyboardNumberType key);
    void handleDeleteAction();
    void handleDismissAction();
    void handleValueAction(const std::string& value);

    bool working_ = false;
    std::map<KeyboardNumberType, std::shared_ptr<UIButton>> keys_;
};
