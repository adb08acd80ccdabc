#pragma once
// Broadcast of named events inside the process (keyboard frames, language switch, log-out).
// Posting is synchronous: every observer has run on the posting thread when post() returns,
// except observers that asked for a queue, which get the notification handed to that queue.
// The centre never moves a post to the main thread by itself.
//
// Two ways to observe:
//  - a block: addObserver(name, object, queue, block) returns a token; the centre keeps the
//    block (and whatever it captures) until removeObserver(token). Blocks that refer to their
//    owner hold it weakly (bindWeak(this, &Screen::languageChanged), or a lambda capturing
//    weakOf(this)), or the owner lives as long as the registration.
//  - a target: addObserver(target, method, name, object); the centre holds the target weakly,
//    never calls a target that is gone and forgets its registrations on the way.
//
// An object filter matches the posted object by identity (the owning shared_ptr, so a pointer
// to a base and a pointer to the derived object match), is held weakly, and once its object is
// gone matches nothing. nullptr means any object (or none).
#include "platform/foundation/Object.hpp"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

class DispatchQueue;

struct Notification {
    std::string name;
    std::shared_ptr<void> object;
    std::map<std::string, std::any> userInfo;
};

// What addObserver(name, ...) returns: pass it to removeObserver() to stop the block.
class NotificationObserver;

class NotificationCenter : public NSObject {
public:
    using Block = std::function<void(const Notification&)>;
    using UserInfo = std::map<std::string, std::any>;

    NotificationCenter() = default;

    // The process-wide centre, created anew after resetProcessState().
    static NotificationCenter& defaultCenter();

    // Delivers to every matching observer before returning (queue observers: once queued).
    // Observers may add or remove observers and post from inside their call; an observer
    // removed before its turn is skipped, one added during the post waits for the next.
    void post(const std::string& name, std::shared_ptr<void> object = nullptr, UserInfo userInfo = {});
    void post(const Notification& notification);

    // Runs `block` for each matching notification; on the posting thread when `queue` is null,
    // otherwise handed to queue->async() (&DispatchQueue::main(), or a private queue, which the
    // observer keeps alive). A queued delivery is dropped if the observer is removed before
    // it runs.
    std::shared_ptr<NotificationObserver> addObserver(const std::string& name, std::shared_ptr<void> object,
                                                      DispatchQueue* queue, Block block);

    // Stops a block observer. Tokens of another centre, or already removed, are ignored.
    void removeObserver(const std::shared_ptr<NotificationObserver>& observer);

    // Calls `callback(*target, notification)` while `target` lives. `callback` is a member
    // function (&Screen::keyboardWillShow) or any callable taking (T&, const Notification&).
    template <class T>
    void addObserver(const std::weak_ptr<T>& target,
                     std::function<void(std::type_identity_t<T>&, const Notification&)> callback,
                     const std::string& name, std::shared_ptr<void> object = nullptr)
    {
        addTargetObserver(target, name, std::move(object),
                          [target, callback = std::move(callback)](const Notification& notification) {
                              if (auto strong = target.lock()) {
                                  callback(*strong, notification);
                              }
                          });
    }

    template <class T>
    void addObserver(const std::shared_ptr<T>& target,
                     std::function<void(std::type_identity_t<T>&, const Notification&)> callback,
                     const std::string& name, std::shared_ptr<void> object = nullptr)
    {
        addObserver(std::weak_ptr<T>(target), std::move(callback), name, std::move(object));
    }

    // Removes every registration of `target` (any pointer sharing its owner), or only those
    // for `name`. Not needed when the target goes away: gone targets are dropped anyway.
    template <class T>
    void removeObserver(const std::shared_ptr<T>& target)
    {
        removeTargetObserver(target, nullptr);
    }
    template <class T>
    void removeObserver(const std::weak_ptr<T>& target)
    {
        removeTargetObserver(target, nullptr);
    }
    template <class T>
    void removeObserver(const std::shared_ptr<T>& target, const std::string& name)
    {
        removeTargetObserver(target, &name);
    }
    template <class T>
    void removeObserver(const std::weak_ptr<T>& target, const std::string& name)
    {
        removeTargetObserver(target, &name);
    }

private:
    struct Registration;
    friend class NotificationObserver;

    void addTargetObserver(std::weak_ptr<void> target, const std::string& name, std::shared_ptr<void> object,
                           Block deliver);
    void removeTargetObserver(const std::weak_ptr<void>& target, const std::string* name);

    std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};
