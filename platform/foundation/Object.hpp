#pragma once
// The root of the object world: views, controllers, stores and popups live in shared_ptr and
// are created with make<T>(), which constructs and then runs the virtual initialisation step.
#include "platform/foundation/LiveObjects.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    virtual ~NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;

    // Associated objects: one strong slot per fixed key (the address of a static in the code
    // that owns the slot). Setting a key again replaces what it held; nullptr empties it.
    std::shared_ptr<void> associatedObject(const void* key) const;
    void setAssociatedObject(const void* key, std::shared_ptr<void> value);

protected:
    NSObject() = default;

    // Second creation phase, run by make<T>() once the object is fully constructed, so that
    // hooks a base class calls from here dispatch to the subclass. Overriders call the base
    // first. Constructors only store their arguments.
    virtual void initialize() {}

    template <class T, class... Args>
    friend std::shared_ptr<T> make(Args&&... args);

private:
    std::unique_ptr<std::map<const void*, std::shared_ptr<void>>> associated_;
    [[no_unique_address]] LiveTally<LiveKind::object> liveTally_;
};

// Creates an object of the object world: construct, then run initialize().
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args)
{
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    static_cast<NSObject&>(*object).initialize();
    return object;
}

// The shared_ptr that owns `object`, typed as T (the object was made with make<T>()).
template <class T>
std::shared_ptr<T> sharedOf(T* object)
{
    using Root = std::conditional_t<std::is_const_v<T>, const NSObject, NSObject>;
    return std::static_pointer_cast<T>(static_cast<Root*>(object)->shared_from_this());
}

// A weak reference to `object`, for closures that must not keep their owner alive.
template <class T>
std::weak_ptr<T> weakOf(T* object)
{
    return sharedOf(object);
}

namespace object_detail {

template <class Member>
struct MemberArity;
template <class R, class C, class... Params, bool NE>
struct MemberArity<R (C::*)(Params...) noexcept(NE)> : std::integral_constant<std::size_t, sizeof...(Params)> {};
template <class R, class C, class... Params, bool NE>
struct MemberArity<R (C::*)(Params...) const noexcept(NE)> : std::integral_constant<std::size_t, sizeof...(Params)> {};

template <class Self, class Member, class Args, std::size_t... I>
void invokeLeading(Self& self, Member member, Args&& args, std::index_sequence<I...>)
{
    std::invoke(member, self, std::get<I>(std::forward<Args>(args))...);
}

} // namespace object_detail

// A closure that runs a member of `object` while the object lives and does nothing once it is
// gone; it never keeps the object alive. The member takes the leading arguments the closure is
// called with: the rest (a control's sender, a timer) are dropped, and its result too.
//
//     button->addAction(UIControlEvents::touchUpInside, bindWeak(this, &SignInScreen::submit));
//     tabBar_->itemTapHandler = bindWeak(this, &UITabBarController::tabTapped); // takes the index
//
// A closure that does more than call one member is written out: [weak = weakOf(this)] { ... }.
template <class T, class Member>
    requires std::is_member_function_pointer_v<Member>
auto bindWeak(T* object, Member member)
{
    constexpr std::size_t taken = object_detail::MemberArity<Member>::value;
    return [weak = weakOf(object), member](auto&&... args)
               requires(sizeof...(args) >= taken)
    {
        if (auto self = weak.lock()) {
            object_detail::invokeLeading(*self, member, std::forward_as_tuple(std::forward<decltype(args)>(args)...),
                                         std::make_index_sequence<taken>{});
        }
    };
}
