#pragma once
// What a page in the scripted web engine heard of sign-ins: the app calls
// onLoginChanged(<token as a JavaScript string literal>) on the app's own pages.
#include <string>
#include <vector>

class ScriptedWebEngine;

// The calls of onLoginChanged the page has received so far, in order.
std::vector<std::string> signInNotices(const ScriptedWebEngine& page);
// The token one such call carries, decoded from its literal; "<not a literal>" otherwise.
std::string tokenOfNotice(const std::string& call);
