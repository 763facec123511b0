/*
 * Holds all rules' records in one table, read from the file when the state is built. Rules receive
 * their own sub-tables by shared pointer and write into them directly, so a save has to write only
 * this one table, and changed() must follow a write for it to reach the file.
 */
#include "nkquarnlibrary/NKInteraction/NKInteractionUsageData.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKInteractionUsageData {

namespace {
struct State {
    explicit State(nk::Runtime& runtime) : runtime(runtime) {
        record = NKTableToFile::readRecord(kFileName);
        if (!record) record = nk::Table::make();
    }
    // The members still exist while this body runs, so the save callback can use `record`. The key
    // `this` must match the one given in save().
    ~State() { runtime.saveNow(this); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    bool save() {
        return runtime.save(this, [this] { return NKTableToFile::write(nk::Value(record), kFileName); });
    }
    nk::Runtime& runtime;
    nk::TablePtr record;
};
State& state() { return nk::rt().service<State>(); }
}  // namespace

const nk::TablePtr& data() { return state().record; }

nk::TablePtr recordOf(const std::string& id) {
    const auto& all = data();
    nk::Value r = all->get(id);
    if (r.isTable()) return r.asTable();
    auto fresh = nk::Table::make();
    // Attached before it is returned, so whatever the rule writes later is part of the saved
    // table. An entry that is not a table is replaced.
    all->set(id, fresh);
    return fresh;
}

void changed() {
    (void)state().save();
}

nk::Value moduleValue() {
    return nk::Table::record({{"data", data()},
                              {"save", nk::makeFunction([](const nk::Values&) {
                                   changed();
                                   return nk::Values{};
                               }, "NKInteractionUsageData.save")}});
}

}  // namespace NKInteractionUsageData
