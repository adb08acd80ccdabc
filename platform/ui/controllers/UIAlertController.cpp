/*
 * Builds the card of an alert or action sheet and routes taps to its actions. Changes to the
 * message, actions, text fields or content go through rebuild(), which makes the card recreate its
 * parts and then updates the popup's layout. One function, arrange(), both measures and places the
 * parts, so the reported height and the placed frames agree. Taps on a button or the backdrop end
 * in actionTapped(), which dismisses first and runs the handler from the dismissal's completion.
 */
#include "platform/ui/controllers/UIAlertController.hpp"

#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/core/ArrangedView.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/text/UIFont.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/lists/UIScrollView.hpp"

#include <algorithm>
#include <limits>

namespace {

constexpr CGFloat kAlertPadding = 16;
constexpr CGFloat kAlertButtonHeight = 44;
constexpr CGFloat kFieldHeight = 28;
constexpr CGFloat kSheetMargin = 8;
constexpr CGFloat kSheetButtonHeight = 57;
constexpr CGFloat kCornerRadius = 14;
// A quarter of the largest value leaves headroom: doubling it during measuring still gives a
// finite number.
constexpr CGFloat kUnbounded = std::numeric_limits<CGFloat>::max() / 4;

CGFloat hairline()
{
    // One device pixel in points, so a third of a point at scale 3. A scale below 1 counts as 1,
    // which also rules out a division by zero.
    return 1 / std::max(DeviceProfile::current().scale, 1.0);
}

std::shared_ptr<UILabel> makeLabel(const std::optional<std::string>& text, const UIFont& font, const UIColor& colour)
{
    auto label = make<UILabel>();
    // Zero means no line limit, so long text wraps and labelHeight() grows with it.
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignment::center);
    label->setFont(font);
    label->setTextColor(colour);
    label->setText(text);
    return label;
}

std::shared_ptr<UIView> makeSeparator()
{
    auto line = make<UIView>();
    line->setBackgroundColor(UIColor::fromWhite(0, 0.2));
    line->setUserInteractionEnabled(false);
    return line;
}

template <typename View = UIView>
std::shared_ptr<View> makeGroup()
{
    auto group = make<View>();
    group->setBackgroundColor(UIColor::white());
    group->layer()->cornerRadius = kCornerRadius;
    // Without clipping, the square corners of the buttons inside would stick out of the rounded
    // ones.
    group->setClipsToBounds(true);
    return group;
}

CGFloat labelHeight(const UILabel& label, CGFloat width)
{
    return label.sizeThatFits({width, kUnbounded}).height;
}

} // namespace

// The popup view of an alert controller: its parts, placed for a given width. Its fitting size
// is the height its parts need, so the popup presenter sizes it.
class UIAlertController::CardView : public ArrangedView {
public:
    using ArrangedView::ArrangedView;

    // Recreates the parts from the alert's present state. Labels, separators and buttons are new
    // each time, but the text fields and the content view are the alert's own objects and are only
    // added again, so what a field holds outlives a rebuild.
    void build(UIAlertController& alert)
    {
        // Walks a copy, because each removal changes the list of subviews.
        for (const auto& sub : std::vector(subviews())) {
            sub->removeFromSuperview();
        }
        buttons_.clear();
        separators_.clear();
        fields_.clear();
        cancel_ = {};
        // Set before anything else is made: the host, the fonts and makeButton() all depend on it.
        sheet_ = alert.preferredStyle_ == UIAlertControllerStyle::actionSheet;

        // A sheet's actions scroll when they are more than the screen holds.
        main_ = sheet_ ? makeGroup<UIScrollView>() : nullptr;
        // An alert's parts sit directly in the card, a sheet's in the scroll view. Either way
        // arrange() counts their positions from the host's own top left corner.
        UIView& host = sheet_ ? static_cast<UIView&>(*main_) : *this;
        if (sheet_) {
            addSubview(main_);
            setBackgroundColor(std::nullopt);
        } else {
            setBackgroundColor(UIColor::white());
            layer()->cornerRadius = kCornerRadius;
            setClipsToBounds(true);
        }
        const auto& title = alert.title();
        const auto& message = alert.message_;
        title_ = title ? makeLabel(title, UIFont::systemFont(sheet_ ? 13 : 17, UIFontWeight::semibold),
                                   sheet_ ? UIColor::fromWhite(0, 0.55) : UIColor::label())
                       : nullptr;
        message_ = message ? makeLabel(message, UIFont::systemFont(13), sheet_ ? UIColor::fromWhite(0, 0.55)
                                                                               : UIColor::label())
                           : nullptr;
        for (const auto& label : {title_, message_}) {
            if (label) {
                host.addSubview(label);
            }
        }
        for (const auto& field : alert.textFields_) {
            fields_.push_back(field);
            host.addSubview(field);
        }
        content_ = alert.content_ ? alert.content_->view() : nullptr;
        // The height is copied here, so a later change of preferredContentSize shows only after
        // the next build.
        contentHeight_ = alert.content_ ? alert.content_->preferredContentSize.height : 0;
        if (content_) {
            host.addSubview(content_);
        }
        for (const auto& action : alert.actions_) {
            auto button = makeButton(alert, action);
            // Only a sheet's first cancel action is set apart, the same one backdropAction()
            // picks. Further cancel actions, and those of an alert, stay in the list in the order
            // they were added.
            if (sheet_ && action->style() == UIAlertActionStyle::cancel && !cancel_.button) {
                cancelGroup_ = makeGroup();
                cancelGroup_->addSubview(button);
                addSubview(cancelGroup_);
                cancel_ = {action, button};
                continue;
            }
            // Each listed button gets its line at the same index; arrange() relies on the two
            // lists having equal length.
            auto line = makeSeparator();
            host.addSubview(line);
            separators_.push_back(line);
            host.addSubview(button);
            buttons_.push_back({action, button});
        }
        // A group left from an earlier build must go, since arrange() takes its presence to mean
        // that cancel_ has a button.
        if (!cancel_.button) {
            cancelGroup_.reset();
        }
        setNeedsLayout();
    }

