#pragma once
// Table proxies: views that walk a backing record through the iteration
// routines `next`, `entries`, `len` and `indexedEntries`, reading every value
// through the proxy itself so that its read rule decides; and read-only views
// that read through to the backing record and store nothing.
#include <functional>

#include "engine/core/Value.hpp"

namespace NKTableProxy {

// Called for keys the proxy does not hold itself.
using ReadRule = std::function<nk::Value(nk::Table& proxy, const nk::Value& key)>;
// Called for writes to keys the proxy does not hold itself; nothing is stored.
using WriteRule = std::function<void(nk::Table& proxy, const nk::Value& key, const nk::Value& value)>;

// `new`: a proxy over `backing` without a read rule.
nk::TablePtr newProxy(const nk::TablePtr& backing);
// A proxy reading the backing record's current values (records come back as
// fresh read-only proxies) whose write rule is readOnlyNewIndex.
nk::TablePtr newReadOnly(const nk::TablePtr& backing);
// Sets the rules of a proxy made by newProxy or newReadOnly.
void setReadRule(const nk::TablePtr& proxy, ReadRule rule);
void setWriteRule(const nk::TablePtr& proxy, WriteRule rule);

// The write rule of read-only proxies: a warning in a debug build (as the
// module loaded), nothing otherwise.
void readOnlyNewIndex(nk::Table& proxy, const nk::Value& key, const nk::Value& value);

// Load-time work: fixes the build mode of readOnlyNewIndex.
void load();

}  // namespace NKTableProxy
