#pragma once
// A text field of an alert, in its minimal form until text input is modelled: it holds a text
// and a placeholder and shows one of them; type() is how a finger (a test) enters text.
//
//     alert->addTextField([](UIAlertTextField& field) {
//         field.placeholder = "Card name";
//         field.addEditingChangedAction([](UIAlertTextField& f) { ... });
//     });
//     alert->textFields()[0]->type("Travel");
#include "platform/ui/core/UIView.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UILabel;

class UIAlertTextField : public UIView {
public:
    using Action = std::function<void(UIAlertTextField&)>;

    using UIView::UIView;

    const std::optional<std::string>& text() const { return text_; }
    // Sets the text without an editing event, as on the platform.
    void setText(const std::optional<std::string>& text);
    std::optional<std::string> placeholder;
    bool isSecureTextEntry = false;

    // Runs after every change made by typing.
    void addEditingChangedAction(Action action) { actions_.push_back(std::move(action)); }
    // Replaces the text as typing would, then runs the editing-changed actions.
    void type(const std::string& text);

    // The label showing the text (dots when secure) or the placeholder.
    const std::shared_ptr<UILabel>& displayLabel() const { return label_; }
    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void refresh();

    std::optional<std::string> text_;
    std::vector<Action> actions_;
    std::shared_ptr<UILabel> label_;
};
