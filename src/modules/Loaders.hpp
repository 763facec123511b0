#pragma once
// Shapes of compiled-in module loaders shared by the area lists.
#include <string>

#include "engine/core/ModuleLoader.hpp"

namespace moduleloaders {

// A module whose loading is its load-time work and whose value is the given one.
template <class Load, class Make>
nk::ModuleLoader::Loader loadThen(Load load, Make make) {
    return [load, make](const std::string&) {
        load();
        return nk::Value(make());
    };
}

// A module whose value is made when it loads.
inline nk::ModuleLoader::Loader value(nk::Value (*make)()) {
    return [make](const std::string&) { return make(); };
}

// A module whose value is the record a builder makes when it loads.
inline nk::ModuleLoader::Loader table(nk::TablePtr (*build)()) {
    return [build](const std::string&) { return nk::Value(build()); };
}

}  // namespace moduleloaders
