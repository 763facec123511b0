#pragma once
// NKLibrary (module "NKLibrary"): loads the in-house library in its fixed
// order and binds its globals. A module that an earlier row (or the modules
// it builds on) already loaded is not run again.
#include <span>

namespace NKLibrary {

struct Row {
    const char* module;  // under `libPath` of `configNK`
    const char* global;  // the global bound to the module's value; null: none
};

// The 28 rows, in load order.
std::span<const Row> rows();

void load();

}  // namespace NKLibrary
