#pragma once
// A weak reference to a table, function or object carried by a Value; scalars
// are kept as they are. Registries that must not keep their entries alive
// (observers, owners) hold these.
#include <memory>
#include <variant>

#include "engine/core/Value.hpp"

namespace nk {

class WeakValue {
public:
    WeakValue() = default;
    explicit WeakValue(const Value& v) : identity_(v.identity()) {
        switch (v.type()) {
            case Value::Type::Table: ref_ = std::weak_ptr<Table>(v.asTable()); break;
            case Value::Type::Function: ref_ = std::weak_ptr<Function>(v.asFunction()); break;
            case Value::Type::Object: ref_ = std::weak_ptr<Object>(v.asObject()); break;
            default: ref_ = v; break;
        }
    }
    // The value, or nil once the referenced entity has gone.
    Value lock() const {
        return std::visit(
            [](const auto& r) -> Value {
                if constexpr (std::is_same_v<std::decay_t<decltype(r)>, Value>) {
                    return r;
                } else {
                    auto p = r.lock();
                    return p ? Value(p) : Value();
                }
            },
            ref_);
    }
    bool expired() const {
        return std::visit(
            [](const auto& r) {
                if constexpr (std::is_same_v<std::decay_t<decltype(r)>, Value>) {
                    return false;
                } else {
                    return r.expired();
                }
            },
            ref_);
    }
    // Address of the referenced entity (null for scalars); stays the same after it has gone.
    const void* identity() const { return identity_; }
    bool refersTo(const Value& v) const {
        return identity_ ? identity_ == v.identity() : std::get_if<Value>(&ref_) && *std::get_if<Value>(&ref_) == v;
    }

private:
    std::variant<Value, std::weak_ptr<Table>, std::weak_ptr<Function>, std::weak_ptr<Object>> ref_;
    const void* identity_ = nullptr;
};

}  // namespace nk
