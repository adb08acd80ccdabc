/*
 * Keeps an object's associated values in a map that is created at the first non-null set, so
 * objects without any hold just a null pointer.
 */
#include "platform/foundation/Object.hpp"

std::shared_ptr<void> NSObject::associatedObject(const void* key) const
{
    if (!associated_) {
        return nullptr;
    }
    auto it = associated_->find(key);
    // The caller gets its own shared_ptr, so the value outlives a later replacement.
    return it == associated_->end() ? nullptr : it->second;
}

void NSObject::setAssociatedObject(const void* key, std::shared_ptr<void> value)
{
    if (!value) {
        if (associated_) {
            associated_->erase(key);
        }
        return;
    }
    if (!associated_) {
        associated_ = std::make_unique<std::map<const void*, std::shared_ptr<void>>>();
    }
    (*associated_)[key] = std::move(value);
}
