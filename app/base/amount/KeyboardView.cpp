/*
 * Lays out the pad's thirteen keys and turns each press into an edit of the linked field. Every
 * button leads to handleAction(), which sends the key to the value, delete or dismiss handler. The
 * value and delete handlers first let the delegate prepare the field, then read the range, ask
 * about that exact change, and only then edit. A closure set by the owner takes over at the last
 * step, after the delegate has agreed; dismissing asks no one.
 */
#include "app/base/amount/KeyboardView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIColorImage.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <array>
#include <optional>

namespace {

constexpr CGFloat gap = 5;
// The blocks' height: the pad's 130 less the two outer margins.
constexpr CGFloat blockHeight = 120;

// The text's one character that ends at `location` (UTF-16 units), as a range; empty at 0.
NSRange characterBefore(const std::string& text, std::size_t location)
{
    // `end` is where the current character starts, counted in UTF-16 units. For "a" followed by an
    // emoji of two units, location 3 gives {1, 2}, so the emoji goes as a whole.
    std::size_t end = 0;
    for (const auto& character : text_services::characters(text)) {
        const std::size_t next = end + text_services::utf16Length(character);
        if (next >= location) {
            // A location inside a character, such as 2 in that text, matches no character end and
            // gives an empty range instead of splitting it.
            return next == location ? NSRange{end, next - end} : NSRange{location, 0};
        }
        end = next;
    }
    return {location, 0};
}

} // namespace

KeyboardView::KeyboardView(const std::shared_ptr<KeyboardViewDelegate>& delegate,
                           const std::shared_ptr<UITextField>& inputResponder)
    : BaseView(CGRect{0, 0, screenWidth(), Common::safeAreaBottomAdapter(130)}),
      delegate(delegate),
      inputResponder(inputResponder),
      working_(true)
{
}

void KeyboardView::initialize()
{
    BaseView::initialize();
    if (working_) {
        setupViews();
    }
}

std::shared_ptr<UIButton> KeyboardView::button(KeyboardNumberType key) const
{
    auto found = keys_.find(key);
    // A lookup with find() leaves the map unchanged when the key has no button.
    return found == keys_.end() ? nullptr : found->second;
}

void KeyboardView::setupViews()
{
    setBackgroundColor(Color::disable());
    setupLeftView();
    setupRightView();
}

void KeyboardView::setupLeftView()
{
    // The width is read once, when the keys are built, and the key frames are fixed from it.
    const CGFloat width = frame().size.width;
    const CGFloat leftWidth = (width - 2 * gap) - 0.3 * width;
    // Three gaps are taken for three keys, and the third one separates the two blocks, whose
    // containers touch. At width 375 the left block is 252.5 wide and starts at 5, so it ends at
    // 257.5, where the right block begins.
    const CGFloat keyWidth = (leftWidth - 3 * gap) / 3;
    auto container = chain<UIView>().asChildOf(*this);
    container->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(gap);
        make.top().equalToSuperview().offset(gap);
        // The pad's height includes the same safe-area allowance, so the two cancel out and the
        // container stays 120 high.
        make.bottom().equalToSuperview().offset(-Common::safeAreaBottomAdapter(gap));
        make.width().equalTo(leftWidth);
    });
    constexpr std::array digits{KeyboardNumberType::one,  KeyboardNumberType::two,   KeyboardNumberType::three,
                                KeyboardNumberType::four, KeyboardNumberType::five,  KeyboardNumberType::six,
                                KeyboardNumberType::seven, KeyboardNumberType::eight, KeyboardNumberType::nine};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const CGFloat column = static_cast<CGFloat>(i % 3);
        const CGFloat row = static_cast<CGFloat>(i / 3);
        // Rows repeat every (120 + 5) / 3 = 41.67 points, which is a key of 36.67 plus a gap, so
        // the third row ends exactly at 120.
        container->addSubview(makeKey(digits[i], {column * (gap + keyWidth), row * (blockHeight + gap) / 3, keyWidth,
                                                  (blockHeight - 2 * gap) / 3}));
    }
}

