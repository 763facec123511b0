/*
 * Puts a table in front of a backing table and answers reads, writes and walks through replaceable
 * rules. Keys and length come from the backing table, while values are fetched through the proxy,
 * so a walk sees what a plain read would. Creating a proxy attaches the behaviour first and then
 * stores the walking routines as its own fields. Read-only proxies are ordinary ones with both
 * rules filled in.
 */
#include "nkquarnlibrary/NKTableProxy.hpp"

#include <memory>
#include <optional>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNonStandardTableUtil.hpp"

namespace NKTableProxy {

namespace {

using NKNonStandardTableUtil::Iteration;

// The flag is read from the configuration on the first call and kept, so later changes to the
// configuration have no effect.
struct ProxyState {
    std::optional<bool> debug;  // fixed when the module loads
    bool isDebug() {
        if (!debug) debug = nk::rt().global("configNK")["debug"].truthy();
        return *debug;
    }
};

class ProxyBehaviour : public nk::TableBehaviour {
public:
    explicit ProxyBehaviour(nk::TablePtr backing) : backing_(std::move(backing)) {}

    nk::Value index(nk::Table& self, const nk::Value& key) override {
        return read_ ? read_(self, key) : nk::Value();
    }
    // Returns true once a rule has taken the write, even if that rule did nothing with it, and
    // false when no rule is set.
    bool newIndex(nk::Table& self, const nk::Value& key, const nk::Value& value) override {
        if (!write_) return false;
        write_(self, key, value);
        return true;
    }
    bool hasOwnWalk() const override { return true; }
    std::pair<nk::Value, nk::Value> next(nk::Table& self, const nk::Value& key) override {
        nk::Value k = backing_->next(key).first;
        if (k.isNil()) return {};
        // Without a read rule the value can be nil while the key is not, so a walk must end on a
        // nil key, never on a nil value.
        return {k, self.get(k)};
    }
    std::size_t length(nk::Table&) override { return backing_->length(); }

    ReadRule read_;
    WriteRule write_;

private:
    nk::TablePtr backing_;
};

// Null for a table with any other behaviour; setting a rule on such a table does nothing.
ProxyBehaviour* behaviourOf(const nk::TablePtr& proxy) {
    return dynamic_cast<ProxyBehaviour*>(proxy->behaviour().get());
}

// The four routines as the proxy's own fields. They hold the proxy weakly, so
// a proxy does not keep itself alive.
void installOperations(const nk::TablePtr& proxy) {
    std::weak_ptr<nk::Table> weak = proxy;
    NKNonStandardTableUtil::Operations ops;
    ops.next = [weak](const nk::Value& key) -> std::pair<nk::Value, nk::Value> {
        auto self = weak.lock();
        return self ? self->next(key) : std::pair<nk::Value, nk::Value>{};
    };
    ops.entries = [weak]() -> Iteration {
        // The last key lives on the heap because the returned function is copyable, and its copies
        // must advance together.
        auto last = std::make_shared<nk::Value>();
        return [weak, last]() -> std::pair<nk::Value, nk::Value> {
            auto self = weak.lock();
            if (!self) return {};
            auto kv = self->next(*last);
            *last = kv.first;
            return kv;
        };
    };
    ops.len = [weak]() -> std::size_t {
        auto self = weak.lock();
        return self ? self->length() : 0;
    };
    ops.indexedEntries = [weak]() -> Iteration {
        auto self = weak.lock();
        double n = self ? static_cast<double>(self->length()) : 0;
        auto position = std::make_shared<double>(0);
        // Positions 1 to the length at the start; a position without a value does not end it.
        return [weak, n, position]() -> std::pair<nk::Value, nk::Value> {
            auto self = weak.lock();
            if (!self || *position >= n) return {};
            *position += 1;
            return {*position, self->get(*position)};
        };
    };
    for (const char* name : {"next", "entries", "len", "indexedEntries"}) {
        proxy->rawSet(name, NKNonStandardTableUtil::operationValue(ops, name));
    }
}

}  // namespace

nk::TablePtr newProxy(const nk::TablePtr& backing) {
    auto proxy = nk::Table::make();
    proxy->setBehaviour(std::make_shared<ProxyBehaviour>(backing));
    installOperations(proxy);
    return proxy;
}

nk::TablePtr newReadOnly(const nk::TablePtr& backing) {
    auto proxy = newProxy(backing);
    // The rule captures the backing table, not the proxy, so the proxy does not own itself.
    // Sub-records are wrapped only when read, which lets a record containing itself be viewed; two
    // reads of one sub-record give two different proxies.
    setReadRule(proxy, [backing](nk::Table&, const nk::Value& key) {
        nk::Value v = backing->get(key);
        return v.isTable() ? nk::Value(newReadOnly(v.asTable())) : v;
    });
    setWriteRule(proxy, readOnlyNewIndex);
    return proxy;
}

void setReadRule(const nk::TablePtr& proxy, ReadRule rule) {
    if (auto* b = behaviourOf(proxy)) b->read_ = std::move(rule);
}

void setWriteRule(const nk::TablePtr& proxy, WriteRule rule) {
    if (auto* b = behaviourOf(proxy)) b->write_ = std::move(rule);
}

void readOnlyNewIndex(nk::Table&, const nk::Value& key, const nk::Value&) {
    if (!nk::rt().service<ProxyState>().isDebug()) return;
    nk::rt().console().print("WARNING : NKTableProxy : trying to modify a read-only table at key\t" +
                             key.toString() + "\t.");
}

// Asking once here, with the answer ignored, settles the flag before a later write could.
void load() { nk::rt().service<ProxyState>().isDebug(); }

}  // namespace NKTableProxy
