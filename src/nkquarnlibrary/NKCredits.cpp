#include "nkquarnlibrary/NKCredits.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKCredits {

namespace {
struct State {
    nk::TablePtr credits = nk::Table::make();
    nk::SystemEvents::Id handler = 0;
};
State& state() { return nk::rt().service<State>(); }
}  // namespace

void load() {
    auto& st = state();
    if (auto stored = NKTableToFile::readRecord(kFileName)) st.credits = stored;
    std::string folder = nk::get(nk::rt().global("configNK"), "libConfigPath").asString("NKConfig.");
    nk::Value defaults = NKRequire::require(folder + "NKCreditsConfig");
    if (defaults.isTable()) {
        for (const auto& [key, value] : defaults.asTable()->entries()) {
            if (st.credits->get(key).isNil()) st.credits->set(key, value);
        }
        save();
    } else {
        nk::rt().console().print("WARNING : NKCredits : init - NKCreditsConfig not found!");
    }
    st.handler = nk::rt().service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
        if (e.type == nk::SystemEventType::ApplicationSuspend || e.type == nk::SystemEventType::ApplicationExit) save();
    });
}

const nk::TablePtr& credits() { return state().credits; }

bool save() { return NKTableToFile::write(nk::Value(state().credits), kFileName); }

nk::Value moduleValue() {
    return nk::Table::record({{"credits", credits()}, {"save", nk::makeFunction1([](const nk::Values&) {
                                                          return nk::Value(save());
                                                      }, "NKCredits.save")}});
}

}  // namespace NKCredits
