#pragma once
// The handle of a subscription. Copies share one subscription; dispose() ends it once, however
// often it is called and from whichever copy. Dropping a Disposable does not end the
// subscription: hand it to the owner's DisposeBag (disposed(bag)) so it ends with the owner.
#include <functional>
#include <memory>

namespace rx {

class DisposeBag;

class Disposable {
public:
    // Nothing to end (already disposed).
    Disposable() = default;
    explicit Disposable(std::function<void()> dispose);

    void dispose() const;
    bool isDisposed() const;

    // Moves this subscription into `bag`: it ends when the bag is destroyed.
    void disposed(DisposeBag& bag) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace rx
