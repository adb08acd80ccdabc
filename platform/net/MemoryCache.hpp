#pragma once
// A bounded in-memory cache from text keys to shared objects (decoded images), in the manner
// of the platform's NSCache: each entry has a cost (for images, their pixel bytes), and when
// the total cost or the number of entries passes its limit, the least recently used entries
// are dropped until both fit again. A limit of 0 means no limit. An entry costlier than the
// whole cost limit is not kept at all. Safe to use from any thread.
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

template <class Value>
class MemoryCache {
public:
    explicit MemoryCache(std::size_t totalCostLimit = 0, std::size_t countLimit = 0)
        : totalCostLimit_(totalCostLimit), countLimit_(countLimit)
    {
    }
    MemoryCache(const MemoryCache&) = delete;
    MemoryCache& operator=(const MemoryCache&) = delete;

    // The object under `key`, now the most recently used; nullptr when absent.
    std::shared_ptr<Value> object(const std::string& key)
    {
        std::lock_guard lock(mutex_);
        const auto found = index_.find(key);
        if (found == index_.end()) {
            return nullptr;
        }
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->value;
    }

    // Whether `key` is held, without counting as a use.
    bool contains(const std::string& key) const
    {
        std::lock_guard lock(mutex_);
        return index_.count(key) != 0;
    }

    // Stores (or replaces) the object under `key`; a null object removes the key.
    void setObject(const std::string& key, std::shared_ptr<Value> value, std::size_t cost = 0)
    {
        std::lock_guard lock(mutex_);
        eraseLocked(key);
        if (!value || (totalCostLimit_ != 0 && cost > totalCostLimit_)) {
            return;
        }
        entries_.push_front(Entry{key, std::move(value), cost});
        index_[key] = entries_.begin();
        totalCost_ += cost;
        while ((totalCostLimit_ != 0 && totalCost_ > totalCostLimit_) ||
               (countLimit_ != 0 && entries_.size() > countLimit_)) {
            eraseLocked(entries_.back().key);
        }
    }

    void removeObject(const std::string& key)
    {
        std::lock_guard lock(mutex_);
        eraseLocked(key);
    }

    void removeAllObjects()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
        index_.clear();
        totalCost_ = 0;
    }

    std::size_t count() const
    {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    std::size_t totalCost() const
    {
        std::lock_guard lock(mutex_);
        return totalCost_;
    }

private:
    struct Entry {
        std::string key;
        std::shared_ptr<Value> value;
        std::size_t cost = 0;
    };

    void eraseLocked(const std::string& key)
    {
        const auto found = index_.find(key);
        if (found == index_.end()) {
            return;
        }
        totalCost_ -= found->second->cost;
        entries_.erase(found->second);
        index_.erase(found);
    }

    const std::size_t totalCostLimit_;
    const std::size_t countLimit_;
    mutable std::mutex mutex_;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
    std::size_t totalCost_ = 0;
};
