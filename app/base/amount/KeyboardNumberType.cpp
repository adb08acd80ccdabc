/*
 * Puts a key's text on its button only when it is one character long, which leaves "board" and
 * "delete" blank.
 */
#include "app/base/amount/KeyboardNumberType.hpp"

#include "platform/ui/controls/UIButton.hpp"

#include <string>

void handle(KeyboardNumberType key, UIButton& button)
{
    const std::string text(rawValue(key));
    if (text.size() == 1) {
        button.setTitle(text, UIControlState::normal);
    }
}
