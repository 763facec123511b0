#include "nkquarnlibrary/NKRating.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKBuildSettingsInfo.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKRating {

namespace {
struct State {
    nk::TablePtr config;
    NKContentStack::ContentStackPtr stack;
};
State& state() { return nk::rt().service<State>(); }

// The build's version code (NKBuildSettings.json's `versionCode`; 0 without one).
double buildVersionCode() {
    nk::Value settings = NKBuildSettingsInfo::moduleValue();
    return settings.isTable() ? settings["versionCode"].asNumber(0) : 0;
}

void countUse() {
    auto s = status();
    s->set("uses", s->get("uses").asNumber(0) + 1);
    NKSettings::write(kStatusKey, nk::Value(s));
}
}  // namespace

nk::TablePtr status() {
    nk::Value s = NKSettings::read(kStatusKey);
    if (s.isTable()) return s.asTable();
    auto fresh = nk::Table::make();
    NKSettings::write(kStatusKey, nk::Value(fresh));
    return fresh;
}

void load() {
    nk::Value configNK = nk::rt().global("configNK");
    std::string lib = nk::get(configNK, "libPath").asString("nkquarnlibrary.");
    nk::Value config = NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKRatingConfig");
    if (!config.isTable()) nk::stopWith("ERROR : NKRating - NKRatingConfig not found!");
    for (const char* m : {"NKContentStack", "NKGameObject", "NKStateMachine", "NKDefaultContent", "NKTouchLocker",
                          "NKNotification"}) {
        NKRequire::require(lib + m);
    }
    auto& st = state();
    st.config = config.asTable();

    auto s = status();
    if (s->get("dayCounterStart").isNil()) s->set("dayCounterStart", nk::rt().wallTime());
    double version = buildVersionCode();
    if (version > s->get("versionCode").asNumber(0)) {
        // A newer build asks again: the counters start over.
        s->set("uses", 0);
        s->set("dayCounterStart", nk::rt().wallTime());
        s->set("versionCode", version);
    }
    NKSettings::write(kStatusKey, nk::Value(s));

    st.stack = NKContentStack::ContentStack::create();
    nk::place(nullptr, st.stack);
    st.stack->gameObject_start();

    nk::rt().service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
        if (e.type == nk::SystemEventType::ApplicationStart || e.type == nk::SystemEventType::ApplicationResume)
            countUse();
    });
}

const NKContentStack::ContentStackPtr& contentStack() { return state().stack; }

nk::Value moduleValue() {
    return nk::Table::record({{"config", state().config}, {"contentStack", nk::Value(state().stack)}});
}

}  // namespace NKRating
