/*
 * Tests pools that hold a limited number of objects and hand them out oldest first. The first
 * tests use a pool directly; the others reach pools by an id on an owner table, which gets its
 * `caches` from addCaches or from the first object added.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKCache.hpp"

namespace {

class Cache : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // All three are empty tables, yet a pool counts them as different objects.
    nk::Value a = nk::Table::make(), b = nk::Table::make(), c = nk::Table::make();
};

TEST_F(Cache, TheSameObjectIsKeptOnce) {
    auto pool = NKCache::newCache(5);
    EXPECT_TRUE(pool->addObjectToCache(a));
    // Adding an object already held answers true as well, although nothing is stored.
    EXPECT_TRUE(pool->addObjectToCache(a));
    EXPECT_EQ(pool->objects().size(), 1u);
}

TEST_F(Cache, AFullPoolRefusesAndHandsOutTheOldestFirst) {
    auto pool = NKCache::newCache(2);
    EXPECT_TRUE(pool->addObjectToCache(a));
    EXPECT_TRUE(pool->addObjectToCache(b));
    EXPECT_FALSE(pool->addObjectToCache(c));
    EXPECT_EQ(pool->getObjectFromCache(), a);
    EXPECT_EQ(pool->getObjectFromCache(), b);
    EXPECT_TRUE(pool->getObjectFromCache().isNil());
}

TEST_F(Cache, CleanupCallsBackOldestFirstAndKeepsThePoolUnderItsId) {
    auto owner = nk::Table::make();
    NKCache::addCaches(owner);
    NKCache::addCacheForId(owner, "bullets", 3);
    for (const nk::Value& o : {a, b, c}) NKCache::addObjectToCacheId(owner, "bullets", o);
    std::vector<nk::Value> seen;
    NKCache::cleanupCacheId(owner, "bullets", [&](const nk::Value& o) { seen.push_back(o); });
    EXPECT_EQ(seen, (std::vector<nk::Value>{a, b, c}));
    EXPECT_TRUE(NKCache::getObjectFromCacheId(owner, "bullets").isNil());
    // The cleaned pool is empty, so size() is its capacity; objects().size() gives the number
    // held.
    EXPECT_EQ(NKCache::getCacheForId(owner, "bullets")->size(), 3u);
    NKCache::cleanupCacheId(owner, "none");  // no pool: nothing
}

TEST_F(Cache, PoolsByIdAreMadeWithTheDefaultSizeAndCleanedTogether) {
    auto owner = nk::Table::make();
    EXPECT_THROW(NKCache::cleanupAllCaches(owner), nk::Error) << "an owner without caches";
    // Adding creates what is missing, whereas the cleanup above throws on an owner without caches.
    NKCache::addObjectToCacheId(owner, "a", a);  // creates `caches` and the pool
    NKCache::addObjectToCacheId(owner, "b", b);
    EXPECT_EQ(NKCache::getCacheForId(owner, "a")->size(), NKCache::kDefaultSize);
    int cleaned = 0;
    NKCache::cleanupAllCaches(owner, [&](const nk::Value&) { ++cleaned; });
    EXPECT_EQ(cleaned, 2);
}

TEST_F(Cache, TheRecordFormCallsWithTheOwnerFirst) {
    auto owner = nk::Table::make();
    NKCache::addCaches(owner);
    nk::Value owned(owner);
    // The owner is passed explicitly as the first argument; looking the function up on `owned`
    // does not supply it.
    owned["addObjectToCacheId"].call({owned, "x", a});
    EXPECT_EQ(owned["getObjectFromCacheId"].call({owned, "x"}).at(0), a);
}

}  // namespace
