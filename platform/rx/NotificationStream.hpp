#pragma once
// Notifications of the default centre as a stream: each subscription adds a block observer,
// called synchronously on the posting thread, and disposing the subscription removes it.
// The stream holds the object filter weakly and nothing of the subscriber but its closure,
// which therefore holds its owner weakly (bindWeak(this, &Screen::member) or weakOf(this)).
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/rx/Observable.hpp"

#include <memory>
#include <string>

namespace rx {

// Observes the centre that is the default one at the time of subscribing. With an `object`
// only its notifications arrive; once that object is gone, nothing does.
Observable<Notification> notification(const std::string& name, std::shared_ptr<void> object = nullptr);

} // namespace rx
