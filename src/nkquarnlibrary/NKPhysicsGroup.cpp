/*
 * Passes a virtual position on to the children. Numeric writes to `x` or `y` end in shift, which
 * moves each child by the change and stores the new value; numeric reads return that stored value,
 * and other names go to the base group.
 */
#include "nkquarnlibrary/NKPhysicsGroup.hpp"

namespace NKPhysicsGroup {

double PhysicsGroup::stored(const char* key) const {
    return const_cast<PhysicsGroup*>(this)->record().get(key).asNumber(0);
}

// Setting 25 over a stored 10 moves each child by 15. A value not yet set reads as 0, and a child
// added later keeps its place until the next change.
void PhysicsGroup::shift(const char* key, double value, bool alongX) {
    double change = value - stored(key);
    for (const auto& child : children()) {
        if (alongX) {
            child->setX(child->x() + change);
        } else {
            child->setY(child->y() + change);
        }
    }
    record().set(key, value);
}

bool PhysicsGroup::getNumber(std::string_view name, double& out) const {
    if (name == "x") {
        out = virtualX();
        return true;
    }
    if (name == "y") {
        out = virtualY();
        return true;
    }
    return nk::Group::getNumber(name, out);
}

bool PhysicsGroup::setNumber(std::string_view name, double value) {
    if (name == "x") {
        setVirtualX(value);
        return true;
    }
    if (name == "y") {
        setVirtualY(value);
        return true;
    }
    return nk::Group::setNumber(name, value);
}

PhysicsGroupPtr newGroup() { return std::make_shared<PhysicsGroup>(); }

nk::Value moduleValue() {
    auto m = nk::Table::make();
    m->set("newGroup", nk::Value(nk::makeFunction1([](const nk::Values&) { return nk::Value(newGroup()); }, "newGroup")));
    return nk::Value(m);
}

}  // namespace NKPhysicsGroup
