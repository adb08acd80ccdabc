#pragma once
// The platform's alert and action sheet, shown by the popup presenter: an alert is a card in
// the middle of the screen (title, message, text fields, an optional content screen, buttons);
// an action sheet lists its actions at the bottom, with the cancel action apart.
//
//     auto alert = make<UIAlertController>("Delete card?", "This cannot be undone.", UIAlertControllerStyle::alert);
//     alert->addAction(make<UIAlertAction>("Cancel", UIAlertActionStyle::cancel));
//     alert->addAction(make<UIAlertAction>("Delete", UIAlertActionStyle::destructive, onDelete));
//     present(alert, true);
//
// Text fields: addTextField() adds a UITextField (UITextField.hpp) styled for the alert and
// hands it to the configuration; once the alert has appeared, its first field takes the focus
// (the keyboard shows), and dismissing the alert ends editing.
//
//     alert->addTextField([](UITextField& field) { field.setPlaceholder("Card name"); });
//     alert->textFields()[0]->typeForTesting("Travel");
//
// A tap on an enabled action dismisses the alert; the action's handler runs once the dismissal
// has ended (the presenter may present again from it). A tap on the backdrop does nothing for
// an alert; an action sheet takes it as its cancel action, and ignores it without one (and so
// does the desktop's Escape, through closesOnBackdropTap()).
// Tint and other appearance settings are accepted and change nothing but the view's tint.
#include "platform/ui/controllers/PopupPresentationController.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIAlertAction;
class UITextField;
class UIButton;

enum class UIAlertControllerStyle { actionSheet, alert };

class UIAlertController : public PopupPresentationController {
public:
    // The width of an alert's card.
    static constexpr CGFloat alertWidth = 270;

    UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                      UIAlertControllerStyle preferredStyle);
    ~UIAlertController() override;

    UIAlertControllerStyle preferredStyle() const { return preferredStyle_; }
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(const std::optional<std::string>& message);

    void addAction(const std::shared_ptr<UIAlertAction>& action);
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }
    // Shown in bold; recorded.
    std::shared_ptr<UIAlertAction> preferredAction;

    // Alerts only (an action sheet logs and ignores it).
    void addTextField(const std::function<void(UITextField&)>& configuration);
    const std::vector<std::shared_ptr<UITextField>>& textFields() const { return textFields_; }

    // A screen shown between the message and the buttons, as high as its preferredContentSize.
    void setContentViewController(const std::shared_ptr<UIViewController>& controller);
    const std::shared_ptr<UIViewController>& contentViewController() const { return content_; }

    // An action sheet with a cancel action: the backdrop runs it.
    bool closesOnBackdropTap() const override;
    // Back asked with the alert in front (the desktop's Escape, a journey's back) runs `onBack`,
    // its owner's answer, which closes the alert; an alert without one takes no Back (it waits
    // for one of its actions).
    std::function<void()> onBack;
    bool goBackWithin() override;

    // Test hooks: a tap on the first action with this title (false when there is none, it is
    // disabled, or the alert is not shown or already closing), and the button showing it.
    bool tapActionForTesting(const std::string& title);
    std::shared_ptr<UIButton> buttonForActionForTesting(const std::string& title) const;

protected:
    void initialize() override;
    void presentationWillBegin() override;
    void viewDidAppear(bool animated) override;
    void backdropTapped() override;

private:
    class CardView;

    void actionTapped(const std::shared_ptr<UIAlertAction>& action);
    std::shared_ptr<UIAlertAction> findAction(const std::string& title) const;
    // The action a tap on the backdrop runs: an action sheet's first cancel action.
    std::shared_ptr<UIAlertAction> backdropAction() const;
    void rebuild();

    std::optional<std::string> initialTitle_;
    std::optional<std::string> message_;
    UIAlertControllerStyle preferredStyle_;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::vector<std::shared_ptr<UITextField>> textFields_;
    std::shared_ptr<UIViewController> content_;
    std::shared_ptr<CardView> card_;
};