    std::shared_ptr<UIButton> buttonFor(const UIAlertAction& action) const
    {
        // Compares identity, not title, so actions that share a title are told apart.
        if (cancel_.action.get() == &action) {
            return cancel_.button;
        }
        for (const auto& shown : buttons_) {
            if (shown.action.get() == &action) {
                return shown.button;
            }
        }
        return nullptr;
    }

private:
    struct Shown {
        std::shared_ptr<UIAlertAction> action;
        std::shared_ptr<UIButton> button;
    };

    std::shared_ptr<UIButton> makeButton(UIAlertController& alert, const std::shared_ptr<UIAlertAction>& action)
    {
        auto button = make<UIButton>(UIButtonType::system);
        button->setTitle(action->title(), UIControlState::normal);
        bool bold = action->style() == UIAlertActionStyle::cancel || action == alert.preferredAction;
        button->titleLabel()->setFont(UIFont::systemFont(sheet_ ? 20 : 17,
                                                         bold ? UIFontWeight::semibold : UIFontWeight::regular));
        // The link must be set before updateButton(), which does nothing without a button.
        action->button_ = button;
        action->updateButton();
        // The alert owns the card, which owns the button, so a strong capture of the alert would
        // form a cycle and keep all of them alive. The locked pointers hold both objects for the
        // length of the tap.
        button->addAction(UIControlEvents::touchUpInside,
                          [alert = weakOf(&alert), action = std::weak_ptr<UIAlertAction>(action)](UIControl&) {
                              auto self = alert.lock();
                              auto tapped = action.lock();
                              if (self && tapped) {
                                  self->actionTapped(tapped);
                              }
                          });
        return button;
    }

