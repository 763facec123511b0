/*
 * Wraps the platform's tween operations so that the tweens they start can be found and cancelled
 * together. `load` keeps the current operations in a per-runtime state and installs wrappers that
 * call them and enter the resulting handle in a weak registry. The module's functions then use
 * either the platform's current operation, which registers, or the kept one, which does not.
 * `cancelAll` walks the registry, while the controls added to a table track only the tweens handed
 * to them. `load` has to run before the kept operations are called.
 */
#include "nkquarnlibrary/old/NKTransitionV1.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/DisplayObject.hpp"
#include "nkquarnlibrary/NKOldFunctions.hpp"
#include "nkquarnlibrary/NKTransition.hpp"

namespace NKTransitionV1 {

namespace {

using nk::TransitionHandle;
using nk::TransitionHandlePtr;
using nk::Value;

const char* const kModule = "NKTransition";

struct State {
    // The operations as they stood when the module loaded.
    nk::Transitions::Tween to, from;
    nk::Transitions::Dissolve dissolve;
    nk::Transitions::Cancel cancel;
    // Weak: the transition service owns every tween; a finished one simply drops out.
    std::vector<std::weak_ptr<TransitionHandle>> registry;
    // Built on the first call of moduleValue and reused, so later calls get the same table.
    nk::Value module;
};
State& state() { return nk::rt().service<State>(); }

// Appends the handle; a full registry first drops the handles that have gone,
// so it grows only with the tweens that are still held.
void enter(const TransitionHandlePtr& handle) {
    if (!handle) return;
    auto& registry = state().registry;
    // At this point push_back would have to reallocate, so the sweep costs little when spread over
    // many tweens. With capacity 8 and 5 handles gone, 3 stay and the new one makes 4 without
    // growing; with none gone, the vector grows as usual.
    if (registry.size() == registry.capacity()) {
        std::erase_if(registry, [](const auto& weak) { return weak.expired(); });
    }
    registry.push_back(handle);
}

// Only true or nothing registers.
bool adds(const Value& add) { return add.isNil() || add == Value(true); }

// Gives null for a value that holds no tween handle; callers use that as their type test.
TransitionHandlePtr handleOf(const Value& v) { return v.as<TransitionHandle>(); }

nk::DisplayObjectPtr displayOf(const Value& v) { return v.as<nk::DisplayObject>(); }

Value tween(const nk::Transitions::Tween& operation, const nk::Values& a) {
    const Value& target = nk::arg(a, 0);
    const Value& params = nk::arg(a, 1);
    // Params that are not a table are passed on as a null table, with the target beside them.
    auto handle = operation(NKTransition::TransitionControls::propertiesOf(target),
                            nk::TransitionParams::fromTable(params.isTable() ? params.asTable() : nullptr, target));
    return Value(handle);
}

Value dissolve(const nk::Transitions::Dissolve& operation, const nk::Values& a) {
    return Value(operation(displayOf(nk::arg(a, 0)), displayOf(nk::arg(a, 1)), nk::arg(a, 2).asNumber(0),
                           nk::arg(a, 3).asNumber(0)));
}

void cancelHandle(const Value& v) {
    // Uses the platform's cancel as it stands at the time of the call, whereas `transitionCancel`
    // in the old-functions record uses the one kept by load.
    if (auto h = handleOf(v)) NKTransition::platform().cancel(*h);
}

// These functions read the state when called rather than holding copies, so they reach the
// operations stored by load and their tweens stay out of the registry.
void keepOriginals() {
    auto old = NKOldFunctions::record();
    old->set("transitionTo", nk::makeFunction1([](const nk::Values& a) { return tween(state().to, a); }, "transitionTo"));
    old->set("transitionFrom",
             nk::makeFunction1([](const nk::Values& a) { return tween(state().from, a); }, "transitionFrom"));
    old->set("transitionDissolve",
             nk::makeFunction1([](const nk::Values& a) { return dissolve(state().dissolve, a); }, "transitionDissolve"));
    old->set("transitionCancel", nk::makeFunction([](const nk::Values& a) {
        if (auto h = handleOf(nk::arg(a, 0))) state().cancel(*h);
        return nk::Values{};
    }, "transitionCancel"));
}

}  // namespace

void load() {
    auto& platform = NKTransition::platform();
    auto& st = state();
    // The operations must be kept before replace puts the wrappers in. load must also run only
    // once per runtime: a second run would keep the wrappers as the originals, and each would then
    // call itself without end.
    st.to = platform.toOperation();
    st.from = platform.fromOperation();
    st.dissolve = platform.dissolveOperation();
    st.cancel = platform.cancelOperation();
    keepOriginals();
    // The three starting operations get wrappers; cancel is handed back unchanged, because weak
    // entries need no removal when a tween is cancelled.
    platform.replace(
        [](const auto& target, nk::TransitionParams p) {
            auto handle = state().to(target, std::move(p));
            enter(handle);
            return handle;
        },
        [](const auto& target, nk::TransitionParams p) {
            auto handle = state().from(target, std::move(p));
            enter(handle);
            return handle;
        },
        [](const auto& src, const auto& dst, double duration, double delay) {
            auto handle = state().dissolve(src, dst, duration, delay);
            enter(handle);
            return handle;
        },
        st.cancel);
    nk::rt().setGlobal("addTransitionControlsToTable", moduleValue()["addTransitionControlsToTable"]);
}

void cancelAll() {
    // Cancelling may start tweens that join the registry: walk what it holds now.
    auto held = state().registry;
    for (const auto& weak : held) {
        // A handle that is gone, perhaps freed by an earlier cancel in this same walk, locks to
        // null and is skipped. Tweens started during the walk are not in the copy and keep
        // running.
        if (auto h = weak.lock()) NKTransition::platform().cancel(*h);
    }
}

std::size_t registeredCount() {
    const auto& registry = state().registry;
    return std::count_if(registry.begin(), registry.end(), [](const auto& weak) { return !weak.expired(); });
}

std::size_t registrySize() { return state().registry.size(); }

// The three functions share one `controls` object, which does the cancelling, and they outlive
// this call by holding it. `held` repeats the handles in the object's `transitions` field for
// reading.
void addTransitionControlsToTable(const nk::TablePtr& object) {
    if (!object) return;
    auto controls = std::make_shared<NKTransition::TransitionControls>();
    // With weak values, this table does not keep a tween alive by itself.
    auto held = nk::Table::make(nk::Table::Weakness::Values);
    object->set("transitions", held);
    object->set("startTransition", nk::makeFunction1([controls, held](const nk::Values& a) {
        // Argument 0 is the object the method is called on, so the caller's own arguments begin at
        // 1.
        const Value& first = nk::arg(a, 1);
        // There are two forms: with a handle alone the controls choose the position and it is
        // returned; with an id and a handle the id is the key and is returned.
        if (handleOf(first)) {
            Value position = controls->addTransitionHandle(handleOf(first));
            held->set(position, first);
            return position;
        }
        const Value& second = nk::arg(a, 2);
        if (first.isNil() || !handleOf(second)) nk::stop(kModule, "startTransition", "expected a tween handle");
        controls->addTransitionHandle(handleOf(second), first);
        held->set(first, second);
        return first;
    }, "startTransition"));
    object->set("cancelTransition", nk::makeFunction([controls, held](const nk::Values& a) {
        const Value& id = nk::arg(a, 1);
        controls->cancelTransition(id);
        // A nil id still goes to the controls, but nil cannot be a table key, so `transitions` is
        // left alone.
        if (!id.isNil()) held->set(id, Value());
        return nk::Values{};
    }, "cancelTransition"));
    object->set("cancelAllTransitions", nk::makeFunction([controls](const nk::Values&) {
        controls->cancelAllTransitions();
        return nk::Values{};
    }, "cancelAllTransitions"));
}

nk::Value moduleValue() {
    auto& st = state();
    if (st.module.isTable()) return st.module;
    st.module = nk::Table::record({
        {"to", nk::makeFunction1([](const nk::Values& a) {
             // With `add` nil or true the platform's operation is looked up at call time, so the
             // wrapper registers the tween; with false the kept operation runs and cancelAll will
             // not find it.
             return tween(adds(nk::arg(a, 2)) ? NKTransition::platform().toOperation() : state().to, a);
         }, "to")},
        {"from", nk::makeFunction1([](const nk::Values& a) {
             return tween(adds(nk::arg(a, 2)) ? NKTransition::platform().fromOperation() : state().from, a);
         }, "from")},
        {"dissolve", nk::makeFunction1([](const nk::Values& a) {
             return dissolve(adds(nk::arg(a, 4)) ? NKTransition::platform().dissolveOperation() : state().dissolve, a);
         }, "dissolve")},
        {"cancel", nk::makeFunction([](const nk::Values& a) {
             cancelHandle(nk::arg(a, 0));
             return nk::Values{};
         }, "cancel")},
        {"cancelAll", nk::makeFunction([](const nk::Values&) {
             cancelAll();
             return nk::Values{};
         }, "cancelAll")},
        {"addTransitionControlsToTable", nk::makeFunction([](const nk::Values& a) {
             const Value& object = nk::arg(a, 0);
             addTransitionControlsToTable(object.isTable() ? object.asTable() : nullptr);
             return nk::Values{};
         }, "addTransitionControlsToTable")},
    });
    return st.module;
}

}  // namespace NKTransitionV1
