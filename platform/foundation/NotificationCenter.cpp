#include "platform/foundation/NotificationCenter.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <atomic>

namespace {

// Identity of an object whatever pointer to it was given: a base and the derived object share
// one owner. Holds for an owner that is gone, too (then nothing alive shares it).
bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

// One addObserver() call. Posts copy the matching registrations under the lock and call them
// after releasing it; `active` is how a removal reaches a post that has already copied.
struct NotificationCenter::Registration {
    std::string name;
    bool filtersObject = false;
    std::weak_ptr<void> object;
    bool hasTarget = false;
    std::weak_ptr<void> target;
    std::function<void(std::function<void()>)> schedule; // empty: run on the posting thread
    Block deliver;
    std::atomic<bool> active{true};

    // Whether this registration can never be called again (its target or filter object is gone).
    bool dead() const { return (hasTarget && target.expired()) || (filtersObject && object.expired()); }

    bool matches(const Notification& notification) const
    {
        if (name != notification.name) {
            return false;
        }
        if (!filtersObject) {
            return true;
        }
        return notification.object && sameOwner(object, notification.object);
    }
};

class NotificationObserver {
public:
    explicit NotificationObserver(std::weak_ptr<NotificationCenter::Registration> registration)
        : registration(std::move(registration))
    {
    }
    std::weak_ptr<NotificationCenter::Registration> registration;
};

namespace {

ProcessGlobal<NotificationCenter>& defaultCenterGlobal()
{
    static ProcessGlobal<NotificationCenter> global([] { return make<NotificationCenter>(); });
    return global;
}

} // namespace

NotificationCenter& NotificationCenter::defaultCenter()
{
    return defaultCenterGlobal().get();
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<void> object, UserInfo userInfo)
{
    post(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification)
{
    std::vector<std::shared_ptr<Registration>> matching;
    std::vector<std::shared_ptr<Registration>> gone; // released after unlocking: their blocks'
                                                      // captures may call back into the centre
    {
        std::lock_guard lock(mutex_);
        std::erase_if(registrations_, [&](const std::shared_ptr<Registration>& registration) {
            if (registration->dead()) {
                registration->active = false;
                gone.push_back(registration);
                return true;
            }
            if (registration->matches(notification)) {
                matching.push_back(registration);
            }
            return false;
        });
    }
    gone.clear();

    for (const auto& registration : matching) {
        if (!registration->active) {
            continue; // removed by an observer called earlier in this post
        }
        if (!registration->schedule) {
            registration->deliver(notification);
            continue;
        }
        registration->schedule([registration, notification] {
            if (registration->active) {
                registration->deliver(notification);
            }
        });
    }
}

std::shared_ptr<NotificationObserver> NotificationCenter::addObserver(const std::string& name,
                                                                      std::shared_ptr<void> object,
                                                                      DispatchQueue* queue, Block block)
{
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->filtersObject = object != nullptr;
    registration->object = object;
    if (queue) {
        // Held strongly, as the platform does: a private queue lives as long as the observer.
        registration->schedule = [queue = queue->shared_from_this()](std::function<void()> work) {
            queue->async(std::move(work));
        };
    }
    registration->deliver = std::move(block);
    {
        std::lock_guard lock(mutex_);
        registrations_.push_back(registration);
    }
    return std::make_shared<NotificationObserver>(registration);
}

void NotificationCenter::removeObserver(const std::shared_ptr<NotificationObserver>& observer)
{
    if (!observer) {
        return;
    }
    auto wanted = observer->registration.lock();
    if (!wanted) {
        return;
    }
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const std::shared_ptr<Registration>& registration) {
        if (registration != wanted) {
            return false;
        }
        registration->active = false;
        return true;
    });
    // `wanted` keeps the block alive until after the lock is released (declared before it).
}

void NotificationCenter::addTargetObserver(std::weak_ptr<void> target, const std::string& name,
                                           std::shared_ptr<void> object, Block deliver)
{
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->filtersObject = object != nullptr;
    registration->object = object;
    registration->hasTarget = true;
    registration->target = std::move(target);
    registration->deliver = std::move(deliver);
    std::lock_guard lock(mutex_);
    registrations_.push_back(std::move(registration));
}

void NotificationCenter::removeTargetObserver(const std::weak_ptr<void>& target, const std::string* name)
{
    std::vector<std::shared_ptr<Registration>> removed;
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const std::shared_ptr<Registration>& registration) {
        if (!registration->hasTarget || !sameOwner(registration->target, target) ||
            (name && registration->name != *name)) {
            return false;
        }
        registration->active = false;
        removed.push_back(registration);
        return true;
    });
}
