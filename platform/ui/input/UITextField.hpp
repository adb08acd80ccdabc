#pragma once
// A one-line text field: text or placeholder, optional left and right views, a clear button, and
// editing while it is the first responder (UIResponder.hpp).
//
//     auto field = make<UITextField>(CGRect{16, 100, 343, 44});
//     field->setPlaceholder("Card name");
//     field->setDelegate(sharedOf(this));                        // a UITextFieldDelegate, held weakly
//     field->addAction(UIControlEvents::editingChanged, [weak = weakOf(this)](UIControl&) { ... });
//
// Focus: a tap (touch up inside) calls becomeFirstResponder(). The field takes the focus only
// while enabled and in a window, and only when the delegate's textFieldShouldBeginEditing does
// not answer false: a refusal leaves the focus and the keyboard as they were. A disabled field
// lets the touch through to the view beneath (UIControl). On begin: the cursor goes to the end of
// the text, then textFieldDidBeginEditing, editingDidBegin and
// UITextFieldTextDidBeginEditingNotification, then the keyboard (KeyboardHost.hpp). On end
// (resignFirstResponder, asked by textFieldShouldEndEditing unless forced by endEditing(true)):
// textFieldDidEndEditing, editingDidEnd, UITextFieldTextDidEndEditingNotification.
//
// Edits by the user (typing, paste, delete, the clear button) are proposed to the delegate
// first, one change each: textField(field, range, replacementString) with the range in UTF-16
// units. A false answer leaves the text to the delegate, which may have set it itself. An
// applied change puts the cursor after the replacement and sends editingChanged, then posts
// UITextFieldTextDidChangeNotification. A paste is one change, whatever its length; typing is
// one change per character (a grapheme cluster). Pressing delete on an empty field proposes
// the empty range at 0 and changes nothing.
//
// Code changes nothing silently but through these rules: setText() (and every other setter),
// insertText() and deleteBackward() ask no delegate and send no event; code that wants
// observers to see its write sends valueChanged or editingChanged itself. Toggling
// isSecureTextEntry keeps the text. Subviews may lie outside the field's bounds (not clipped).
//
// Tests drive it with typeForTesting(), pasteForTesting(), deleteBackwardForTesting(),
// selectForTesting() and pressReturnForTesting(): each first focuses the field as a tap would
// (answering false, and doing nothing, when the focus is refused), and enters text as given
// (no auto-capitalisation or correction).
#include "platform/ui/controls/UIControl.hpp"
#include "platform/ui/input/UIKeyInput.hpp"
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/text/NSParagraphStyle.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <memory>
#include <optional>
#include <string>

class UILabel;
class UITextField;

enum class UITextBorderStyle { none, line, bezel, roundedRect };
enum class UITextFieldViewMode { never, whileEditing, unlessEditing, always };
// Input traits: recorded for the keyboard; the simulated keyboard takes any text.
enum class UIKeyboardType {
    default_,
    asciiCapable,
    numbersAndPunctuation,
    URL,
    numberPad,
    phonePad,
    namePhonePad,
    emailAddress,
    decimalPad,
    twitter,
    webSearch,
    asciiCapableNumberPad,
};
enum class UIReturnKeyType { default_, go, google, join, next, route, search, send, yahoo, done, emergencyCall, continue_ };
enum class UITextAutocapitalizationType { none, words, sentences, allCharacters };
enum class UITextAutocorrectionType { default_, no, yes };
enum class UITextSpellCheckingType { default_, no, yes };
// The edit-menu commands a responder may offer (canPerformAction).
enum class UIResponderStandardEditAction { cut, copy, paste, select, selectAll, delete_ };

// Posted on the default centre; the object is the field as an NSObject
// (std::static_pointer_cast<NSObject>(notification.object), then a dynamic cast).
inline constexpr char UITextFieldTextDidBeginEditingNotification[] = "UITextFieldTextDidBeginEditingNotification";
inline constexpr char UITextFieldTextDidChangeNotification[] = "UITextFieldTextDidChangeNotification";
inline constexpr char UITextFieldTextDidEndEditingNotification[] = "UITextFieldTextDidEndEditingNotification";

