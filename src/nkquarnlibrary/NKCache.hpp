#pragma once
// NKCache (module; global NKCache): bounded first-in first-out pools of
// objects to hand out again instead of building anew, and an owner's pools by
// id. An owner is any record holding `caches` (id -> pool), given by
// addCaches or a first addCacheForId.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

#include "engine/core/Value.hpp"

namespace NKCache {

inline constexpr std::size_t kDefaultSize = 10;

class Pool : public nk::Object {
public:
    explicit Pool(std::size_t size) : size_(size) {}
    std::string typeName() const override { return "NKCache"; }

    // True when the object is already pooled (the same object) or was
    // appended; false when the pool is full and the object is not taken.
    bool addObjectToCache(const nk::Value& object);
    // The oldest object, removed; nil when empty.
    nk::Value getObjectFromCache();
    // Calls `callback` with each pooled object, oldest first, then empties the pool.
    void cleanupCache(const std::function<void(const nk::Value&)>& callback = {});

    std::size_t size() const { return size_; }
    const std::deque<nk::Value>& objects() const { return objects_; }

private:
    std::size_t size_;
    std::deque<nk::Value> objects_;
};

using PoolPtr = std::shared_ptr<Pool>;
using Callback = std::function<void(const nk::Value&)>;

PoolPtr newCache(std::size_t size);

// Gives `owner` an empty `caches` and the pool-by-id operations as function
// fields, called with the owner first.
void addCaches(const nk::TablePtr& owner);
// A new empty pool under `id`, replacing any pool there.
PoolPtr addCacheForId(const nk::TablePtr& owner, const nk::Value& id, std::size_t size = kDefaultSize);
// The pool under `id`, made with the default size when absent.
PoolPtr getCacheForId(const nk::TablePtr& owner, const nk::Value& id);
bool addObjectToCacheId(const nk::TablePtr& owner, const nk::Value& id, const nk::Value& object);
nk::Value getObjectFromCacheId(const nk::TablePtr& owner, const nk::Value& id);
// Nothing when there is no pool under `id`.
void cleanupCacheId(const nk::TablePtr& owner, const nk::Value& id, const Callback& callback = {});
void cleanupAllCaches(const nk::TablePtr& owner, const Callback& callback = {});

nk::Value moduleValue();

}  // namespace NKCache
