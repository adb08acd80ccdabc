/*
 * Builds five gallery pages, each inside a window of its own that is made key and visible.
 * makeForm sets up the window, a title and two fields; formPage then brings that form into one
 * state, while titledRowsPage keeps the window and swaps the fields for rows. Focus and typing
 * need the window, so they come after makeForm. Pages that focus, type or tap run the main run
 * loop until idle before layout, so that queued work is done when the page is drawn.
 */
#include "FormPages.hpp"

#include "app/extensions/CommonTextFields.hpp"
#include "app/extensions/UILabelBuilders.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

enum class FormState { resting, emailFocused, passwordShown, error };

// What makeForm hands back. Only the window leaves the page builders; the two field pointers end
// with the local form.
struct Form {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<CocoaTextField> email;
    std::shared_ptr<CocoaTextField> password;
};

Form makeForm(const std::string& title)
{
    // Set before the fields are made and repeated on each call, so a page does not depend on its
    // caller having chosen the bundle.
    Bundle::setMain(Bundle::atPath(VORLIX_APP_RESOURCES));
    auto screen = make<UIViewController>();
    const auto& view = screen->view();
    view->setBackgroundColor(Color::lightBackground());
    Form form;
    form.window = make<UIWindow>();
    form.window->setRootViewController(screen);
    form.window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();

    makeLabel(title, {.font = UIFont::systemFont(18, UIFontWeight::bold), .color = Color::text()})
        .asChildOf(*view)
        ->setFrame({20, 70, 335, 24});
    form.email = Common::textField();
    form.email->setFrame({20, 120, 335, 56});
    form.email->setPlaceholder("E-mail");
    view->addSubview(form.email);
    form.password = Common::passwordTextField();
    form.password->setFrame({20, 210, 335, 56});
    form.password->setPlaceholder("Password");
    view->addSubview(form.password);
    return form;
}

// Each state starts from a fresh form, so nothing carries over between pages. The error state
// breaks out of the switch and is built after it, which leaves a return on every path.
std::shared_ptr<UIView> formPage(FormState state)
{
    switch (state) {
    case FormState::resting: {
        auto form = makeForm("Both fields resting");
        form.window->layoutIfNeeded();
        return form.window;
    }
    case FormState::emailFocused: {
        auto form = makeForm("E-mail focused; password hidden");
        form.password->setText("travel2024");
        // The password is filled before the e-mail field takes focus, so it shows the look of a
        // filled field without focus. The partial address then goes in through insertText, as
        // typing would.
        form.email->becomeFirstResponder();
        form.email->insertText("ann.lee@exam");
        RunLoop::main().runUntilIdle();
        form.window->layoutIfNeeded();
        return form.window;
    }
    case FormState::passwordShown: {
        auto form = makeForm("Password shown after a tap on the eye");
        form.password->setText("travel2024");
        // The eye is found by searching the direct children of the right view for buttons. Each
        // button found there gets the tap, so a second button in that view would be pressed too.
        for (const auto& view : form.password->rightView()->subviews()) {
            if (auto eye = std::dynamic_pointer_cast<UIButton>(view)) {
                eye->sendActions(UIControlEvents::touchUpInside);
            }
        }
        RunLoop::main().runUntilIdle();
        form.window->layoutIfNeeded();
        return form.window;
    }
    case FormState::error:
        break;
    }
    auto form = makeForm("Error line under the e-mail field");
    form.email->setText("ann.lee@");
    RunLoop::main().runUntilIdle();
    form.window->layoutIfNeeded();
    // Set after the layout pass above; gallery::writePages lays the window out once more before
    // drawing it.
    form.email->setError("Please enter a valid e-mail address");
    return form.window;
}

// Titled rows as a card application form shows them: plain, focused, with an "All" button at
// the right, and a name in letter mode.
std::shared_ptr<UIView> titledRowsPage()
{
    auto form = makeForm("Titled rows");
    auto& view = form.window->rootViewController()->view();
    // Only the window and the title of the form are wanted here.
    form.email->removeFromSuperview();
    form.password->removeFromSuperview();
    auto all = make<UIButton>(CGRect{0, 0, 48, 56});
    all->setTitle("All", UIControlState::normal);
    all->setTitleColor(Color::theme(), UIControlState::normal);
    auto plain = make<CommonTitleFieldView>("Card number", "Last 4 digits");
    auto focused = make<CommonTitleFieldView>("Amount", "0.00", nullptr, true);
    auto withAll = make<CommonTitleFieldView>("Withdraw amount", "0.00", all, true);
    auto letters = make<CommonTitleFieldView>("Embossed name", "Name on the card");
    // Letter mode goes on before the text, so the text arrives with the mode already set.
    letters->isLetter = true;
    letters->textField->setText("ANNLEE");
    std::shared_ptr<UIView> above;
    for (const auto& row : {plain, focused, withAll, letters}) {
        view->addSubview(row);
        // The row must already be in the view, because its sides are tied to the superview. The
        // first row starts 110 below the top, and each later one 12 below the row before it. The
        // closure sees the previous row, since above changes only after makeConstraints returns.
        row->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().right().equalToSuperview();
            if (above) {
                make.top().equalTo(above->snp().bottom()).offset(12);
            } else {
                make.top().equalToSuperview().offset(110);
            }
        });
        above = row;
    }
    RunLoop::main().runUntilIdle();
    focused->textField->becomeFirstResponder();
    focused->textField->insertText("12.5");
    RunLoop::main().runUntilIdle();
    form.window->layoutIfNeeded();
    return form.window;
}

} // namespace

// Nothing is built until a builder is called; each name becomes the file name of its PNG.
std::vector<std::pair<std::string, std::function<std::shared_ptr<UIView>()>>> formPages()
{
    return {{"app-form-resting", [] { return formPage(FormState::resting); }},
            {"app-form-email-focused", [] { return formPage(FormState::emailFocused); }},
            {"app-form-password-shown", [] { return formPage(FormState::passwordShown); }},
            {"app-form-error", [] { return formPage(FormState::error); }},
            {"app-titled-rows", [] { return titledRowsPage(); }}};
}
