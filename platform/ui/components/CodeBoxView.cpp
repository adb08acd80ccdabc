/*
 * Shows a code of fixed length as a row of boxes, one character in each. characters_ and editing_
 * are the state; box looks, texts and the cursor's place are worked out from them in refresh, and
 * layoutSubviews sets the frames. insertText and deleteBackward end in change, which refreshes and
 * then calls textDidChangeBlock, while clearAll refreshes without calling it. prepareView builds
 * the boxes and comes before editing, as the cursor is placed inside one of them.
 */
#include "platform/ui/components/CodeBoxView.hpp"

#include "platform/foundation/TextServices.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"

#include <algorithm>

// A negative length becomes 0; such a row has no boxes and isFinished is true at once.
CodeBoxView::CodeBoxView(int codeLength, CGRect frame) : UIView(frame), codeLength_(std::max(codeLength, 0)) {}

void CodeBoxView::initialize()
{
    UIView::initialize();
    cursor_ = make<UIView>();
    cursor_->setUserInteractionEnabled(false);
}

// Typed characters survive a rebuild and reappear in the new boxes. boxes_ and labels_ are cleared
// and filled together because refresh and layoutSubviews use one index for both.
void CodeBoxView::prepareView()
{
    for (const auto& box : boxes_) {
        box->removeFromSuperview();
    }
    boxes_.clear();
    labels_.clear();
    for (int i = 0; i < codeLength_; ++i) {
        auto box = make<UIView>();
        auto label = make<UILabel>();
        label->setTextAlignment(NSTextAlignment::center);
        box->addSubview(label);
        addSubview(box);
        boxes_.push_back(box);
        labels_.push_back(label);
    }
    setNeedsLayout();
    refresh();
}

void CodeBoxView::prepareViewAndBeginEditing()
{
    prepareView();
    beginEditing();
}

std::optional<std::string> CodeBoxView::textValue() const
{
    if (characters_.empty()) {
        return std::nullopt;
    }
    std::string text;
    for (const auto& character : characters_) {
        text += character;
    }
    return text;
}

bool CodeBoxView::isFinished() const
{
    return static_cast<int>(characters_.size()) == codeLength_;
}

void CodeBoxView::clearAll()
{
    characters_.clear();
    refresh();
}

// ---- key input ----

bool CodeBoxView::admits(const std::string& character) const
{
    // Digits are ASCII only. For other input, the first byte rules out space, control characters
    // and DEL, and the trim comparison catches whitespace of several bytes. The character must not
    // be empty, which insertText checks first.
    if (inputType == CodeBoxInputType::number) {
        return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
    }
    unsigned char first = static_cast<unsigned char>(character.front());
    return first > 0x20 && first != 0x7F &&
           trimmingCharacters(character, CharacterSet::whitespacesAndNewlines()).size() == character.size();
}

// With number input, length 4 and "12" entered, inserting "a345" skips a, takes 3 and 4, drops 5
// and makes a single change call for the finished 1234.
void CodeBoxView::insertText(const std::string& text)
{
    bool changed = false;
    for (const auto& character : text_services::characters(text)) {
        if (static_cast<int>(characters_.size()) >= codeLength_) {
            break;
        }
        if (!character.empty() && admits(character)) {
            characters_.push_back(character);
            changed = true;
        }
    }
    if (changed) {
        change();
    }
}

void CodeBoxView::deleteBackward()
{
    if (characters_.empty()) {
        return;
    }
    characters_.pop_back();
    change();
}

void CodeBoxView::change()
{
    refresh();
    if (textDidChangeBlock) {
        auto keep = sharedOf(this); // the block may drop the row
        // The copy keeps the block alive while it runs, even if it sets textDidChangeBlock anew.
        auto block = textDidChangeBlock;
        block(textValue().value_or(""), isFinished());
    }
}

// ---- editing ----

void CodeBoxView::beginEditing()
{
    editing_ = true;
    refresh();
}

void CodeBoxView::endEditing()
{
    editing_ = false;
    refresh();
}

void CodeBoxView::touchesEnded(const UITouches& touches, const UIEvent* event)
{
    UIView::touchesEnded(touches, event);
    beginEditing();
}

// ---- what the row shows ----

std::optional<int> CodeBoxView::cursorIndex() const
{
    int next = static_cast<int>(characters_.size());
    if (!editing_ || next >= codeLength_) {
        return std::nullopt;
    }
    return next;
}

// With length 4 and two characters while editing, boxes 0 and 1 are filled, 2 has the cursor and 3
// is empty. Without a cursor, cursorIndex() is nullopt and equals no index.
CodeBoxState CodeBoxView::boxState(int index) const
{
    if (index < static_cast<int>(characters_.size())) {
        return CodeBoxState::filled;
    }
    return cursorIndex() == index ? CodeBoxState::cursor : CodeBoxState::empty;
}

std::string CodeBoxView::boxText(int index) const
{
    return index >= 0 && index < static_cast<int>(characters_.size()) ? characters_[static_cast<std::size_t>(index)]
                                                                        : std::string();
}

void CodeBoxView::refresh()
{
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        auto& box = *boxes_[i];
        CodeBoxState state = boxState(static_cast<int>(i));
        const auto& look = appearance;
        box.setBackgroundColor(state == CodeBoxState::filled   ? look.backgroundFilled
                               : state == CodeBoxState::cursor ? look.backgroundCursor
                                                               : look.backgroundEmpty);
        box.layer()->borderColor = state == CodeBoxState::filled   ? look.borderFilled
                                   : state == CodeBoxState::cursor ? look.borderCursor
                                                                   : look.borderEmpty;
        box.layer()->borderWidth = look.borderWidth;
        box.layer()->cornerRadius = look.cornerRadius;
        auto& label = *labels_[i];
        label.setFont(look.font);
        label.setTextColor(look.textColor);
        label.setText(boxText(static_cast<int>(i)));
    }
    cursor_->setBackgroundColor(appearance.cursorColor);
    auto at = cursorIndex();
    if (at) {
        // Adding the cursor to a box also takes it out of the one it was in.
        boxes_[static_cast<std::size_t>(*at)]->addSubview(cursor_);
    } else {
        cursor_->removeFromSuperview();
    }
    setNeedsLayout();
}

void CodeBoxView::layoutSubviews()
{
    UIView::layoutSubviews();
    CGRect b = bounds();
    CGSize box = boxSize.value_or(CGSize{b.height(), b.height()});
    int n = static_cast<int>(boxes_.size());
    // The boxes span the full width: 300 by 48 with four square boxes leaves (300 - 192) / 3 = 36
    // between them, so they start at 0, 84, 168 and 252. A single box avoids the division and
    // stands at the left.
    CGFloat gap = n > 1 ? (b.width() - n * box.width) / (n - 1) : 0;
    for (int i = 0; i < n; ++i) {
        auto& view = *boxes_[static_cast<std::size_t>(i)];
        view.setFrame({i * (box.width + gap), (b.height() - box.height) / 2, box.width, box.height});
        labels_[static_cast<std::size_t>(i)]->setFrame({0, 0, box.width, box.height});
    }
    CGFloat cursorHeight = box.height * appearance.cursorHeightRatio;
    // The frame is in the coordinates of a box, so it fits whichever box holds the cursor.
    cursor_->setFrame({(box.width - appearance.cursorWidth) / 2, (box.height - cursorHeight) / 2, appearance.cursorWidth,
                       cursorHeight});
}
