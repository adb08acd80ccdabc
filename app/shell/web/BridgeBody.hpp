#pragma once
// Reading what a page posts to the bridge: the page function to answer, and the text forms of
// the page's values. Pure functions of the body, so they can be tried on any input.
#include "platform/foundation/Json.hpp"

#include <string>

// Whether `text` may name the page function that gets a reply: one name, or names joined by
// "." ("cb", "app.bridge.on$1"), each of ASCII letters, digits, "_" and "$" and not starting
// with a digit. Anything else would run as script of the page's choosing in the main frame.
bool isCallbackName(const std::string& text);

// The body's "callback" text when it is a usable name (isCallbackName), else "". A text that is
// there but unusable is logged once (never its content).
std::string callbackMethod(const Json& body);

// The text form of a parameter value the page sent: a text unchanged, Booleans "true" and
// "false", a number as the page wrote it, null as "", arrays and objects as compact JSON.
std::string bridgeValueText(const Json& value);

// The page's parameters as "key=value" pairs joined by "&", in the order of its object (the
// text the app enciphers for its own form bodies).
std::string encryptSortText(const Json::Object& parameters);
