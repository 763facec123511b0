/*
 * Routes each accepted key release to one routine, the front of an ordered list, unless a lock is
 * held. Key events enter through the subscription that BackKeyState holds and reach dispatch,
 * which reads the list and the lock table; the other functions only edit or report that shared
 * state. Whether a key counts as taken does not depend on the list or the locks, so an empty or
 * locked list swallows the key instead of passing it on. The list and the locks are created
 * together with the subscription, on the first call of state().
 */
#include "nkquarnlibrary/NKBackKeyListeners.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/input/KeyInput.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/ExitRequest.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKBackKeyListeners {

namespace {

// Made on the module's first load (or first use), when it subscribes to the key events.
struct BackKeyState {
    explicit BackKeyState(nk::Runtime& runtime) : keys(runtime.service<nk::KeyInput>()) {
        subscription = keys.add([](const nk::KeyEvent& e) { return dispatch(e.phase, e.keyName); });
    }
    // The service is held by reference, so it has to be alive still when this state is destroyed.
    ~BackKeyState() { keys.remove(subscription); }
    // A copy would remove the same subscription a second time in its destructor.
    BackKeyState(const BackKeyState&) = delete;
    BackKeyState& operator=(const BackKeyState&) = delete;

    nk::KeyInput& keys;
    nk::KeyInput::Id subscription = 0;
    std::vector<Listener> listeners;
    // One entry per tracker, so locks by different trackers are independent and each needs its own
    // unlock.
    nk::TablePtr locks = nk::Table::make(nk::Table::Weakness::Keys);
    // Made once per runtime because removal compares identity: a function made anew on each call
    // could not be found in the list again.
    Listener quit = nk::makeFunction(
        [](const nk::Values&) {
            nk::rt().service<nk::NativeAlerts>().showAlert(
                "Exit Game", "Do you really want to quit?", {"Yes", "No"},
                [](const nk::AlertEvent& e) {
                    // Only a click with index 1 requests the exit; another index or another action
                    // leaves the game running.
                    if (e.action == nk::AlertEvent::Action::Clicked && e.index == 1) {
                        nk::rt().service<nk::ExitRequest>().request();
                    }
                });
            return nk::Values{};
        },
        "confirmExit");
};

BackKeyState& state() { return nk::rt().service<BackKeyState>(); }

// A listener that is not listed is no error. Duplicates go one at a time: removing A from [A, B,
// A] leaves [B, A].
void removeFirst(const Listener& listener) {
    auto& list = state().listeners;
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) list.erase(it);
}

void printTracker(const nk::Value& tracker) {
    NKUtil::PrintTableOptions options;
    options.maxDepth = 3;
    NKUtil::printTable(tracker, options);
}

}  // namespace

void insertBackKeyListener(const Listener& listener, long long index) {
    // Null must not get into the list, because dispatch calls the front entry without testing it.
    if (!listener) return;
    auto& list = state().listeners;
    // Positions beyond the ends go to the nearest end.
    auto at = std::clamp<long long>(index, 1, static_cast<long long>(list.size()) + 1);
    // With two listeners, index 9 becomes 3 and inserts at the end, while 0 or -4 becomes 1 and
    // inserts at the front.
    list.insert(list.begin() + (at - 1), listener);
}

// The held function keeps its own reference to the listener and removes by identity. If the
// listener was taken out earlier, the end of the scope changes nothing; if it is listed twice, the
// occurrence nearest the front goes.
void insertBackKeyListener(nk::Scope& scope, const Listener& listener, long long index) {
    if (!listener) return;
    insertBackKeyListener(listener, index);
    // The list belongs to the runtime; a scope that outlives it has nothing left to remove.
    scope.hold([listener] {
        if (nk::Runtime::hasCurrent()) removeFirst(listener);
    });
}

void removeBackKeyListener(const Listener& listener) {
    if (!listener) {
        // Clears everything, including a quit confirmation that was added.
        state().listeners.clear();
        return;
    }
    removeFirst(listener);
}

// Replaces the whole list. A null listener leaves it empty, since the insert ignores null.
void addBackKeyListener(const Listener& listener) {
    state().listeners.clear();
    insertBackKeyListener(listener, 1);
}

void addHomeBackKeyListener() {
    auto& s = state();
    // Not checked for duplicates: two calls list the routine twice, and each removal takes out
    // one.
    s.listeners.push_back(s.quit);
}