// Asked and told about editing (held weakly). std::nullopt: does not answer, which allows.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual std::optional<bool> textFieldShouldBeginEditing(UITextField&) { return std::nullopt; }
    virtual void textFieldDidBeginEditing(UITextField&) {}
    virtual std::optional<bool> textFieldShouldEndEditing(UITextField&) { return std::nullopt; }
    virtual void textFieldDidEndEditing(UITextField&) {}
    // textField(_:shouldChangeCharactersIn:replacementString:)
    virtual std::optional<bool> textField(UITextField&, NSRange /*shouldChangeCharactersIn*/,
                                          const std::string& /*replacementString*/)
    {
        return std::nullopt;
    }
    virtual std::optional<bool> textFieldShouldClear(UITextField&) { return std::nullopt; }
    virtual std::optional<bool> textFieldShouldReturn(UITextField&) { return std::nullopt; }
};

class UITextField : public UIControl, public UIKeyInput {
public:
    using UIControl::UIControl;
    ~UITextField() override;

    // Never absent: setting none gives the empty text. Overridable, as the platform's
    // properties are (a subclass may watch writes or keep the placeholder elsewhere).
    virtual std::optional<std::string> text() const { return text_; }
    virtual void setText(const std::optional<std::string>& text);
    // The placeholder shows while the text is empty, in the placeholder grey unless its
    // attributed form gives a colour. Setting one form replaces the other.
    virtual std::optional<std::string> placeholder() const;
    virtual void setPlaceholder(const std::optional<std::string>& placeholder);
    const std::optional<NSAttributedString>& attributedPlaceholder() const { return placeholder_; }
    void setAttributedPlaceholder(const std::optional<NSAttributedString>& placeholder);

    const UIFont& font() const { return font_; } // default: the 17-point system font
    void setFont(const UIFont& font);
    const UIColor& textColor() const { return textColor_; } // default: UIColor::label()
    void setTextColor(const UIColor& color);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    // none (the default) draws nothing; line and bezel a 1-point dark border; roundedRect a
    // white background with a thin grey border, radius 5, and 7 points of inset for the text.
    UITextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(UITextBorderStyle style);

    // Side views, shown by their modes (default never). Setting a view keeps the mode.
    const std::shared_ptr<UIView>& leftView() const { return leftView_; }
    void setLeftView(const std::shared_ptr<UIView>& view);
    UITextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(UITextFieldViewMode mode);
    const std::shared_ptr<UIView>& rightView() const { return rightView_; }
    void setRightView(const std::shared_ptr<UIView>& view);
    UITextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(UITextFieldViewMode mode);
    // The clear button shows, when the mode allows, only while there is text; a tap asks
    // textFieldShouldClear, then empties the text as one user change (editingChanged).
    UITextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(UITextFieldViewMode mode);
    bool clearsOnBeginEditing = false;

    // Input traits (recorded).
    UIKeyboardType keyboardType = UIKeyboardType::default_;
    UIReturnKeyType returnKeyType = UIReturnKeyType::default_;
    UITextAutocapitalizationType autocapitalizationType = UITextAutocapitalizationType::sentences;
    UITextAutocorrectionType autocorrectionType = UITextAutocorrectionType::default_;
    UITextSpellCheckingType spellCheckingType = UITextSpellCheckingType::default_;
    std::string textContentType;
    bool enablesReturnKeyAutomatically = false;
    // Shown as dots, one a character; toggling keeps the text.
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    // What a person reads in the field, as it draws it: the text (dots for a secure entry), else
    // the placeholder. Whatever turns the screen into text (a printout, a journey's message, a
    // log) reads a field here, never text(), so a password never shows where the screen shows dots.
    std::optional<std::string> shownText() const;

    // Shown in place of the keyboard, and above it, while the field has the focus. A change
    // shows at the next focus change, as on the platform (reloadInputViews is not modelled).
    std::shared_ptr<UIView> inputView() const override { return inputView_; }
    void setInputView(const std::shared_ptr<UIView>& view) { inputView_ = view; }
    std::shared_ptr<UIView> inputAccessoryView() const override { return accessoryView_; }
    void setInputAccessoryView(const std::shared_ptr<UIView>& view) { accessoryView_ = view; }

