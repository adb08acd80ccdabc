#pragma once
// What a responder that takes typed text implements (text fields, code boxes). While one of
// these has the focus, the keyboard host shows the keyboard for it (or its inputView).
//
// Called by code, the operations edit at once and tell nobody: a text field asks no delegate
// and sends no editing event for them (a caller that wants observers to see the change sends
// editingChanged itself). Typing on the keyboard goes through the responder's own key path.
#include <string>

class UIKeyInput {
public:
    virtual ~UIKeyInput() = default;
    virtual bool hasText() const = 0;
    // Replaces the selection (or inserts at the cursor) with `text`.
    virtual void insertText(const std::string& text) = 0;
    // Removes the selection, else the character before the cursor.
    virtual void deleteBackward() = 0;
};
