/*
 * Installs layout constraints and one reactive binding on views that belong to the caller, and
 * keeps no state of its own. The constraints refer to the superview, so the title and both fields
 * must be in their parent view before layOutTitleAndFields() runs, while addBottomLink() adds its
 * button itself.
 */
#include "app/login/view/AccountFormParts.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringAttributed.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/rx/CombineLatest.hpp"
#include "platform/rx/DisposeBag.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

std::shared_ptr<UIButton> account_form::addBottomLink(UIView& view, const std::string& text,
                                                      std::function<void(UIControl&)> action)
{
    auto button = chain<UIButton>().action(std::move(action));
    button->setAttributedTitle(toATTR(text, TextAttributes{.font = UIFontExt::roboto(16),
                                                           .foregroundColor = Color::subText(),
                                                           .underlineStyle = NSUnderlineStyle::single,
                                                           .underlineColor = Color::subText()}),
                               UIControlState::normal);
    button->sizeToFit();
    // Added before the constraints are made, because they name the superview.
    view.addSubview(button);
    // No width is set here, so it is left to the button's own content.
    button->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.height().equalTo(20);
        // A negative offset moves up from the bottom edge: with a safe area of 34 the link ends 50
        // points above it.
        make.bottom().equalToSuperview().offset(-(bottomSafeAreaHeight() + 16));
    });
    return button;
}

void account_form::layOutTitleAndFields(const std::shared_ptr<UIView>& title, const std::shared_ptr<UIView>& email,
                                        const std::shared_ptr<UIView>& password)
{
    title->snp().makeConstraints([&](ConstraintMaker& make) {
        // The frame is read once, at this call, so the title must already have its final size, as
        // a TitleView has after initialize().
        make.size().equalTo(title->frame().size);
        make.left().equalToSuperview();
        make.top().equalToSuperview().offset(32);
    });
    email->snp().makeConstraints([&](ConstraintMaker& make) {
        // The left inset and the centring together fix the width: in a superview 375 wide the
        // field is 327 wide.
        make.left().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.height().equalTo(56);
        // With a title 60 high the e-mail field starts at 32 + 60 + 45 = 137 and ends at 193,
        // which puts the password field at 217.
        make.top().equalTo(title->snp().bottom()).offset(45);
    });
    password->snp().makeConstraints([&](ConstraintMaker& make) {
        // Copied from the e-mail field, so a change to its inset or height carries over to this
        // one.
        make.left().centerX().height().equalTo(email);
        make.top().equalTo(email->snp().bottom()).offset(24);
    });
}

void account_form::enableWhileBothFilled(const std::shared_ptr<UIButton>& button,
                                         const std::shared_ptr<UITextField>& first,
                                         const std::shared_ptr<UITextField>& second, rx::DisposeBag& bag)
{
    // orEmpty() turns a missing text into "", so the rule below needs to test only for emptiness.
    rx::combineLatest(rx::text(first).orEmpty(), rx::text(second).orEmpty(),
                      [](const std::string& a, const std::string& b) { return !a.empty() && !b.empty(); })
        .subscribe([weak = std::weak_ptr<UIButton>(button)](const bool& enabled) {
            // Once the button is gone, lock() gives null and later edits do nothing.
            if (auto shown = weak.lock()) {
                shown->setEnabled(enabled);
            }
        })
        .disposed(bag);
}