    // Places the parts for `width` when `apply`; returns the height they need.
    CGFloat arrange(CGFloat width, bool apply) const override
    {
        auto place = [apply](UIView* view, CGRect frame) { ArrangedView::place(apply, view, frame); };
        // A sheet 375 wide leaves 359 for its groups and 327 for text; an alert 270 wide uses its
        // whole width and leaves 238 for text.
        CGFloat inner = sheet_ ? width - 2 * kSheetMargin : width;
        CGFloat textWidth = std::max<CGFloat>(inner - 2 * kAlertPadding, 0);
        CGFloat y = 0;
        // In an alert, a title 20 high and a message 16 high take 20 + 20 + 4 + 16 + 16 = 76.
        // Without both the block takes no room at all.
        if (title_ || message_) {
            y += sheet_ ? 14 : 20;
            if (title_) {
                CGFloat h = labelHeight(*title_, textWidth);
                place(title_.get(), {kAlertPadding, y, textWidth, h});
                y += h;
            }
            if (message_) {
                y += title_ ? 4 : 0;
                CGFloat h = labelHeight(*message_, textWidth);
                place(message_.get(), {kAlertPadding, y, textWidth, h});
                y += h;
            }
            y += sheet_ ? 14 : 16;
        }
        // Each field takes its height and a gap of 8, and the last is followed by 8 more: two
        // fields add 36 + 36 + 8 = 80.
        for (const auto& field : fields_) {
            place(field.get(), {kAlertPadding, y, textWidth, kFieldHeight});
            y += kFieldHeight + 8;
        }
        if (!fields_.empty()) {
            y += 8;
        }
        if (content_) {
            place(content_.get(), {0, y, inner, contentHeight_});
            y += contentHeight_;
        }
        CGFloat buttonHeight = sheet_ ? kSheetButtonHeight : kAlertButtonHeight;
        // Exactly two buttons of an alert share a row; any other number is stacked. The first
        // separator then runs across the top of the row and the second stands between the halves,
        // at 135 for a width of 270. Neither button advances y, so the row's height is added once
        // after the loop.
        bool sideBySide = !sheet_ && buttons_.size() == 2;
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            if (sideBySide) {
                CGFloat half = inner / 2;
                place(separators_[i].get(), i == 0 ? CGRect{0, y, inner, hairline()}
                                                   : CGRect{half, y, hairline(), buttonHeight});
                place(buttons_[i].button.get(), {half * static_cast<CGFloat>(i), y, half, buttonHeight});
                continue;
            }
            // With nothing above the first button its line gets no height, as it would only mark
            // the group's top edge.
            bool first = i == 0 && y == 0;
            place(separators_[i].get(), {0, y, inner, first ? 0 : hairline()});
            place(buttons_[i].button.get(), {0, y, inner, buttonHeight});
            y += buttonHeight;
        }
        if (sideBySide) {
            y += buttonHeight;
        }
        if (!sheet_) {
            return y;
        }
        CGFloat total = 0;
        if (main_) {
            const auto& profile = DeviceProfile::current();
            // What the safe area, the margins and the cancel group leave for the list. On a screen
            // 812 high with insets of 44 and 34 and a cancel action, that is 812 - 44 - 34 - 16 -
            // 65 = 653. Twelve actions need 684, so 653 is shown and the rest scrolls.
            const CGFloat room = profile.screenHeight - profile.safeAreaInsets.top - profile.safeAreaInsets.bottom -
                                 2 * kSheetMargin - (cancelGroup_ ? buttonHeight + kSheetMargin : 0);
            // However small the room, a list that needs it keeps at least one button's height.
            const CGFloat shown = std::min(y, std::max<CGFloat>(room, buttonHeight));
            // A sheet with nothing but a cancel action has an empty list: it is hidden, takes no
            // margin, and the cancel group moves to the top.
            main_->setHidden(y == 0);
            place(main_.get(), {kSheetMargin, 0, inner, shown});
            if (apply) {
                // The full height, not the shown one: the difference is what can be scrolled.
                main_->setContentSize({inner, y});
            }
            total = shown > 0 ? shown + kSheetMargin : 0;
        }
        if (cancelGroup_) {
            place(cancelGroup_.get(), {kSheetMargin, total, inner, buttonHeight});
            // The button lies inside the group, so its origin is 0 and not total.
            place(cancel_.button.get(), {0, 0, inner, buttonHeight});
            total += buttonHeight + kSheetMargin;
        }
        // The card reaches the bottom edge of the screen, so the inset keeps the last group above
        // the unsafe strip.
        return total + DeviceProfile::current().safeAreaInsets.bottom;
    }

    bool sheet_ = false;
    std::shared_ptr<UIScrollView> main_;
    std::shared_ptr<UIView> cancelGroup_;
    std::shared_ptr<UILabel> title_;
    std::shared_ptr<UILabel> message_;
    std::vector<std::shared_ptr<UITextField>> fields_;
    std::shared_ptr<UIView> content_;
    CGFloat contentHeight_ = 0;
    std::vector<Shown> buttons_;
    // Parallel to buttons_; the button in cancel_ has no separator.
    std::vector<std::shared_ptr<UIView>> separators_;
    Shown cancel_;
};

// Only stores the values. The card does not exist until initialize(), so nothing that calls
// rebuild() may run before that.
UIAlertController::UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                                     UIAlertControllerStyle preferredStyle)
    : PopupPresentationController(nullptr,
                                  preferredStyle == UIAlertControllerStyle::alert ? Style::alert : Style::actionSheet,
                                  Transition::fade),
      initialTitle_(std::move(title)), message_(std::move(message)), preferredStyle_(preferredStyle)
{
}

UIAlertController::~UIAlertController() = default;

void UIAlertController::initialize()
{
    PopupPresentationController::initialize();
    setTitle(initialTitle_);
    card_ = make<CardView>();
    setPopupView(card_);
    // Centres the card: on a screen 375 wide each side gets 52.5.
    alertSideMargin = (DeviceProfile::current().screenWidth - alertWidth) / 2;
    dismissesOnBackdropTap = false; // an action sheet handles the backdrop itself
    rebuild();
}

