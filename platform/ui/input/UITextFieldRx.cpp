/*
 * Wraps a field's control actions as a stream of its text: each subscription registers its own
 * action on the field, and the Disposable it returns takes that action off again.
 */
#include "platform/ui/input/UITextFieldRx.hpp"

#include "platform/ui/input/UITextField.hpp"

namespace rx {

Observable<std::string> TextProperty::orEmpty() const
{
    return map([](const std::optional<std::string>& text) { return text.value_or(""); });
}

TextProperty text(const std::shared_ptr<UITextField>& field)
{
    std::weak_ptr<UITextField> weak = field;
    return TextProperty([weak](std::function<void(const std::optional<std::string>&)> onNext) {
        auto target = weak.lock();
        if (!target) {
            return Disposable();
        }
        onNext(target->text());
        auto token = target->addAction(UIControlEvents::allEditingEvents | UIControlEvents::valueChanged,
                                       [onNext](UIControl& control) {
                                           // The downcast holds because this action is added only
                                           // to a UITextField; reading the text from the sender
                                           // spares the action a captured pointer to the field.
                                           onNext(static_cast<UITextField&>(control).text());
                                       });
        return Disposable([weak, token] {
            if (auto target = weak.lock()) {
                target->removeAction(token);
            }
        });
    });
}

} // namespace rx