void KeyboardView::setupRightView()
{
    const CGFloat rightWidth = 0.3 * frame().size.width;
    const CGFloat keyWidth = (rightWidth - gap) / 2;
    auto container = make<UIView>();
    appendSubviews(*this, {container});
    container->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-gap);
        make.top().equalToSuperview().offset(gap);
        make.bottom().equalToSuperview().offset(-Common::safeAreaBottomAdapter(gap));
        make.width().equalTo(rightWidth);
    });
    // The order fills the rows from the left: "0" and dismiss above, "." and delete below.
    constexpr std::array keys{KeyboardNumberType::zero, KeyboardNumberType::board, KeyboardNumberType::dot,
                              KeyboardNumberType::delete_};
    for (std::size_t m = 0; m < keys.size(); ++m) {
        const CGFloat column = static_cast<CGFloat>(m % 2);
        const CGFloat row = static_cast<CGFloat>(m / 2);
        // Two rows here fill the same 120 points: 57.5 for a key, 5 for the gap, 57.5 again.
        container->addSubview(makeKey(keys[m], {column * (gap + keyWidth), row * (blockHeight + gap) / 2, keyWidth,
                                                (blockHeight - gap) / 2}));
    }
}

std::shared_ptr<UIButton> KeyboardView::makeKey(KeyboardNumberType key, CGRect frame)
{
    // The pad keeps its buttons in keys_, so the action holds the pad weakly to avoid a cycle.
    std::shared_ptr<UIButton> button = chain<UIButton>(frame)
                                           .font(UIFontExt::roboto_bold(18))
                                           .normalTitleColor(Color::text())
                                           .cornerRadius(5)
                                           .bgImage(asImage(Color::background()))
                                           .action([weak = weakOf(this), key](UIControl&) {
                                               if (auto self = weak.lock()) {
                                                   self->handleAction(key);
                                               }
                                           });
    handle(key, *button);
    keys_[key] = button;
    return button;
}

void KeyboardView::handleAction(KeyboardNumberType key)
{
    switch (key) {
    case KeyboardNumberType::delete_:
        handleDeleteAction();
        break;
    case KeyboardNumberType::board:
        handleDismissAction();
        break;
    default:
        handleValueAction(std::string(rawValue(key)));
        break;
    }
}

void KeyboardView::handleValueAction(const std::string& value)
{
    // Holds the pad until the handler returns, since the delegate or a closure may drop the last
    // other reference to it.
    auto self = sharedOf(this);
    auto asked = delegate.lock();
    if (asked && !asked->shouldBeginEditing(*this)) {
        return;
    }
    auto field = inputResponder.lock();
    // Must come after shouldBeginEditing(): if the delegate fills an empty field there, a range
    // read earlier would no longer fit the text.
    const NSRange range = field ? field->selectedRange() : NSRange{0, 0};
    if (asked && !asked->keyboard(*this, range, value)) {
        return;
    }
    if (valueChangedBlock) {
        valueChangedBlock(value);
        return;
    }
    if (field) {
        field->insertText(value);
        field->sendActions(UIControlEvents::editingChanged);
    }
}

void KeyboardView::handleDeleteAction()
{
    auto self = sharedOf(this);
    // The range before the cursor that the delete key takes away; nullopt: nothing to delete.
    auto deletion = [this]() -> std::optional<NSRange> {
        auto field = inputResponder.lock();
        if (!field) {
            // With the field gone, a non-empty range lets the delegate and deleteBlock still be
            // reached.
            return NSRange{0, 1};
        }
        // In "12.5" with the cursor at the end this gives {3, 1}; with "2." selected it gives {1,
        // 2}.
        const NSRange selected = field->selectedRange();
        const NSRange range =
            selected.length > 0 ? selected : characterBefore(field->text().value_or(""), selected.location);
        return range.length > 0 ? std::optional(range) : std::nullopt;
    };
    // Checked before the delegate is asked, so pressing delete in an empty field does not make a
    // delegate such as AmountAddOrMinusView fill in its default.
    if (!deletion()) {
        return;
    }
    auto asked = delegate.lock();
    if (asked && !asked->shouldBeginEditing(*this)) {
        return;
    }
    const auto range = deletion(); // read again: the delegate may have rewritten the field
    if (!range || (asked && !asked->keyboard(*this, *range, ""))) {
        return;
    }
    if (deleteBlock) {
        deleteBlock();
        return;
    }
    if (auto field = inputResponder.lock(); field && field->hasText()) {
        field->deleteBackward();
        field->sendActions(UIControlEvents::editingChanged);
    }
}

void KeyboardView::handleDismissAction()
{
    // The closure replaces resigning the field, so an owner that sets it must close the pad
    // itself.
    if (dismissBlock) {
        dismissBlock();
    } else if (auto field = inputResponder.lock()) {
        field->resignFirstResponder();
    }
}