void removeHomeBackKeyListener() { removeFirst(state().quit); }

void addConfirmExit() { insertBackKeyListener(state().quit, 1); }

void removeConfirmExit() { removeFirst(state().quit); }

// Locks are not counted: a second lock by the same tracker stops with an error after its contents
// are printed.
void lock(const nk::Value& tracker) {
    auto& locks = state().locks;
    if (locks->has(tracker)) {
        printTracker(tracker);
        nk::stopWith(
            "ERROR : NKBackKeyListeners : lock : Cannot lock - listeners are already locked by this tracker.");
    }
    locks->set(tracker, true);
}

void unlock(const nk::Value& tracker) {
    auto& locks = state().locks;
    if (!locks->has(tracker)) {
        printTracker(tracker);
        nk::stopWith(
            "ERROR : NKBackKeyListeners : unlock : Cannot unlock - listeners are not locked by this tracker.");
    }
    // Setting nil takes the entry out; isLocked tests for an empty table, so storing false would
    // still count as a lock.
    locks->set(tracker, nk::Value());
}

bool isLocked() { return !state().locks->empty(); }

const Listener& quitConfirmation() { return state().quit; }

nk::Values listeners() {
    // A copy of the list, so changing the result does not reorder or remove listeners.
    auto& list = state().listeners;
    return nk::Values(list.begin(), list.end());
}

bool dispatch(const std::string& phase, const std::string& keyName) {
    if (phase != "up") return false;
    // The "b" key stands in for the back key on the simulator only; elsewhere it is left for
    // others.
    if (keyName != "back" && !(keyName == "b" && NKDevices::platform().simulator)) return false;
    auto& s = state();
    if (!s.listeners.empty() && !isLocked()) {
        Listener first = s.listeners.front();  // kept alive while it runs
        // The list is not used after this call, so a listener may remove itself or clear the list.
        first->fn({});
    }
    return true;
}

nk::Value moduleValue() {
    // Creates the state now, so back keys are taken even if no listener is ever added.
    state();
    auto fn = [](auto body, const char* name) { return nk::Value(nk::makeFunction(body, name)); };
    return nk::Table::record({
        {"insertBackKeyListener", fn([](const nk::Values& a) {
             insertBackKeyListener(nk::arg(a, 0).asFunction(), nk::arg(a, 1).isNumber() ? nk::arg(a, 1).asInt() : 1);
             return nk::Values{};
         }, "insertBackKeyListener")},
        {"removeBackKeyListener", fn([](const nk::Values& a) {
             // An argument that is not a function becomes null and so empties the list.
             removeBackKeyListener(nk::arg(a, 0).isFunction() ? nk::arg(a, 0).asFunction() : nullptr);
             return nk::Values{};
         }, "removeBackKeyListener")},
        {"addBackKeyListener", fn([](const nk::Values& a) {
             addBackKeyListener(nk::arg(a, 0).isFunction() ? nk::arg(a, 0).asFunction() : nullptr);
             return nk::Values{};
         }, "addBackKeyListener")},
        {"addHomeBackKeyListener", fn([](const nk::Values&) { addHomeBackKeyListener(); return nk::Values{}; }, "addHomeBackKeyListener")},
        {"removeHomeBackKeyListener", fn([](const nk::Values&) { removeHomeBackKeyListener(); return nk::Values{}; }, "removeHomeBackKeyListener")},
        {"addConfirmExit", fn([](const nk::Values&) { addConfirmExit(); return nk::Values{}; }, "addConfirmExit")},
        {"removeConfirmExit", fn([](const nk::Values&) { removeConfirmExit(); return nk::Values{}; }, "removeConfirmExit")},
        {"lock", fn([](const nk::Values& a) { lock(nk::arg(a, 0)); return nk::Values{}; }, "lock")},
        {"unlock", fn([](const nk::Values& a) { unlock(nk::arg(a, 0)); return nk::Values{}; }, "unlock")},
        {"isLocked", fn([](const nk::Values&) { return nk::Values{isLocked()}; }, "isLocked")},
        {"addBackKeyBlocker", NKUtil::kfEmpty()},
        {"removeBackKeyBlocker", NKUtil::kfEmpty()},
        {"addQuitAppEvent", NKUtil::kfEmpty()},
        {"removeQuitAppEvent", NKUtil::kfEmpty()},
    });
}

}  // namespace NKBackKeyListeners
