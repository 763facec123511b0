#pragma once
// A physics group passes its position on to its children: setting `x` or `y`
// moves every child by the change while the group itself stays where it is, so
// children that carry physics bodies are each moved (and their bodies follow
// at the next step). `x` and `y` are virtual through the numeric properties
// (`getNumber`/`setNumber`: tweens and record writes), kept in the record
// fields "__nkphysicsgroup_x" and "__nkphysicsgroup_y".
//
// `DisplayObject::setX`/`setY` (and `setPosition`) are not virtual: called on
// the group through a base reference they move the group itself, like any group.
#include <memory>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace NKPhysicsGroup {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKPhysicsGroup";

class PhysicsGroup : public nk::Group {
public:
    std::string typeName() const override { return "PhysicsGroup"; }

    double virtualX() const { return stored("__nkphysicsgroup_x"); }
    double virtualY() const { return stored("__nkphysicsgroup_y"); }
    void setVirtualX(double v) { shift("__nkphysicsgroup_x", v, true); }
    void setVirtualY(double v) { shift("__nkphysicsgroup_y", v, false); }

    bool getNumber(std::string_view name, double& out) const override;
    bool setNumber(std::string_view name, double value) override;

private:
    double stored(const char* key) const;
    void shift(const char* key, double value, bool alongX);
};
using PhysicsGroupPtr = std::shared_ptr<PhysicsGroup>;

PhysicsGroupPtr newGroup();

// The module record {newGroup}; no global.
nk::Value moduleValue();

}  // namespace NKPhysicsGroup
