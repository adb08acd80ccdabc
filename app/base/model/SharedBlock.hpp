#pragma once
// A closure field of a value record: copies of the record share the one closure (and whatever
// it captured) instead of each copying it. Empty by default; assign any callable.
//
//     BaseCellModel row{.title = "About", .selectBlock = [] { openAbout(); }};
//     auto copy = row;                    // copy.selectBlock.sharesWith(row.selectBlock)
//     if (row.selectBlock) row.selectBlock();
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <class Signature>
class SharedBlock;

template <class R, class... Args>
class SharedBlock<R(Args...)> {
public:
    SharedBlock() = default;
    SharedBlock(std::nullptr_t) {}
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, SharedBlock> && std::is_invocable_r_v<R, F&, Args...>)
    SharedBlock(F function)
    {
        std::function<R(Args...)> wrapped(std::move(function));
        if (wrapped)
            function_ = std::make_shared<const std::function<R(Args...)>>(std::move(wrapped));
    }

    explicit operator bool() const { return function_ != nullptr; }
    // Only on a set block.
    R operator()(Args... args) const { return (*function_)(std::forward<Args>(args)...); }
    // Whether both are the same closure (two empty blocks count as the same).
    bool sharesWith(const SharedBlock& other) const { return function_ == other.function_; }

private:
    std::shared_ptr<const std::function<R(Args...)>> function_;
};
