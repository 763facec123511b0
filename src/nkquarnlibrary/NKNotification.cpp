/*
 * Delivers named events to listeners and collects their results. A center keeps one list of
 * entries per event name, and an entry is either a single handler, with or without an observer, or
 * a tree of handlers keyed by phases. A signal is a name or a path that starts with one: single
 * handlers run first, then the rest of a path is followed down the trees. Handlers may register,
 * deregister and notify during delivery, so lists are shared pointers, names are looked up again
 * between the two rounds, and nested notifies use separate argument lists.
 */
#include "nkquarnlibrary/NKNotification.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/ArgumentRoom.hpp"

namespace NKNotification {

using nk::FunctionPtr;
using nk::TablePtr;
using nk::Value;
using nk::Values;

namespace {

// A type of its own, since the runtime's service lookup goes by type.
struct DefaultCenter {
    CenterPtr center = Center::create();
};

}  // namespace

CenterPtr Center::create() { return std::make_shared<Center>(); }

Center& defaultCenter() { return *defaultCenterPtr(); }

const CenterPtr& defaultCenterPtr() { return nk::rt().service<DefaultCenter>().center; }

FunctionPtr signal(const CenterPtr& subject, const std::string& name) {
    // Held weakly, so a stored signal does not keep its center alive; once the center is gone,
    // calling the signal returns no results.
    std::weak_ptr<Center> weak = subject;
    return nk::makeFunction([weak, name](const Values& args) {
        auto c = weak.lock();
        return c ? c->notify(name, args) : Values{};
    });
}

Value load() {
    auto& rt = nk::rt();
    rt.setGlobal("kNKWillBlockUI", kNKWillBlockUI);
    Value center = defaultCenterPtr();
    rt.setGlobal("NKNotification", center);
    return center;
}

// ---- the container ----------------------------------------------------------

Center::PhaseNode* Center::PhaseTree::find(const Value& phase) {
    for (auto& [k, node] : phases) {
        if (k == phase) return &node;
    }
    return nullptr;
}

Center::ListPtr& Center::listFor(const std::string& event) {
    auto& list = events_[event];
    if (!list) list = std::make_shared<nk::ListenerList<Entry>>();
    return list;
}

Center::ListPtr Center::find(std::string_view event) const {
    auto it = events_.find(event);
    return it == events_.end() ? nullptr : it->second;
}

Center::ListenerId Center::append(const std::string& event, Entry entry) { return listFor(event)->add(std::move(entry)); }

std::size_t Center::listenerCount(const std::string& event) const {
    auto list = find(event);
    return list ? list->size() : 0;
}

void Center::forgetIfEmpty(std::string_view event, const ListPtr& list) {
    if (!list->empty()) return;
    auto it = events_.find(event);
    // Compared by identity, because the name may by now belong to a newer list, which must stay
    // registered.
    if (it != events_.end() && it->second == list) events_.erase(it);
}

// Removes the entries that match accepts, and the event itself once its list is empty. Match may
// change an entry while testing it, as the removal from phase trees does.
template <class Match>
void Center::removeWhere(const std::string& event, Match match) {
    ListPtr list = find(event);
    if (!list) return;
    list->removeIf([&](Entry& e) {
        // Observer listeners whose observer has gone are dropped on every deregistration.
        if (!e.tree && e.handler.observerGone()) return true;
        return match(e);
    });
    forgetIfEmpty(event, list);
}

// ---- registration -----------------------------------------------------------

void Center::registerListener(const std::string& event, const FunctionPtr& method) {
    registerListener(event, Value(), method);
}

Center::ListenerId Center::registerListener(const std::string& event, const Value& observer, const FunctionPtr& method) {
    Entry e;
    // A missing method is stored as nil; the entry then causes a warning when the event is
    // notified.
    e.handler.fn = method ? Value(method) : Value();
    if (!observer.isNil()) {
        e.handler.observer = nk::WeakValue(observer);
        // Tells a listener registered without an observer, which is called plainly, from one whose
        // observer has gone, which is skipped.
        e.handler.hasObserver = true;
    }
    return append(event, std::move(e));
}

// Turns a record such as {open = {left = f}} into nested phases with f at the end of open, left.
// The observer is passed down to all handlers and held weakly by each. A value that is neither
// function nor table stops with an error.
std::shared_ptr<Center::PhaseTree> Center::parseTree(const TablePtr& record, const Value& observer) const {
    auto tree = std::make_shared<PhaseTree>();
    for (const auto& [phase, v] : record->entries()) {
        if (v.isFunction()) {
            Handler h;
            h.fn = v;
            if (!observer.isNil()) {
                h.observer = nk::WeakValue(observer);
                h.hasObserver = true;
            }
            tree->phases.emplace_back(phase, std::move(h));
        } else if (v.isTable()) {
            tree->phases.emplace_back(phase, parseTree(v.asTable(), observer));
        } else {
            nk::stopWith("NKNotification :: Error :: Wrong listener configuration");
        }
    }
    return tree;
}

// Keys are event names: a function becomes a single listener, a table one entry with a phase tree.
// Other values at this level are skipped, unlike those inside a tree.
void Center::registerDefinition(const TablePtr& definition, const Value& observer) {
    if (!definition) return;
    for (const auto& [key, v] : definition->entries()) {
        if (!key.isString()) continue;
        if (v.isFunction()) {
            registerListener(key.asString(), observer, v.asFunction());
        } else if (v.isTable()) {
            Entry e;
            e.tree = parseTree(v.asTable(), observer);
            append(key.asString(), std::move(e));
        }
    }
}

Center::ListenerId Center::registerPhases(const std::string& event, const ParsedPhases& phases) {
    Entry e;
    // The entry shares the caller's tree instead of copying it, which lets deregisterPhases
    // recognise it by identity later.
    e.tree = phases;
    return append(event, std::move(e));
}

void Center::deregisterPhases(const std::string& event, ListenerId id, const ParsedPhases& phases) {
    ListPtr list = find(event);
    if (!list) return;
    const Entry* e = list->find(id);
    // The id alone is not enough, as it may be stale; the entry must still hold this very tree.
    if (!e || !e->tree || e->tree != phases) return;
    list->remove(id);
    forgetIfEmpty(event, list);
}

// Accepts (event, method), (event, observer, method) or (definition, observer). The method's type
// is not checked here; a value that is no function gives a warning on notify.
void Center::registerArgs(const Value& a, const Value& b, const Value& c) {
    if (!a.isString()) {
        if (a.isTable()) registerDefinition(a.asTable(), b);
        return;
    }
    // Whenever the third argument is absent, the second one is the method.
    Value observer = c.isNil() ? Value() : b;
    Value method = c.isNil() ? b : c;
    Entry e;
    e.handler.fn = method;
    if (!observer.isNil()) {
        e.handler.observer = nk::WeakValue(observer);
        e.handler.hasObserver = true;
    }
    append(a.asString(), std::move(e));
}

// ---- deregistration ---------------------------------------------------------

void Center::deregister(const std::string& event) {
    ListPtr list = find(event);
    if (!list) return;
    list->clear();
    forgetIfEmpty(event, list);
}

// Removes the method's registrations without an observer; those made with one need the overload
// that takes it.
void Center::deregister(const std::string& event, const FunctionPtr& method) {
    Value fn(method);
    removeWhere(event, [&](const Entry& e) { return !e.tree && !e.handler.hasObserver && e.handler.fn == fn; });
}

void Center::deregister(const std::string& event, const Value& observer, const FunctionPtr& method) {
    if (observer.isNil()) return deregister(event, method);
    Value fn(method);
    removeWhere(event, [&](const Entry& e) {
        if (e.tree || e.handler.fn != fn) return false;
        // A registration of the same method without an observer goes as well, not just the one
        // made for this observer.
        return !e.handler.hasObserver || e.handler.observer.refersTo(observer);
    });
}

// The observer comes as a bare address that is compared with the stored identity and not
// dereferenced.
void Center::deregister(const std::string& event, ListenerId id, const void* observer, const FunctionPtr& method) {
    ListPtr list = find(event);
    if (!list) return;
    // The id may be stale (the entry went by another deregistration, and the
    // list was made anew since): only the observer's own entry is taken out.
    const Entry* e = list->find(id);
    if (!e || e->tree || !e->handler.hasObserver || e->handler.observer.identity() != observer ||
        !e->handler.fn.isFunction() || e->handler.fn.asFunction() != method)
        return;
    list->remove(id);
    forgetIfEmpty(event, list);
}

// Walks the tree, not the record: a stop looks up its few phases in every
// registered tree, so nothing here may copy a key or a list.
bool Center::removeFromTree(PhaseTree& tree, const TablePtr& record, const Value& observer) {
    // Both shapes must agree: a handler goes when the record has the same function at that phase
    // and the observer fits, and a branch is searched when the record has a table there.
    std::erase_if(tree.phases, [&](auto& entry) {
        auto& [phase, node] = entry;
        Value v = record->get(phase);
        if (auto* h = std::get_if<Handler>(&node)) {
            return v.isFunction() && h->fn == v && (!h->hasObserver || (!observer.isNil() && h->observer.refersTo(observer)));
        }
        auto& sub = std::get<std::shared_ptr<PhaseTree>>(node);
        // A branch left empty is erased too. Removing f from {open = {left = f}} empties open,
        // which empties the tree, and the true returned at the top makes removeWhere drop the
        // whole entry.
        return v.isTable() && removeFromTree(*sub, v.asTable(), observer);
    });
    return tree.phases.empty();
}

void Center::deregisterDefinition(const TablePtr& definition, const Value& observer) {
    if (!definition) return;
    definition->forEach([&](const Value& key, const Value& v) {
        if (!key.isString()) return;
        const std::string& event = key.asString();
        if (v.isFunction()) {
            deregister(event, observer, v.asFunction());
        } else if (v.isTable()) {
            const TablePtr& record = v.asTable();
            removeWhere(event, [&](Entry& e) { return e.tree && removeFromTree(*e.tree, record, observer); });
        }
    });
}

void Center::deregisterArgs(const Value& a, const Value& b, const Value& c) {
    if (!a.isString()) {
        if (a.isTable()) deregisterDefinition(a.asTable(), b);
        return;
    }
    const std::string& event = a.asString();
    // With just the event name, all its listeners go, phase trees included.
    if (b.isNil() && c.isNil()) return deregister(event);
    Value observer = c.isNil() ? Value() : b;
    Value method = c.isNil() ? b : c;
    removeWhere(event, [&](const Entry& e) {
        if (e.tree || e.handler.fn != method) return false;
        // As in the overload with an observer, registrations without one match by method alone;
        // those with one also need that observer, so (event, method) leaves them in place.
        if (!e.handler.hasObserver) return true;
        return !observer.isNil() && e.handler.observer.refersTo(observer);
    });
}

// ---- notify -----------------------------------------------------------------

void Center::callHandler(const Handler& h, std::string_view event, CallArgs& call, Values& results) {
    if (!h.fn.isFunction()) {
        nk::rt().console().print("NKNotification :: Warning :: Invalid element registered as listener for event " +
                                 std::string(event));
        return;
    }
    // Entries stay in place while their list is walked, so the function
    // outlives the call even when the handler deregisters it; a handler taken
    // from a phase tree is a copy, since trees drop handlers at once.
    const nk::Function& fn = *h.fn.asFunction();
    Values r;
    if (h.hasObserver) {
        // The slot keeps the observer until the next call or the end of the notify.
        call.observer[0] = h.observer.lock();
        // A gone observer is passed over in silence. Its entry stays in the list until a later
        // deregistration for the event sweeps it out.
        if (call.observer[0].isNil()) return;
        r = fn.fn(call.observer);
    } else {
        r = fn.fn(call.plain);
    }
    // Keeps a listener's first result and leaves out nil, so there may be fewer results than
    // listeners and their positions do not identify them.
    if (!r.empty() && !r.front().isNil()) results.push_back(std::move(r.front()));
}

Values Center::notify(const Value& signal, const Values& args) {
    if (signal.isString()) return notifyPath(signal.asString(), nullptr, args);
    if (!signal.isTable()) return {};
    const TablePtr& path = signal.asTable();
    Value spare;
    // In a path such as {"door", "open", "left"} the first element names the event and the others
    // are phases.
    const Value& first = path->view(1, spare);
    if (!first.isString()) return {};
    return notifyPath(first.asString(), path, args);
}

Values Center::notifyPath(std::string_view event, const TablePtr& path, const Values& args) {
    Values results;
    // This pointer keeps the list alive during the walk, even if a handler deregisters the last
    // listener and the event is forgotten.
    ListPtr list = find(event);
    if (!list) return results;

    // Handlers may notify again: each nesting level has its own argument lists.
    struct Level {
        Center& c;
        CallArgs& call;
        // Depth 0 uses the first set of lists, a notify from within a handler the second, and so
        // on; sets are reused by later notifies. Outer levels still hold a reference to theirs, so
        // callArgs_ must keep references valid when it grows.
        explicit Level(Center& center)
            : c(center), call(c.notifyDepth_ < c.callArgs_.size() ? c.callArgs_[c.notifyDepth_] : c.callArgs_.emplace_back()) {
            ++c.notifyDepth_;
        }
        // As a destructor this also runs when a handler throws, so the depth is restored on that
        // way out too.
        ~Level() {
            // Nothing of this notify is kept alive by its lists.
            NKArgumentRoom::release(call.plain);
            NKArgumentRoom::release(call.observer);
            NKArgumentRoom::release(call.phases);
            --c.notifyDepth_;
        }
    } level{*this};
    CallArgs& call = level.call;
    // The name may be a text of the path, which a handler may change.
    call.event = event;
    event = call.event;
    // Plain handlers get the center and then the arguments; observer handlers get the observer in
    // front of that, in a slot filled before each call. For an argument 5 that is (center, 5) and
    // (observer, center, 5). shared_from_this needs a center owned by a shared pointer, as create
    // makes it.
    NKArgumentRoom::refill(call.plain, Value(shared_from_this()), args.begin(), args.end());
    NKArgumentRoom::refill(call.observer, Value(), call.plain.begin(), call.plain.end());

    // The event's plain and observer listeners hear every path that begins with it.
    list->walk([&](Entry& e) {
        if (!e.tree) callHandler(e.handler, event, call, results);
    });
    if (!path) return results;

    // Looked up again, since handlers of the first round may have removed the event or registered
    // it anew.
    list = find(event);
    if (!list) return results;
    {
        NKArgumentRoom::Filling phases(call.phases);
        Value spare;
        // The phases are collected before any tree handler runs, so such a handler can change the
        // path without affecting the others. Changes made by first-round handlers do count.
        for (std::size_t k = 2, length = path->length(); k <= length; ++k) phases.add(path->view(static_cast<double>(k), spare));
    }
    list->walk([&](Entry& e) {
        if (!e.tree) return;
        // An owning pointer, so the branch being searched stays alive when a handler removes it
        // from its tree.
        std::shared_ptr<PhaseTree> node = e.tree;
        // Each tree calls at most one handler: the first met along the path.
        for (const Value& phase : call.phases) {
            PhaseNode* child = node->find(phase);
            if (!child) break;
            // For a tree {open = {left = f}}, the path door, open ends on a branch and calls
            // nothing, while door, open, left, fast calls f at left and ignores the rest.
            if (auto* sub = std::get_if<std::shared_ptr<PhaseTree>>(child)) {
                node = *sub;
                continue;
            }
            // A copy: the handler may take itself out of its tree, which trees do at once.
            Handler h = std::get<Handler>(*child);
            callHandler(h, event, call, results);
            break;
        }
    });
    return results;
}

}  // namespace NKNotification
