#pragma once
// A stream of values, cold: nothing happens until subscribe(), and each subscription runs the
// subscribe function on its own. Streams here carry values only (no error or completion
// events): the app's failures are values, and its streams end by being disposed.
//
// Closures given to subscribe() and map() are kept until the subscription is disposed, so a
// closure that refers to its owner holds it weakly (bindWeak(this, &Screen::show), or a lambda
// capturing weakOf(this)); the stream itself holds nothing else of the subscriber.
#include "platform/rx/Disposable.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace rx {

template <class T>
class Observable {
public:
    using Element = T;
    using OnNext = std::function<void(const T&)>;
    // Starts producing into the given onNext and returns how to stop.
    using SubscribeFunction = std::function<Disposable(OnNext)>;

    explicit Observable(SubscribeFunction subscribe) : subscribe_(std::move(subscribe)) {}

    static Observable create(SubscribeFunction subscribe) { return Observable(std::move(subscribe)); }

    // No value reaches onNext once the returned Disposable has been disposed, even from an
    // emission already under way.
    Disposable subscribe(OnNext onNext) const
    {
        auto live = std::make_shared<std::atomic<bool>>(true);
        Disposable source = subscribe_([live, onNext = std::move(onNext)](const T& value) {
            if (*live) {
                onNext(value);
            }
        });
        return Disposable([live, source] {
            *live = false;
            source.dispose();
        });
    }

    template <class F>
    auto map(F transform) const -> Observable<std::decay_t<std::invoke_result_t<const F&, const T&>>>
    {
        using U = std::decay_t<std::invoke_result_t<const F&, const T&>>;
        return Observable<U>([source = *this, transform = std::move(transform)](std::function<void(const U&)> onNext) {
            return source.subscribe(
                [transform, onNext = std::move(onNext)](const T& value) { onNext(transform(value)); });
        });
    }

private:
    SubscribeFunction subscribe_;
};

} // namespace rx
