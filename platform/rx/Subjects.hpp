#pragma once
// Subjects: streams that code pushes values into. A PublishSubject passes each value to the
// subscribers of that moment; a BehaviorSubject also keeps the latest value, gives it to each
// new subscriber at once, and answers value().
//
// A subject is a handle: copies share one subject. Subscribing or disposing from inside an
// emission is safe (each emission works on a copy of the subscriber list; a subscriber disposed
// before its turn is skipped, one added during an emission gets the next value). Subjects may
// be used from several threads without data races, but the order in which one subscriber sees
// values pushed from different threads at once is not defined; the app pushes on the main thread.
#include "platform/rx/Observable.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace rx {

namespace detail {

template <class T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
public:
    using OnNext = std::function<void(const T&)>;

    explicit SubjectCore(std::optional<T> current = std::nullopt) : current_(std::move(current)) {}

    // Registers `onNext`, then gives it the current value if the subject keeps one.
    Disposable add(OnNext onNext)
    {
        std::uint64_t id = 0;
        std::optional<T> current;
        {
            std::lock_guard lock(mutex_);
            id = nextId_++;
            subscribers_.emplace_back(id, onNext);
            current = current_;
        }
        std::weak_ptr<SubjectCore> weak = this->shared_from_this();
        Disposable subscription([weak, id] {
            if (auto core = weak.lock()) {
                core->remove(id);
            }
        });
        if (current) {
            onNext(*current);
        }
        return subscription;
    }

    void emit(const T& value)
    {
        std::vector<std::pair<std::uint64_t, OnNext>> subscribers;
        {
            std::lock_guard lock(mutex_);
            if (current_) {
                current_ = value;
            }
            subscribers = subscribers_;
        }
        for (const auto& subscriber : subscribers) {
            subscriber.second(value);
        }
    }

    T current() const
    {
        std::lock_guard lock(mutex_);
        return *current_;
    }

private:
    void remove(std::uint64_t id)
    {
        OnNext removed; // destroyed after unlocking: its captures may reach back into the subject
        std::lock_guard lock(mutex_);
        for (auto it = subscribers_.begin(); it != subscribers_.end(); ++it) {
            if (it->first == id) {
                removed = std::move(it->second);
                subscribers_.erase(it);
                break;
            }
        }
    }

    mutable std::mutex mutex_;
    std::uint64_t nextId_ = 0;
    std::vector<std::pair<std::uint64_t, OnNext>> subscribers_;
    std::optional<T> current_; // set only for a BehaviorSubject
};

} // namespace detail

template <class T>
class PublishSubject {
public:
    using OnNext = typename Observable<T>::OnNext;

    PublishSubject() : core_(std::make_shared<detail::SubjectCore<T>>()) {}

    void onNext(const T& value) const { core_->emit(value); }

    Observable<T> asObservable() const
    {
        return Observable<T>([core = core_](OnNext onNext) { return core->add(std::move(onNext)); });
    }

    Disposable subscribe(OnNext onNext) const { return asObservable().subscribe(std::move(onNext)); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

template <class T>
class BehaviorSubject {
public:
    using OnNext = typename Observable<T>::OnNext;

    explicit BehaviorSubject(T value) : core_(std::make_shared<detail::SubjectCore<T>>(std::move(value))) {}

    void onNext(const T& value) const { core_->emit(value); }

    // The latest value.
    T value() const { return core_->current(); }

    Observable<T> asObservable() const
    {
        return Observable<T>([core = core_](OnNext onNext) { return core->add(std::move(onNext)); });
    }

    Disposable subscribe(OnNext onNext) const { return asObservable().subscribe(std::move(onNext)); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

} // namespace rx
