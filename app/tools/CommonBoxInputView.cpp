/*
 * Builds the code-entry row: the gap is worked out from the screen width and the frame from the
 * gap, then colours, font and input kind are assigned before the view is told to prepare itself
 * and start editing.
 */
#include "app/tools/CommonBoxInputView.hpp"

#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/components/CodeBoxView.hpp"

namespace {

constexpr CGFloat singleWidth = 56;
constexpr CGFloat singleHeight = 56;
constexpr CGFloat codeLength = 6;

CodeBoxAppearance boxAppearance()
{
    CodeBoxAppearance appearance;
    appearance.backgroundEmpty = Color::background();
    appearance.backgroundFilled = Color::lightBackground();
    appearance.backgroundCursor = Color::background();
    appearance.textColor = Color::text();
    appearance.font = UIFontExt::roboto(20);
    appearance.cornerRadius = 6;
    appearance.cursorColor = Color::systemBlue();
    appearance.borderEmpty = Color::border();
    appearance.borderFilled = UIColor::clear();
    appearance.borderCursor = Color::systemBlue();
    return appearance;
}

} // namespace

namespace Common {

std::shared_ptr<CodeBoxView> boxInputView()
{
    // Six boxes and seven equal gaps, five between the boxes and two outside, fill the screen
    // width. At 375 points the gap is (375 - 336) / 7 = 5.57 and the row is 336 + 5 x 5.57 = 363.9
    // wide.
    CGFloat gap = (screenWidth() - singleWidth * codeLength) / (codeLength + 1);
    auto view = make<CodeBoxView>(static_cast<int>(codeLength));
    view->setFrame({0, 0, singleWidth * codeLength + gap * (codeLength - 1), singleHeight});
    view->keyboardType = CodeBoxView::KeyboardType::numberPad;
    view->inputType = CodeBoxInputType::number;
    view->boxSize = CGSize{singleWidth, singleHeight}; // the row's item size
    view->appearance = boxAppearance();
    view->prepareView();
    view->prepareViewAndBeginEditing();
    return view;
}

} // namespace Common
