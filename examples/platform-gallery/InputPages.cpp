/*
 * Builds two input pages, each a live window around a bare view controller: a sign-up form caught
 * in the middle of typing, and a date picker inside an action sheet. windowWith puts the
 * controller on screen first, and the page then adds its content to the controller's view. label
 * and formField add what they make to the parent and return it, so a page can go on to change its
 * state.
 */
#include "examples/platform-gallery/InputPages.hpp"

#include "examples/platform-gallery/PageParts.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIDatePicker.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"

namespace gallery {

namespace {

const UIColor fieldBorder = UIColor::fromRGB(0xD6D6DB);
// Shared by the border of the rejected field and the message under it.
const UIColor error = UIColor::fromRGB(0xE5484D);

std::shared_ptr<UILabel> label(UIView& parent, CGRect frame, const std::string& value, const UIFont& font,
                               const UIColor& colour)
{
    auto made = make<UILabel>(frame);
    made->setFont(font);
    made->setTextColor(colour);
    made->setText(value);
    parent.addSubview(made);
    return made;
}

// A form field: a title above a white, bordered field with 16 points of inset on each side;
// the border turns to the accent while it edits.
std::shared_ptr<UITextField> formField(UIView& parent, CGFloat y, const std::string& title,
                                       const std::string& placeholder)
{
    // The title takes 20 points from y and the field runs from y + 28 to y + 80. For the code
    // field at 116 that is 144 to 196.
    label(parent, {24, y, 327, 20}, title, UIFont::systemFont(15, UIFontWeight::medium), ink);
    auto field = make<UITextField>(CGRect{24, y + 28, 327, 52});
    field->setBackgroundColor(UIColor::white());
    field->layer()->cornerRadius = 6;
    field->layer()->borderWidth = 1;
    field->layer()->borderColor = fieldBorder;
    field->setFont(UIFont::systemFont(15));
    field->setTextColor(ink);
    field->setTintColor(accent);
    field->setPlaceholder(placeholder);
    // The empty side views make the inset: 16 points each leave 295 of 327 for the text. Each side
    // gets its own view, because a view can have only one parent.
    field->setLeftView(make<UIView>(CGRect{0, 0, 16, 52}));
    field->setLeftViewMode(UITextFieldViewMode::always);
    field->setRightView(make<UIView>(CGRect{0, 0, 16, 52}));
    field->setRightViewMode(UITextFieldViewMode::always);
    // The handlers receive the control as an argument and capture nothing, so the field does not
    // end up owning itself.
    field->addAction(UIControlEvents::editingDidBegin, [](UIControl& c) { c.layer()->borderColor = accent; });
    field->addAction(UIControlEvents::editingDidEnd, [](UIControl& c) { c.layer()->borderColor = fieldBorder; });
    parent.addSubview(field);
    return field;
}

std::shared_ptr<UIWindow> windowWith(const std::shared_ptr<UIViewController>& root)
{
    auto window = make<UIWindow>();
    window->setBackgroundColor(UIColor::white());
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // Lets the work of showing the window finish before the page adds to it or presents over it.
    RunLoop::main().runUntilIdle();
    return window;
}

// Sign-up: the e-mail is being typed (cursor, keyboard), the password is hidden, the
// invitation code shows its error line under the field, outside its bounds.
std::shared_ptr<UIView> inputFormPage()
{
    auto screen = make<UIViewController>();
    const auto& view = screen->view();
    view->setBackgroundColor(background);
    auto window = windowWith(screen);
    label(*view, {24, 64, 327, 34}, "Create your account", UIFont::systemFont(26, UIFontWeight::bold), ink);

    auto code = formField(*view, 116, "Invitation code", "Optional");
    code->setText("VX-00");
    // Set after formField, which gives the plain border. This field never starts editing, so no
    // handler replaces the colour.
    code->layer()->borderColor = error;
    // A child of the field, so its frame counts from the field's top: 56 is 4 points below the
    // 52-point box. On the screen it covers 200 to 216, clear of the password title at 228.
    // Clipping the field to its bounds would hide it.
    auto message = label(*code, {0, 56, 327, 16}, "This code does not exist.", UIFont::systemFont(12), error);
    message->setTextAlignment(NSTextAlignment::right);

    auto password = formField(*view, 228, "Password", "At least 8 characters");
    password->setSecureTextEntry(true);
    password->setText("travel2024");

    auto email = formField(*view, 320, "E-mail", "name@example.com");
    // Typed after the other fields are filled, so this is the one left editing, with the accent
    // border.
    email->typeForTesting("ann.lee@exam");

    auto next = make<UIButton>(CGRect{24, 420, 327, 48});
    next->setTitle("Continue", UIControlState::normal);
    next->setTitleColor(UIColor::white(), UIControlState::normal);
    next->setBackgroundColor(accent.withAlphaComponent(0.4));
    next->layer()->cornerRadius = 8;
    next->setEnabled(false);
    view->addSubview(next);
    window->layoutIfNeeded();
    return window;
}

// The birthday sheet: a date picker as the content of an action sheet with one Confirm button.
std::shared_ptr<UIView> dateSheetPage()
{
    auto screen = make<UIViewController>();
    screen->view()->setBackgroundColor(background);
    auto window = windowWith(screen);
    label(*screen->view(), {24, 64, 327, 34}, "Your identity", UIFont::systemFont(26, UIFontWeight::bold), ink);

    auto content = make<UIViewController>();
    auto picker = make<UIDatePicker>();
    picker->setDatePickerMode(UIDatePickerMode::date);
    // Dates are made with the picker's own calendar, so the day meant here is the day its wheels
    // show.
    const Calendar& calendar = picker->calendar();
    picker->setMaximumDate(calendar.date(DateComponents{.year = 2008, .month = 12, .day = 31}));
    // The result is optional and is read without a check, so the parts must name a real day. 15
    // June 1990 does, and lies below the maximum set above.
    picker->setDate(*calendar.date(DateComponents{.year = 1990, .month = 6, .day = 15, .hour = 12}));
    content->setView(picker);
    // Only the height is asked for, 216 points for the picker; the width of 0 states no wish.
    content->preferredContentSize = {0, 216};

    auto sheet = make<UIAlertController>("Date of birth", std::nullopt, UIAlertControllerStyle::actionSheet);
    sheet->setContentViewController(content);
    sheet->addAction(make<UIAlertAction>("Confirm", UIAlertActionStyle::default_));
    screen->present(sheet, true);
    // Finishes the animated presentation, so the sheet is drawn in its final place.
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    return window;
}

} // namespace

std::vector<Page> inputPages()
{
    return {{"input-form", inputFormPage}, {"input-date-sheet", dateSheetPage}};
}

} // namespace gallery
