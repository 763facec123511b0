/*
 * Keeps bounded queues of reusable objects, either on their own or in a table stored in an owner
 * record's "caches" field. The by-id functions find that table through cachesOf, pick the queue
 * and call its own method. Adding a pool, and adding or taking an object, create a missing table,
 * while a plain lookup or a cleanup stops with an error. One set of wrappers serves both the
 * module record and the owners set up by addCaches; they check and convert the arguments before
 * the typed functions run.
 */
#include "nkquarnlibrary/NKCache.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKCache {

bool Pool::addObjectToCache(const nk::Value& object) {
    // Tested before the size, so an object that is already pooled gives true even in a full pool.
    // With size 2 and [A, B], adding B gives true and adding C gives false.
    if (std::find(objects_.begin(), objects_.end(), object) != objects_.end()) return true;
    // A pool of size 0 takes nothing.
    if (objects_.size() >= size_) return false;
    objects_.push_back(object);
    return true;
}

nk::Value Pool::getObjectFromCache() {
    if (objects_.empty()) return {};
    nk::Value oldest = objects_.front();
    objects_.pop_front();
    return oldest;
}

void Pool::cleanupCache(const Callback& callback) {
    std::deque<nk::Value> pooled;
    // The pool is emptied before the first callback runs. A callback may therefore add to this
    // same pool without disturbing the loop, and what it adds stays pooled afterwards.
    pooled.swap(objects_);
    if (callback) {
        for (const nk::Value& object : pooled) callback(object);
    }
}

PoolPtr newCache(std::size_t size) { return std::make_shared<Pool>(size); }

namespace {

// Null comes back only when create is false. A "caches" field that is not a table counts as
// missing, and is overwritten when create is true.
nk::TablePtr cachesOf(const nk::TablePtr& owner, bool create) {
    nk::Value caches = owner->get("caches");
    if (caches.isTable()) return caches.asTable();
    if (!create) return nullptr;
    auto made = nk::Table::make();
    owner->set("caches", made);
    return made;
}

// Unusable sizes give the default instead of being clamped: 5 stays 5, while 2.5, -1, a missing
// value or 2000000, which is above the limit of 1048576, all give 10.
std::size_t sizeFrom(const nk::Value& v) {
    auto size = v.isNumber() ? nk::toInteger<std::size_t>(v.asNumber(), nk::Fraction::Refuse, 0, 1u << 20)
                             : std::optional<std::size_t>{};
    return size ? *size : kDefaultSize;
}

// An empty callback makes cleanupCache drop the objects without calling anything. Otherwise the
// returned function keeps the script function alive.
Callback callbackFrom(const nk::Value& v) {
    if (!v.isFunction()) return {};
    nk::FunctionPtr fn = v.asFunction();
    return [fn](const nk::Value& object) { fn->fn({object}); };
}

nk::TablePtr ownerFrom(const nk::Values& a) {
    nk::Value owner = nk::arg(a, 0);
    if (!owner.isTable()) nk::stop("NKCache", "caches", "the owner is not a record");
    return owner.asTable();
}

PoolPtr poolFrom(const nk::Values& a) {
    auto pool = nk::arg(a, 0).as<Pool>();
    if (!pool) nk::stop("NKCache", "cache", "expected a pool on argument #1");
    return pool;
}

using Fn = std::function<nk::Values(const nk::Values&)>;

// Checks the owner once for all the by-id operations. The full argument list is passed on, so an
// operation finds the owner at index 0 and its own arguments from index 1.
Fn byId(const std::function<nk::Value(const nk::TablePtr&, const nk::Values&)>& op) {
    return [op](const nk::Values& a) { return nk::Values{op(ownerFrom(a), a)}; };
}

nk::TablePtr byIdOperations() {
    return nk::Table::record(
        {{"addCacheForId", nk::makeFunction(byId([](const nk::TablePtr& o, const nk::Values& a) {
              return nk::Value(addCacheForId(o, nk::arg(a, 1), sizeFrom(nk::arg(a, 2))));
          }), "NKCache.addCacheForId")},
         {"getCacheForId", nk::makeFunction(byId([](const nk::TablePtr& o, const nk::Values& a) {
              return nk::Value(getCacheForId(o, nk::arg(a, 1)));
          }), "NKCache.getCacheForId")},
         {"addObjectToCacheId", nk::makeFunction(byId([](const nk::TablePtr& o, const nk::Values& a) {
              return nk::Value(addObjectToCacheId(o, nk::arg(a, 1), nk::arg(a, 2)));
          }), "NKCache.addObjectToCacheId")},
         {"getObjectFromCacheId", nk::makeFunction(byId([](const nk::TablePtr& o, const nk::Values& a) {
              return getObjectFromCacheId(o, nk::arg(a, 1));
          }), "NKCache.getObjectFromCacheId")},
         {"cleanupCacheId", nk::makeFunction(byId([](const nk::TablePtr& o, const nk::Values& a) {
              cleanupCacheId(o, nk::arg(a, 1), callbackFrom(nk::arg(a, 2)));
              return nk::Value();
          }), "NKCache.cleanupCacheId")},
         {"cleanupAllCaches", nk::makeFunction(byId([](const nk::TablePtr& o, const nk::Values& a) {
              cleanupAllCaches(o, callbackFrom(nk::arg(a, 1)));
              return nk::Value();
          }), "NKCache.cleanupAllCaches")}});
}

}  // namespace

