#pragma once
// A row of boxes for a verification code, one character in each box.
//
//     auto box = make<CodeBoxView>(6);
//     box->setFrame({0, 0, 364, 56});
//     box->keyboardType = CodeBoxView::KeyboardType::numberPad;
//     box->boxSize = CGSize{56, 56};
//     box->appearance.backgroundFilled = UIColor::fromRGB(0xF5F5F7);
//     box->textDidChangeBlock = [weak = weakOf(this)](const std::string& text, bool isFinished) {...};
//     box->prepareViewAndBeginEditing();
//
// Geometry: codeLength boxes of boxSize (none: squares as high as the view), the first at the
// left edge, the last at the right edge, the gap between neighbours (width - n × box) / (n - 1):
// a view narrower than its boxes makes the gap negative and the boxes overlap, as given.
//
// Input: the key-input entry points insertText() and deleteBackward() are what a keyboard (or a
// paste, which is one insertText of the pasted text) calls. insertText keeps only the
// characters the input type admits (`number`: the ASCII digits; `normal`: any character but
// white space and controls) and as many as there are empty boxes; deleteBackward removes the
// last character. Every change of the text by key input runs textDidChangeBlock(text,
// isFinished) once, isFinished being true when every box is filled; input that changes
// nothing (a letter in a number box, a key on a full row, a delete on an empty one) reports
// nothing. clearAll() from code reports nothing either, like any programmatic write.
//
// Editing: a tap on the row, beginEditing() or prepareViewAndBeginEditing() starts editing;
// endEditing() stops it. While editing, the box that takes the next character (the first
// empty one) is the cursor box and shows the cursor; a full row has none.
//
// Boxes take the appearance of their state (empty, filled, cursor) at every change; read it
// with boxState(i) and the box views.
#include "platform/ui/core/UIColor.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UILabel;

// The look of every box, per state.
struct CodeBoxAppearance {
    UIColor backgroundEmpty = UIColor::white();
    UIColor backgroundFilled = UIColor::white();
    UIColor backgroundCursor = UIColor::white();
    UIColor borderEmpty = UIColor::fromRGB(0xC7C7CC);
    UIColor borderFilled = UIColor::fromRGB(0xC7C7CC);
    UIColor borderCursor = UIColor::systemBlue();
    CGFloat borderWidth = 1;
    CGFloat cornerRadius = 4;
    UIColor textColor = UIColor::black();
    UIFont font = UIFont::systemFont(20);
    UIColor cursorColor = UIColor::systemBlue();
    CGFloat cursorWidth = 2;
    // The cursor's height as a share of the box's height.
    CGFloat cursorHeightRatio = 0.5;
};

// Which characters the boxes admit; 0 is digits only.
enum class CodeBoxInputType { number = 0, normal = 1 };

enum class CodeBoxState { empty, filled, cursor };

class CodeBoxView : public UIView {
public:
    // The keyboard the row asks for (recorded for the keyboard host).
    enum class KeyboardType { default_, numberPad };

    explicit CodeBoxView(int codeLength, CGRect frame = {});

    int codeLength() const { return codeLength_; }

    KeyboardType keyboardType = KeyboardType::default_;
    CodeBoxInputType inputType = CodeBoxInputType::number;
    std::optional<CGSize> boxSize;
    CodeBoxAppearance appearance;
    std::function<void(const std::string& text, bool isFinished)> textDidChangeBlock;

    // Builds the boxes from the settings above (again on a second call, keeping the text).
    void prepareView();
    // The same, then begins editing at once.
    void prepareViewAndBeginEditing();

    // The typed text, none while it is empty.
    std::optional<std::string> textValue() const;
    bool isFinished() const;
    // Empties the row without a report.
    void clearAll();

    // ---- key input ----
    bool hasText() const { return !characters_.empty(); }
    void insertText(const std::string& text);
    void deleteBackward();

    // ---- editing ----
    bool isEditing() const { return editing_; }
    void beginEditing();
    void endEditing();

    // ---- what the row shows ----
    const std::vector<std::shared_ptr<UIView>>& boxViews() const { return boxes_; }
    CodeBoxState boxState(int index) const;
    // The character box `index` shows ("" when empty).
    std::string boxText(int index) const;
    // The box with the cursor, none when no box has it.
    std::optional<int> cursorIndex() const;
    const std::shared_ptr<UIView>& cursorView() const { return cursor_; }

    void layoutSubviews() override;
    // A tap on the row begins editing.
    void touchesEnded(const UITouches& touches, const UIEvent* event) override;

protected:
    void initialize() override;

private:
    bool admits(const std::string& character) const;
    void change(); // after key input changed the text
    void refresh();

    int codeLength_;
    std::vector<std::string> characters_;
    bool editing_ = false;
    std::vector<std::shared_ptr<UIView>> boxes_;
    std::vector<std::shared_ptr<UILabel>> labels_;
    std::shared_ptr<UIView> cursor_;
};
