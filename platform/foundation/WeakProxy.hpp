#pragma once
// A proxy that holds its target weakly and forwards calls to it while it lives. It stands where
// a strong reference would make a cycle (a timer or a display link owning its target). C++ has
// no message forwarding, so a call names the member to forward: forward(&Target::method, args).
// A call is dropped when the target is gone or is not of the member's class, and the caller
// then gets nothing (std::nullopt, or false for members without a result).
#include "platform/foundation/Object.hpp"

#include <memory>
#include <optional>
#include <type_traits>

template <class T>
class WeakProxy : public NSObject {
public:
    explicit WeakProxy(const std::shared_ptr<T>& target) : target_(target) {}

    std::shared_ptr<T> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<T>& target) { target_ = target; }

    template <class C, class R, class... P, class... A>
    auto forward(R (C::*method)(P...), A&&... args) { return call<C, R>(method, std::forward<A>(args)...); }

    template <class C, class R, class... P, class... A>
    auto forward(R (C::*method)(P...) const, A&&... args) { return call<C, R>(method, std::forward<A>(args)...); }

private:
    // Whether the target answers: it must be alive and of class C.
    template <class C>
    static C* receiver(T* target)
    {
        if constexpr (std::is_base_of_v<C, T>) {
            return target;
        } else {
            return dynamic_cast<C*>(target);
        }
    }

    template <class C, class R, class M, class... A>
    auto call(M method, A&&... args) -> std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>
    {
        std::shared_ptr<T> target = target_.lock(); // held for the length of the call
        C* object = target ? receiver<C>(target.get()) : nullptr;
        if constexpr (std::is_void_v<R>) {
            if (!object) {
                return false;
            }
            (object->*method)(std::forward<A>(args)...);
            return true;
        } else {
            if (!object) {
                return std::nullopt;
            }
            return std::optional<R>((object->*method)(std::forward<A>(args)...));
        }
    }

    std::weak_ptr<T> target_;
};