void addCaches(const nk::TablePtr& owner) {
    // An existing table is replaced, so pools stored there earlier are no longer reachable through
    // this owner.
    owner->set("caches", nk::Table::make());
    // The functions are not bound to this owner and still need it as their first argument. Fields
    // with the same names are overwritten.
    NKTable::forEachRaw(*byIdOperations(), [&](const nk::Value& k, const nk::Value& v) { owner->set(k, v); });
}

PoolPtr addCacheForId(const nk::TablePtr& owner, const nk::Value& id, std::size_t size) {
    auto pool = newCache(size);
    cachesOf(owner, true)->set(id, pool);
    return pool;
}

PoolPtr getCacheForId(const nk::TablePtr& owner, const nk::Value& id) {
    auto caches = cachesOf(owner, false);
    if (!caches) nk::stop("NKCache", "getCacheForId", "the owner has no caches");
    // An entry that is not a pool is treated like a missing one and gets replaced by a new pool.
    if (auto pool = caches->get(id).as<Pool>()) return pool;
    return addCacheForId(owner, id);
}

bool addObjectToCacheId(const nk::TablePtr& owner, const nk::Value& id, const nk::Value& object) {
    // getCacheForId stops when the owner has no table, so it has to be created first.
    cachesOf(owner, true);
    return getCacheForId(owner, id)->addObjectToCache(object);
}

nk::Value getObjectFromCacheId(const nk::TablePtr& owner, const nk::Value& id) {
    // On a new owner this leaves an empty pool behind and returns nil.
    cachesOf(owner, true);
    return getCacheForId(owner, id)->getObjectFromCache();
}

void cleanupCacheId(const nk::TablePtr& owner, const nk::Value& id, const Callback& callback) {
    auto caches = cachesOf(owner, false);
    if (!caches) nk::stop("NKCache", "cleanupCacheId", "the owner has no caches");
    // Unlike getCacheForId, a cleanup does not create a pool for an unknown id.
    if (auto pool = caches->get(id).as<Pool>()) pool->cleanupCache(callback);
}

void cleanupAllCaches(const nk::TablePtr& owner, const Callback& callback) {
    auto caches = cachesOf(owner, false);
    if (!caches) nk::stop("NKCache", "cleanupAllCaches", "the owner has no caches");
    NKTable::forEachRaw(*caches, [&](const nk::Value&, const nk::Value& v) {
        // Values in the table that are not pools are skipped.
        if (auto pool = v.as<Pool>()) pool->cleanupCache(callback);
    });
}

nk::Value moduleValue() {
    // A fresh record on each call, so the fields added below do not show up on owners.
    auto m = byIdOperations();
    m->set("newCache", nk::makeFunction1([](const nk::Values& a) {
        // The size is read from the second argument, and the first is ignored. The pool functions
        // below take their pool from the first.
        return nk::Value(newCache(sizeFrom(nk::arg(a, 1))));
    }, "NKCache.newCache"));
    m->set("addCaches", nk::makeFunction([](const nk::Values& a) {
        addCaches(ownerFrom(a));
        return nk::Values{};
    }, "NKCache.addCaches"));
    m->set("addObjectToCache", nk::makeFunction1([](const nk::Values& a) {
        return nk::Value(poolFrom(a)->addObjectToCache(nk::arg(a, 1)));
    }, "NKCache.addObjectToCache"));
    m->set("getObjectFromCache", nk::makeFunction1([](const nk::Values& a) {
        return poolFrom(a)->getObjectFromCache();
    }, "NKCache.getObjectFromCache"));
    m->set("cleanupCache", nk::makeFunction([](const nk::Values& a) {
        poolFrom(a)->cleanupCache(callbackFrom(nk::arg(a, 1)));
        return nk::Values{};
    }, "NKCache.cleanupCache"));
    return nk::Value(m);
}

}  // namespace NKCache
