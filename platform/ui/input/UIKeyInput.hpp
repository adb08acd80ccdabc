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
    // A key that types no text (Return, Tab, Page_Down, End, Up…), by its X keysym name, with
    // Shift or not; false when this input takes no such key (the window then does what it does
    // with it).
    virtual bool pressKey(const std::string& name, bool shift)
    {
        (void)name;
        (void)shift;
        return false;
    }
    // Ctrl+A: selects all of its text; false when it takes no such key.
    virtual bool selectAll() { return false; }
    // Whether the keyboard shows for it now (a web page takes the window's keys, and wants the
    // keyboard only while one of its fields has the focus: KeyboardHost::inputChanged then).
    virtual bool wantsKeyboard() const { return true; }
};
