#pragma once
// combineLatest of two or three streams: once every source has given a value, the tuple of the
// latest values, then a new tuple at each value of any source (nothing is de-duplicated).
// Sources that give a value at subscription (subjects that keep one, a text field's text) make
// the first tuple come during subscribe().
//
//     rx::combineLatest(rx::text(email).orEmpty(), rx::text(password).orEmpty(),
//                       [](const std::string& e, const std::string& p) { return !e.empty() && !p.empty(); })
//         .subscribe([weak = weakOf(this)](const bool& enabled) { ... })
//         .disposed(disposeBag_);
//
// Disposing the combined subscription disposes every source subscription; nothing is delivered
// after that. Values from several threads are delivered one at a time.
#include "platform/rx/Observable.hpp"

#include <mutex>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace rx {

namespace detail {

template <class... T>
struct CombineLatestState {
    std::recursive_mutex mutex; // a subscriber may make a source emit again from inside its call
    std::tuple<std::optional<T>...> latest;
};

template <class... T, std::size_t... I>
Disposable subscribeCombined(const std::tuple<Observable<T>...>& sources,
                             std::function<void(const std::tuple<T...>&)> onNext, std::index_sequence<I...>)
{
    auto state = std::make_shared<CombineLatestState<T...>>();
    auto subscriptions = std::make_shared<std::vector<Disposable>>();
    auto subscribeOne = [&]<std::size_t N>(std::integral_constant<std::size_t, N>) {
        subscriptions->push_back(std::get<N>(sources).subscribe([state, onNext](const auto& value) {
            std::lock_guard lock(state->mutex);
            std::get<N>(state->latest) = value;
            bool complete = std::apply([](const auto&... latest) { return (latest.has_value() && ...); }, state->latest);
            if (complete) {
                onNext(std::apply([](const auto&... latest) { return std::tuple<T...>(*latest...); }, state->latest));
            }
        }));
    };
    (subscribeOne(std::integral_constant<std::size_t, I>{}), ...);
    return Disposable([subscriptions] {
        for (const auto& subscription : *subscriptions) {
            subscription.dispose();
        }
    });
}

} // namespace detail

// The latest values as a tuple.
template <class A, class B, class... C>
Observable<std::tuple<A, B, C...>> combineLatest(const Observable<A>& a, const Observable<B>& b,
                                                 const Observable<C>&... c)
{
    static_assert(sizeof...(C) <= 1, "combineLatest takes two or three streams");
    using Tuple = std::tuple<A, B, C...>;
    return Observable<Tuple>([sources = std::tuple<Observable<A>, Observable<B>, Observable<C>...>(a, b, c...)](
                                 std::function<void(const Tuple&)> onNext) {
        return detail::subscribeCombined(sources, std::move(onNext), std::index_sequence_for<A, B, C...>{});
    });
}

// The latest values passed through `selector` (the platform's resultSelector).
template <class A, class B, class F>
    requires std::is_invocable_v<const F&, const A&, const B&>
auto combineLatest(const Observable<A>& a, const Observable<B>& b, F selector)
{
    return combineLatest(a, b).map(
        [selector = std::move(selector)](const std::tuple<A, B>& values) { return std::apply(selector, values); });
}

template <class A, class B, class C, class F>
    requires std::is_invocable_v<const F&, const A&, const B&, const C&>
auto combineLatest(const Observable<A>& a, const Observable<B>& b, const Observable<C>& c, F selector)
{
    return combineLatest(a, b, c).map(
        [selector = std::move(selector)](const std::tuple<A, B, C>& values) { return std::apply(selector, values); });
}

} // namespace rx
