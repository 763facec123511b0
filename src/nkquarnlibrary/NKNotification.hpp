#pragma once
// The notification center: listeners by event name; `notify` calls the
// listeners of a signal (an event name, or a path {event, phase, ...}) and
// returns their first results that are not nil, in call order.
//
// Listeners: plain functions, called (center, args...); observer listeners,
// called (observer, center, args...) and holding their observer weakly; and
// phase trees from listener definitions, which answer signal paths only.
// Handlers may register, deregister and notify while a notify runs: entries
// deregistered before their turn are skipped, entries registered during a
// notify are not called by it.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/ListenerList.hpp"
#include "engine/core/Scope.hpp"
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/WeakValue.hpp"

namespace NKNotification {

inline constexpr const char* kNKWillBlockUI = "kNKWillBlockUI";

class Center : public nk::Object {
public:
    // A center with a listener container of its own (the module's `new`).
    static std::shared_ptr<Center> create();
    std::string typeName() const override { return "NKNotification"; }

    using ListenerId = std::uint64_t;

    // Plain listener: method(center, args...).
    void registerListener(const std::string& event, const nk::FunctionPtr& method);
    // Observer listener: method(observer, center, args...); a nil observer makes a plain listener.
    // Answers the entry's id within the event's list (see the deregistration by id).
    ListenerId registerListener(const std::string& event, const nk::Value& observer, const nk::FunctionPtr& method);
    // A C++ callable, (center, args...) or (observer, center, args...) as a
    // list, made into a function; keep the returned function to deregister it.
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<nk::Values, F, const nk::Values&>>>
    nk::FunctionPtr registerListener(const std::string& event, F&& fn) {
        auto method = nk::makeFunction(std::forward<F>(fn));
        registerListener(event, method);
        return method;
    }
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<nk::Values, F, const nk::Values&>>>
    nk::FunctionPtr registerListener(const std::string& event, const nk::Value& observer, F&& fn) {
        auto method = nk::makeFunction(std::forward<F>(fn));
        registerListener(event, observer, method);
        return method;
    }
    // Listener definition: event -> function, or event -> phase record (phase -> function or phase record).
    void registerDefinition(const nk::TablePtr& definition, const nk::Value& observer = {});
    // A phase record (phase -> function or phase record) read once, for an
    // owner that registers it under one event at every start of its own:
    // registering it again reads and builds nothing.
    struct PhaseTree;
    using ParsedPhases = std::shared_ptr<PhaseTree>;
    ParsedPhases parsePhases(const nk::TablePtr& phases) const { return parseTree(phases, {}); }
    ListenerId registerPhases(const std::string& event, const ParsedPhases& phases);
    // Removes entry `id` of `event` while it is still `phases`.
    void deregisterPhases(const std::string& event, ListenerId id, const ParsedPhases& phases);

    // Removes the event's whole list.
    void deregister(const std::string& event);
    // Removes every plain entry that is `method`.
    void deregister(const std::string& event, const nk::FunctionPtr& method);
    // Removes every observer listener of (observer, method) and every plain entry that is `method`.
    void deregister(const std::string& event, const nk::Value& observer, const nk::FunctionPtr& method);
    void deregisterDefinition(const nk::TablePtr& definition, const nk::Value& observer = {});
    // Removes the observer listener `id` of `event` while it is still `method` of
    // the observer whose identity (nk::Value::identity) is `observer`, which may
    // have gone: an observer takes its own entry out without walking the list.
    void deregister(const std::string& event, ListenerId id, const void* observer, const nk::FunctionPtr& method);

    nk::Values notify(const nk::Value& signal, const nk::Values& args = {});
    // An event by name: the same as a string signal, without making a value of the name.
    nk::Values notify(std::string_view event, const nk::Values& args = {}) { return notifyPath(event, nullptr, args); }
    nk::Values notify(const char* event, const nk::Values& args = {}) { return notify(std::string_view(event), args); }
    nk::Values notify(const std::string& event, const nk::Values& args = {}) {
        return notify(std::string_view(event), args);
    }

