#pragma once
// Owns subscriptions for an object (a screen, a cell, a view model) and ends them all when it
// is destroyed, so that a subscription lives exactly as long as the member bag of its owner.
// Assigning a new bag (bag = DisposeBag()) ends the old bag's subscriptions.
#include "platform/rx/Disposable.hpp"

#include <mutex>
#include <vector>

namespace rx {

class DisposeBag {
public:
    DisposeBag() = default;
    ~DisposeBag();
    DisposeBag(const DisposeBag&) = delete;
    DisposeBag& operator=(const DisposeBag&) = delete;
    DisposeBag(DisposeBag&& other) noexcept;
    DisposeBag& operator=(DisposeBag&& other) noexcept;

    void insert(Disposable disposable);

private:
    std::vector<Disposable> take();

    std::mutex mutex_;
    std::vector<Disposable> disposables_;
};

} // namespace rx
