#pragma once
// Process-wide objects that are created once, at first use (user defaults, the keychain, the
// main bundle, computed screen constants). Each registers how to forget itself, so that a test
// can pick a device profile or a data folder and call resetProcessState() before first use.
// Resetting while something still holds a reference to the old object is the caller's fault:
// tests reset in their set-up only.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Forgets every registered process-wide object; each is created anew at its next use.
void resetProcessState();

// Registers a reset step; used by ProcessGlobal and by globals with their own storage.
void onResetProcessState(std::function<void()> reset);

template <class T>
class ProcessGlobal {
public:
    explicit ProcessGlobal(std::function<std::shared_ptr<T>()> create) : create_(std::move(create))
    {
        onResetProcessState([this] { reset(); });
    }
    ProcessGlobal(const ProcessGlobal&) = delete;
    ProcessGlobal& operator=(const ProcessGlobal&) = delete;

    T& get() { return *shared(); }

    std::shared_ptr<T> shared()
    {
        std::lock_guard lock(mutex_);
        if (!object_) {
            object_ = create_();
        }
        return object_;
    }

    // Replaces the object (tests install a prepared one).
    void set(std::shared_ptr<T> object)
    {
        std::lock_guard lock(mutex_);
        object_ = std::move(object);
    }

    void reset() { set(nullptr); }

private:
    std::function<std::shared_ptr<T>()> create_;
    std::mutex mutex_;
    std::shared_ptr<T> object_;
};