    // The record-level argument shapes: register(signal, method),
    // register(signal, observer, method), register(definition, observer); likewise deregister.
    void registerArgs(const nk::Value& a, const nk::Value& b = {}, const nk::Value& c = {});
    void deregisterArgs(const nk::Value& a, const nk::Value& b = {}, const nk::Value& c = {});

    // Entries (of every kind) currently listed for `event`.
    std::size_t listenerCount(const std::string& event) const;
    bool hasEvent(std::string_view event) const { return events_.find(event) != events_.end(); }

private:
    struct Handler {
        nk::Value fn;          // a function, or any other value registered by mistake
        nk::WeakValue observer;
        bool hasObserver = false;
        bool observerGone() const { return hasObserver && observer.expired(); }
    };
    using PhaseNode = std::variant<Handler, std::shared_ptr<PhaseTree>>;
    struct Entry {
        Handler handler;
        std::shared_ptr<PhaseTree> tree;  // set for a phase tree
    };
    // Held by each notify that walks it, so a list forgotten meanwhile lives on.
    using ListPtr = std::shared_ptr<nk::ListenerList<Entry>>;

    ListPtr& listFor(const std::string& event);
    ListPtr find(std::string_view event) const;
    ListenerId append(const std::string& event, Entry entry);
    // Forgets an event whose list has no live entry left.
    void forgetIfEmpty(std::string_view event, const ListPtr& list);
    template <class Match>
    void removeWhere(const std::string& event, Match match);
    std::shared_ptr<PhaseTree> parseTree(const nk::TablePtr& record, const nk::Value& observer) const;
    static bool removeFromTree(PhaseTree& tree, const nk::TablePtr& record, const nk::Value& observer);
    // The argument lists of one notify, kept between notifies so a steady
    // notify allocates nothing; one set per nesting level.
    struct CallArgs {
        nk::Values plain;     // center, args...
        nk::Values observer;  // observer, center, args...
        nk::Values phases;    // the signal path after its event
        std::string event;    // the event's name
    };
    void callHandler(const Handler& h, std::string_view event, CallArgs& call, nk::Values& results);
    // `path`, when given, is the whole signal path {event, phase, ...}.
    nk::Values notifyPath(std::string_view event, const nk::TablePtr& path, const nk::Values& args);

    // Looked up by a name's view as well as by the name.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, ListPtr, NameHash, std::equal_to<>> events_;
    std::deque<CallArgs> callArgs_;
    std::size_t notifyDepth_ = 0;
};

struct Center::PhaseTree {
    std::vector<std::pair<nk::Value, PhaseNode>> phases;
    PhaseNode* find(const nk::Value& phase);
};
using CenterPtr = std::shared_ptr<Center>;

// The module's `new()`.
inline CenterPtr newCenter() { return Center::create(); }
// The default center of the running runtime (created on first use).
Center& defaultCenter();
const CenterPtr& defaultCenterPtr();
// Registers `fn` (center, args...) for `event` on `center`; the registration
// ends with `scope`. Returns the registered function.
template <class F>
nk::FunctionPtr listen(nk::Scope& scope, const CenterPtr& center, const std::string& event, F&& fn) {
    auto method = center->registerListener(event, std::forward<F>(fn));
    // Weak: the scope's object does not own the center, which may go first.
    scope.hold([weak = std::weak_ptr<Center>(center), event, method] {
        if (auto c = weak.lock()) c->deregister(event, method);
    });
    return method;
}
// A function that notifies `name` on `subject` with its arguments.
nk::FunctionPtr signal(const CenterPtr& subject, const std::string& name);

// Load-time work: binds the globals `NKNotification` and `kNKWillBlockUI`;
// the module's value is the default center.
nk::Value load();

}  // namespace NKNotification
