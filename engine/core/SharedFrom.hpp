#pragma once
// An object already owned by shared pointers, as one more owner of its own
// type: for handing an object itself to a pool, to `nk::whileAlive` or to a
// caller that keeps it, without a cast of a base's shared pointer.
#include <memory>

namespace nk {

template <class T>
std::shared_ptr<T> sharedFrom(T& object) {
    return std::shared_ptr<T>(object.shared_from_this(), &object);
}

}  // namespace nk