void UIAlertController::setMessage(const std::optional<std::string>& message)
{
    message_ = message;
    rebuild();
}

void UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action)
{
    if (!action) {
        return;
    }
    actions_.push_back(action);
    rebuild();
}

void UIAlertController::addTextField(const std::function<void(UITextField&)>& configuration)
{
    if (preferredStyle_ != UIAlertControllerStyle::alert) {
        NSLog("Text fields can only be added to an alert controller of style alert (%@)", className(*this));
        return;
    }
    auto field = make<UITextField>();
    field->setBackgroundColor(UIColor::white());
    field->layer()->borderWidth = 0.5;
    field->layer()->borderColor = UIColor::fromWhite(0, 0.25);
    field->layer()->cornerRadius = 6;
    field->setFont(UIFont::systemFont(13));
    // An empty view 6 points wide, there only to keep the text off the border.
    field->setLeftView(make<UIView>(CGRect{0, 0, 6, kFieldHeight}));
    field->setLeftViewMode(UITextFieldViewMode::always);
    if (configuration) {
        // Runs after the styling, so the caller can override any of it, and before the field joins
        // the card.
        configuration(*field);
    }
    textFields_.push_back(field);
    rebuild();
}

void UIAlertController::setContentViewController(const std::shared_ptr<UIViewController>& controller)
{
    // The old content is told before it leaves and the new one after it has been added, the order
    // containment expects. Null just removes the content.
    if (content_) {
        content_->willMove(nullptr);
        content_->removeFromParent();
    }
    content_ = controller;
    if (content_) {
        addChild(content_);
        content_->didMove(sharedOf(this));
    }
    rebuild();
}

void UIAlertController::presentationWillBegin()
{
    // preferredAction and the content's preferredContentSize are plain fields whose changes
    // trigger no rebuild, so they are read again just before showing.
    rebuild();
    PopupPresentationController::presentationWillBegin();
}

void UIAlertController::viewDidAppear(bool animated)
{
    PopupPresentationController::viewDidAppear(animated);
    if (!textFields_.empty()) {
        textFields_.front()->becomeFirstResponder();
    }
}

void UIAlertController::rebuild()
{
    card_->build(*this);
    updatePopupLayout();
}

std::shared_ptr<UIAlertAction> UIAlertController::findAction(const std::string& title) const
{
    for (const auto& action : actions_) {
        // The first match wins among equal titles, and an action without a title never matches.
        if (action->title() == title) {
            return action;
        }
    }
    return nullptr;
}

bool UIAlertController::tapActionForTesting(const std::string& title)
{
    auto action = findAction(title);
    // The same conditions as in actionTapped(), checked here to report the outcome. True means the
    // dismissal was requested, not that the handler has already run.
    if (!action || !action->isEnabled() || !presentingViewController() || isBeingDismissed()) {
        return false;
    }
    actionTapped(action);
    return true;
}

std::shared_ptr<UIButton> UIAlertController::buttonForActionForTesting(const std::string& title) const
{
    auto action = findAction(title);
    return action ? card_->buttonFor(*action) : nullptr;
}

void UIAlertController::actionTapped(const std::shared_ptr<UIAlertAction>& action)
{
    auto presenter = presentingViewController();
    // A second tap while the alert is closing stops here, so one showing runs one handler at most.
    if (!presenter || isBeingDismissed() || !action->isEnabled()) {
        return;
    }
    // The completion holds the action strongly, so its handler is still there if the alert is
    // released meanwhile.
    presenter->dismiss(true, [action] {
        if (action->handler_) {
            auto handler = action->handler_;
            handler(*action);
        }
    });
}

std::shared_ptr<UIAlertAction> UIAlertController::backdropAction() const
{
    // An alert ignores its backdrop even when it has a cancel action.
    if (preferredStyle_ != UIAlertControllerStyle::actionSheet) {
        return nullptr;
    }
    for (const auto& action : actions_) {
        if (action->style() == UIAlertActionStyle::cancel) {
            return action;
        }
    }
    return nullptr;
}

bool UIAlertController::closesOnBackdropTap() const
{
    return backdropAction() != nullptr;
}

// True tells that Back was taken, whatever onBack did with it.
bool UIAlertController::goBackWithin()
{
    if (!onBack) {
        return false;
    }
    const auto back = onBack; // it may close the alert, and this with it
    back();
    return true;
}

void UIAlertController::backdropTapped()
{
    if (auto action = backdropAction()) {
        actionTapped(action);
    }
}