    std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextFieldDelegate>& delegate) { delegate_ = delegate; }

    bool isEditing() const { return editing_; }
    // The selection (or, empty, the cursor) in UTF-16 units; a range set by code is cut to the
    // text and moved to whole characters.
    NSRange selectedRange() const { return selection_; }
    void setSelectedRange(NSRange range);

    // ---- responder ----
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // The edit menu: paste while editing, cut and copy of a selection that is not secure,
    // select and select-all while there is text. An override that says false hides the command
    // (pasteForTesting then pastes nothing).
    virtual bool canPerformAction(UIResponderStandardEditAction action) const;

    // ---- key input (by code: no delegate, no events) ----
    bool hasText() const override { return !text_->empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool selectAll() override; // its whole text, when it has some

    // ---- geometry (in the field's coordinates, for the given bounds) ----
    virtual CGRect borderRect(const CGRect& bounds) const;
    // Where the text is drawn while not editing, and while editing: between the left view and
    // the right view (or clear button) shown at the time, inset for roundedRect.
    virtual CGRect textRect(const CGRect& bounds) const;
    virtual CGRect editingRect(const CGRect& bounds) const;
    virtual CGRect placeholderRect(const CGRect& bounds) const;
    // 19 x 19, 5 points left of the right view (or of the edge), centred vertically.
    virtual CGRect clearButtonRect(const CGRect& bounds) const;
    // Each side view keeps its frame's size, at its edge, centred vertically.
    virtual CGRect leftViewRect(const CGRect& bounds) const;
    virtual CGRect rightViewRect(const CGRect& bounds) const;
    // The text's (else the placeholder's) width plus the side views; the font's line height
    // (plus 2 x 7 for roundedRect).
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;

    // The label that shows the text (dots when secure) or the placeholder, and the cursor.
    const std::shared_ptr<UILabel>& displayLabel() const { return label_; }
    const std::shared_ptr<UIView>& cursorView() const { return cursor_; }

    // ---- a hardware keyboard (the desktop window) ----
    // The user's own edits, each proposed to the delegate as described above; false (and nothing
    // done) while the field is not editing. Typing goes one character at a time ("\n" presses
    // return); a paste is one change; return is described at pressReturnForTesting().
    bool typeFromKeyboard(const std::string& text);
    bool deleteBackwardFromKeyboard();
    bool pressReturnFromKeyboard();
    bool pasteFromKeyboard(const std::string& text);
    // The selected text (empty when the selection is empty or the entry is secure: a password
    // is never copied).
    std::string copyableSelection() const;

    // ---- test hooks ----
    // Typing, one character at a time ("\n" presses return).
    bool typeForTesting(const std::string& text);
    // A paste from the edit menu: one change.
    bool pasteForTesting(const std::string& text);
    // The delete key: the selection, else the character before the cursor.
    bool deleteBackwardForTesting();
    // The user selects a range (a long press and drag of the handles).
    bool selectForTesting(NSRange range);
    // The return key: asks textFieldShouldReturn; unless refused, sends editingDidEndOnExit and,
    // when something is registered for that event, resigns. False when the field is not editing.
    bool pressReturnForTesting();
    // The clear button (a subview while shown): a test taps it with synthetic_touches::tap.
    const std::shared_ptr<UIControl>& clearButtonForTesting() const { return clearButton_; }

protected:
    void initialize() override;
    // A tap that ends inside focuses the field.
    void endTracking(CGPoint location) override;

private:
    // Posts on the default centre with the field, as its NSObject, for the object.
    void post(const char* name);
    bool ensureEditing();
    // A change proposed by the user: through the delegate, then applied and reported.
    bool userEdit(NSRange range, const std::string& replacement);
    void applyEdit(NSRange range, const std::string& replacement);
    NSRange clamp(NSRange range) const;
    NSRange characterBeforeCursor() const;
    void clearTapped();
    void placeSideView(const std::shared_ptr<UIView>& view, bool shown, const CGRect& frame);
    bool showsSideView(const std::shared_ptr<UIView>& view, UITextFieldViewMode mode) const;
    bool showsClearButton() const;
    void refresh();

    std::optional<std::string> text_ = std::string();
    std::optional<NSAttributedString> placeholder_;
    UIFont font_ = UIFont::systemFont(17);
    UIColor textColor_ = UIColor::label();
    NSTextAlignment alignment_ = NSTextAlignment::natural;
    UITextBorderStyle borderStyle_ = UITextBorderStyle::none;
    std::shared_ptr<UIView> leftView_;
    std::shared_ptr<UIView> rightView_;
    UITextFieldViewMode leftViewMode_ = UITextFieldViewMode::never;
    UITextFieldViewMode rightViewMode_ = UITextFieldViewMode::never;
    UITextFieldViewMode clearButtonMode_ = UITextFieldViewMode::never;
    bool secure_ = false;
    std::shared_ptr<UIView> inputView_;
    std::shared_ptr<UIView> accessoryView_;
    std::weak_ptr<UITextFieldDelegate> delegate_;
    bool editing_ = false;
    NSRange selection_;
    std::shared_ptr<UILabel> label_;
    std::shared_ptr<UIView> cursor_;
    std::shared_ptr<UIControl> clearButton_;
};
