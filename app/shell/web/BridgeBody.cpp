/*
 * Checks the callback name a page posts and turns the page's JSON values into text. callbackMethod
 * hands on only names that isCallbackName accepts, and encryptSortText puts each parameter through
 * bridgeValueText before joining them. Nothing is kept between calls.
 */
#include "app/shell/web/BridgeBody.hpp"

#include "app/extensions/CommonLog.hpp"
#include "app/network/Parameters.hpp"

namespace {

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool isNamePart(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9');
}

} // namespace

bool isCallbackName(const std::string& text)
{
    // True at the beginning and after each dot, while a name still has to start: ".a" and "a..b"
    // fail at a dot, "a.1" at the digit, and "a." and "" at the final return.
    bool atStart = true;
    for (char c : text) {
        if (c == '.') {
            if (atStart) {
                return false;
            }
            atStart = true;
        } else if (atStart ? isNameStart(c) : isNamePart(c)) {
            atStart = false;
        } else {
            return false;
        }
    }
    return !atStart;
}

std::string callbackMethod(const Json& body)
{
    const Json* callback = body.find("callback");
    const std::string* text = callback ? callback->asString() : nullptr;
    // A callback that is missing, not a text or empty means the page wants no reply, so it is not
    // logged.
    if (!text || text->empty()) {
        return "";
    }
    if (!isCallbackName(*text)) {
        Common::LOG(LogLevel::warning, "bridge: the callback is no function name; no reply");
        return "";
    }
    return *text;
}

std::string bridgeValueText(const Json& value)
{
    switch (value.kind()) {
    case Json::Kind::null:
        return "";
    case Json::Kind::boolean:
        return *value.asBool() ? "true" : "false";
    case Json::Kind::number:
        return *value.numberLexeme();
    case Json::Kind::string:
        return *value.asString();
    case Json::Kind::array:
    case Json::Kind::object:
        break;
    }
    return value.dump();
}

std::string encryptSortText(const Json::Object& parameters)
{
    Parameters texts;
    for (const auto& [key, value] : parameters) {
        texts.set(key, bridgeValueText(value));
    }
    return toEncryptSort(texts);
}
