#include "nkquarnlibrary/NKProducts.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKProducts {

namespace {
struct State {
    nk::TablePtr counts = nk::Table::make();
};
State& state() { return nk::rt().service<State>(); }
}  // namespace

void load() {
    auto stored = NKTableToFile::readRecord(kFileName);
    state().counts = stored ? stored : nk::Table::make();
    nk::rt().service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
        if (e.type == nk::SystemEventType::ApplicationSuspend || e.type == nk::SystemEventType::ApplicationExit) save();
    });
}

const nk::TablePtr& purchaseCounts() { return state().counts; }

bool save() { return NKTableToFile::write(nk::Value(state().counts), kFileName); }

nk::TablePtr storeProductIds() { return nk::Table::make(); }

nk::Value moduleValue() { return nk::Table::record({{"purchaseCounts", purchaseCounts()}}); }

}  // namespace NKProducts
