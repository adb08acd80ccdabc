/*
 * Keeps script message handlers in a list searched by name and hands posted messages to them.
 * Since add refuses a name already present, the first match is the sole one for lookup, removal
 * and delivery. A handler may change the list while it is being called or destroyed, so strong
 * references are held across those moments.
 */
#include "platform/web/WKUserContentController.hpp"

#include "platform/foundation/SystemLog.hpp"

#include <algorithm>

void WKUserContentController::add(std::shared_ptr<WKScriptMessageHandler> handler, const std::string& name)
{
    if (!handler) {
        return;
    }
    if (this->handler(name)) {
        NSLog("WKUserContentController: error: a script message handler named \"%@\" is already added; the new one "
              "is refused",
              name);
        return;
    }
    handlers_.emplace_back(name, std::move(handler));
}

void WKUserContentController::removeScriptMessageHandler(const std::string& name)
{
    // The handler may be the caller itself: keep it alive until the call returns.
    std::shared_ptr<WKScriptMessageHandler> removed;
    auto found = std::find_if(handlers_.begin(), handlers_.end(), [&](auto& entry) { return entry.first == name; });
    if (found != handlers_.end()) {
        removed = std::move(found->second);
        handlers_.erase(found);
    }
}

void WKUserContentController::removeAllScriptMessageHandlers()
{
    // The handlers are released when `removed` goes out of scope, after the list is empty, so a
    // destructor that looks up names finds none.
    auto removed = std::move(handlers_);
    handlers_.clear();
}

std::vector<std::string> WKUserContentController::handlerNames() const
{
    std::vector<std::string> names;
    for (auto& entry : handlers_) {
        names.push_back(entry.first);
    }
    return names;
}

std::shared_ptr<WKScriptMessageHandler> WKUserContentController::handler(const std::string& name) const
{
    for (auto& entry : handlers_) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    return nullptr;
}

bool WKUserContentController::deliver(const WKScriptMessage& message)
{
    auto receiver = handler(message.name);
    if (!receiver) {
        return false;
    }
    // Keeps the controller alive should the handler drop the last other reference to it.
    auto self = sharedOf(this);
    receiver->userContentController(*self, message);
    return true;
}
