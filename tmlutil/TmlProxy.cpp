/*
 * Passes the target to WeakProxy, which does the holding and forwarding.
 */
#include "tmlutil/TmlProxy.hpp"

TmlProxy::TmlProxy(const std::shared_ptr<NSObject>& target) : WeakProxy<NSObject>(target) {}

TmlProxy::~TmlProxy() = default;
