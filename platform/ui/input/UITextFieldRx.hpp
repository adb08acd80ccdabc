#pragma once
// The text of a text field as a stream (the platform's textField.rx.text): the current text at
// subscription, then the text after every editing event (begin, change, end, end on exit) and
// every valueChanged that code sends; never for a write by code alone (setText), and with no
// de-duplication. `orEmpty()` gives the text as plain text (an absent text as "").
//
//     rx::text(field).orEmpty()
//         .subscribe([weak = weakOf(this)](const std::string& text) { ... })
//         .disposed(disposeBag_);
//
// The stream holds the field weakly: a subscription keeps neither the field nor its owner alive,
// and subscribing to a field that is gone gives nothing. Disposing it removes its action from
// the field; nothing is delivered afterwards. The action it adds for the editing events counts
// as a registration for editingDidEndOnExit, so the return key then ends editing
// (UITextField::pressReturnForTesting), as on the platform.
#include "platform/rx/Observable.hpp"

#include <memory>
#include <optional>
#include <string>

class UITextField;

namespace rx {

class TextProperty : public Observable<std::optional<std::string>> {
public:
    using Observable::Observable;

    Observable<std::string> orEmpty() const;
};

TextProperty text(const std::shared_ptr<UITextField>& field);

} // namespace rx
