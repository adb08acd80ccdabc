#pragma once
// One action of an action popup: its title, its style and place, and the work it runs once the
// popup has closed. Every action popup builds its buttons with button().
#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIButton;

enum class AlertActionType { cancel, sure };

struct AlertActionModel {
    std::string title = "";
    AlertActionType type = AlertActionType::sure;
    // Runs after the popup has closed; without one the button only closes it.
    std::function<void()> block = {};

    // The action's button, sized to fit its title (no content insets): grey with a grey title
    // for cancel, the theme colour with a white title for sure; Roboto 16, corner radius 6.
    std::shared_ptr<UIButton> button() const;
};

// The actions with every cancel action first, then the others; each group keeps the order
// given (the confirm-style popups show them so).
std::vector<AlertActionModel> cancelActionsFirst(std::vector<AlertActionModel> actions);
