#pragma once
// Calls into the page shown by a web view, as scripts: a page function's name and, optionally,
// one text argument written as a JavaScript string literal, so no text can end the literal early
// or run as script. The sign-in notice and the bridge's replies are page calls.
//
//     webview->evaluateJavaScript(pageCall("onLoginChanged", token));  // onLoginChanged("…")
#include <optional>
#include <string>

// The text as a double-quoted JavaScript string literal: its JSON encoding ("/" written "\/"),
// with U+2028 and U+2029 escaped as well, which JSON leaves as they are.
std::string javaScriptStringLiteral(const std::string& text);

// "name()" without an argument, else "name(" + the argument's literal + ")". The name is taken
// as given: it is the caller's (or the page's) expression naming the function.
std::string pageCall(const std::string& name, const std::optional<std::string>& argument = std::nullopt);
