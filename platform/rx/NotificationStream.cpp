#include "platform/rx/NotificationStream.hpp"

namespace rx {

Observable<Notification> notification(const std::string& name, std::shared_ptr<void> object)
{
    bool filtersObject = object != nullptr;
    std::weak_ptr<void> weakObject = object;
    return Observable<Notification>([name, filtersObject, weakObject](Observable<Notification>::OnNext onNext) {
        auto filter = weakObject.lock();
        if (filtersObject && !filter) {
            return Disposable(); // its object is gone: nothing can ever match
        }
        auto& center = NotificationCenter::defaultCenter();
        auto token = center.addObserver(name, filter, nullptr, std::move(onNext));
        // Weakly: after a process reset the old centre and its observers are gone already.
        std::weak_ptr<NotificationCenter> weakCenter = weakOf(&center);
        return Disposable([weakCenter, token] {
            if (auto center = weakCenter.lock()) {
                center->removeObserver(token);
            }
        });
    });
}

} // namespace rx
