#pragma once
// Numeric properties by name: what the engine's transitions and the tween
// engine animate. Display objects implement it for their display properties
// (x, y, rotation, alpha, xScale, ...); `TableProperties` serves any record.
#include <string_view>

#include "engine/core/Value.hpp"

namespace nk {

class PropertyTarget {
public:
    virtual ~PropertyTarget() = default;
    // False when the target has no such numeric property.
    virtual bool getNumber(std::string_view name, double& out) const = 0;
    virtual bool setNumber(std::string_view name, double value) = 0;
};

// The numeric fields of a record.
class TableProperties : public PropertyTarget {
public:
    explicit TableProperties(TablePtr table) : table_(std::move(table)) {}
    bool getNumber(std::string_view name, double& out) const override {
        Value v = table_->get(Value(name));
        if (!v.isNumber()) return false;
        out = v.asNumber();
        return true;
    }
    bool setNumber(std::string_view name, double value) override {
        table_->set(Value(name), value);
        return true;
    }
    const TablePtr& table() const { return table_; }

private:
    TablePtr table_;
};

}  // namespace nk
