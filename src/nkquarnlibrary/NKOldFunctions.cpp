/*
 * Finds or builds the nested record on each call; existing tables are reused, so what earlier
 * callers stored in them stays.
 */
#include "nkquarnlibrary/NKOldFunctions.hpp"

#include "engine/core/Runtime.hpp"

namespace NKOldFunctions {

nk::TablePtr record() {
    auto& runtime = nk::rt();
    nk::Value nk = runtime.global("NK");
    if (!nk.isTable()) {
        nk = nk::Table::make();
        runtime.setGlobal("NK", nk);
    }
    nk::Value old = nk.asTable()->get("old");
    if (!old.isTable()) {
        old = nk::Table::make();
        nk.asTable()->set("old", old);
    }
    return old.asTable();
}

}  // namespace NKOldFunctions
