#pragma once
// A proxy that holds one target weakly and forwards calls to it while it lives: where the
// original forwards any message it does not implement, a caller here names the member,
// proxy->forward(&Target::tick, args...). A call the target does not answer (it is gone, or
// it is not of the member's class) is dropped and answers nothing.
#include "platform/foundation/WeakProxy.hpp"

class TmlProxy : public WeakProxy<NSObject> {
public:
    // initWithTarget: create with make<TmlProxy>(target).
    explicit TmlProxy(const std::shared_ptr<NSObject>& target);
    ~TmlProxy() override;
};
