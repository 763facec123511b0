#include "nkquarnlibrary/NKNotification.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"

namespace NKNotification {

using nk::FunctionPtr;
using nk::TablePtr;
using nk::Value;
using nk::Values;

namespace {

struct DefaultCenter {
    CenterPtr center = Center::create();
};

}  // namespace

CenterPtr Center::create() { return std::make_shared<Center>(); }

Center& defaultCenter() { return *defaultCenterPtr(); }

const CenterPtr& defaultCenterPtr() { return nk::rt().service<DefaultCenter>().center; }

FunctionPtr signal(const CenterPtr& subject, const std::string& name) {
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
    if (!list) list = std::make_shared<EventList>();
    return list;
}

Center::ListPtr Center::find(const std::string& event) const {
    auto it = events_.find(event);
    return it == events_.end() ? nullptr : it->second;
}

void Center::append(const std::string& event, Entry entry) { listFor(event)->entries.push_back(std::move(entry)); }

std::size_t Center::listenerCount(const std::string& event) const {
    auto list = find(event);
    if (!list) return 0;
    return std::count_if(list->entries.begin(), list->entries.end(), [](const Entry& e) { return e.live; });
}

void Center::kill(EventList& list, Entry& e) {
    e.live = false;
    list.hasDead = true;
}

void Center::tidy(const std::string& event, const ListPtr& list) {
    bool empty = std::none_of(list->entries.begin(), list->entries.end(), [](const Entry& e) { return e.live; });
    if (list->walking == 0 && list->hasDead) {
        std::erase_if(list->entries, [](const Entry& e) { return !e.live; });
        list->hasDead = false;
    }
    if (empty) {
        auto it = events_.find(event);
        if (it != events_.end() && it->second == list) events_.erase(it);
    }
}

template <class Match>
void Center::removeWhere(const std::string& event, Match match) {
    ListPtr list = find(event);
    if (!list) return;
    for (auto& e : list->entries) {
        if (!e.live) continue;
        // Observer listeners whose observer has gone are dropped on every deregistration.
        if (!e.tree && e.handler.observerGone()) {
            kill(*list, e);
            continue;
        }
        if (match(e)) kill(*list, e);
    }
    tidy(event, list);
}

// ---- registration -----------------------------------------------------------

void Center::registerListener(const std::string& event, const FunctionPtr& method) {
    registerListener(event, Value(), method);
}

void Center::registerListener(const std::string& event, const Value& observer, const FunctionPtr& method) {
    Entry e;
    e.handler.fn = method ? Value(method) : Value();
    if (!observer.isNil()) {
        e.handler.observer = nk::WeakValue(observer);
        e.handler.hasObserver = true;
    }
    append(event, std::move(e));
}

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
    for (auto& e : list->entries) kill(*list, e);
    tidy(event, list);
}

void Center::deregister(const std::string& event, const FunctionPtr& method) {
    Value fn(method);
    removeWhere(event, [&](const Entry& e) { return !e.tree && !e.handler.hasObserver && e.handler.fn == fn; });
}

void Center::deregister(const std::string& event, const Value& observer, const FunctionPtr& method) {
    if (observer.isNil()) return deregister(event, method);
    Value fn(method);
    removeWhere(event, [&](const Entry& e) {
        if (e.tree || e.handler.fn != fn) return false;
        return !e.handler.hasObserver || e.handler.observer.refersTo(observer);
    });
}

bool Center::removeFromTree(PhaseTree& tree, const TablePtr& record, const Value& observer) {
    for (const auto& [phase, v] : record->entries()) {
        PhaseNode* node = tree.find(phase);
        if (!node) continue;
        if (auto* h = std::get_if<Handler>(node); h && v.isFunction()) {
            bool same = h->fn == v && (!h->hasObserver || (!observer.isNil() && h->observer.refersTo(observer)));
            if (same) {
                std::erase_if(tree.phases, [&phase = phase](const auto& p) { return p.first == phase; });
            }
        } else if (auto* sub = std::get_if<std::shared_ptr<PhaseTree>>(node); sub && v.isTable()) {
            if (removeFromTree(**sub, v.asTable(), observer)) {
                std::erase_if(tree.phases, [&phase = phase](const auto& p) { return p.first == phase; });
            }
        }
    }
    return tree.phases.empty();
}

void Center::deregisterDefinition(const TablePtr& definition, const Value& observer) {
    if (!definition) return;
    for (const auto& [key, v] : definition->entries()) {
        if (!key.isString()) continue;
        const std::string& event = key.asString();
        if (v.isFunction()) {
            deregister(event, observer, v.asFunction());
        } else if (v.isTable()) {
            const TablePtr& record = v.asTable();
            removeWhere(event, [&](Entry& e) { return e.tree && removeFromTree(*e.tree, record, observer); });
        }
    }
}

void Center::deregisterArgs(const Value& a, const Value& b, const Value& c) {
    if (!a.isString()) {
        if (a.isTable()) deregisterDefinition(a.asTable(), b);
        return;
    }
    const std::string& event = a.asString();
    if (b.isNil() && c.isNil()) return deregister(event);
    Value observer = c.isNil() ? Value() : b;
    Value method = c.isNil() ? b : c;
    removeWhere(event, [&](const Entry& e) {
        if (e.tree || e.handler.fn != method) return false;
        if (!e.handler.hasObserver) return true;
        return !observer.isNil() && e.handler.observer.refersTo(observer);
    });
}

// ---- notify -----------------------------------------------------------------

void Center::callHandler(const Handler& h, const std::string& event, const Values& args, Values& plainArgs,
                         Values& observerArgs, Values& results) {
    (void)args;
    if (!h.fn.isFunction()) {
        nk::rt().console().print(
            "NKNotification :: Warning :: Invalid element registered as listener for event " + event);
        return;
    }
    // Entries are never erased while their list is walked, so the function
    // outlives the call even when the handler deregisters it; `h` itself may
    // move when the list grows, so nothing is read from it after the call.
    const nk::Function& fn = *h.fn.asFunction();
    Values r;
    if (h.hasObserver) {
        // The slot keeps the observer until the next call or the end of the notify.
        observerArgs[0] = h.observer.lock();
        if (observerArgs[0].isNil()) return;
        r = fn.fn(observerArgs);
    } else {
        r = fn.fn(plainArgs);
    }
    if (!r.empty() && !r.front().isNil()) results.push_back(std::move(r.front()));
}

void Center::notifyEvent(const std::string& event, const Values& args, Values& plainArgs, Values& observerArgs,
                         Values& results) {
    ListPtr list = find(event);
    if (!list) return;
    WalkGuard walking{*this, event, list};
    // Entries appended during the notify lie past `n` and are not called.
    const std::size_t n = list->entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = list->entries[i];
        if (!e.live || e.tree) continue;
        callHandler(e.handler, event, args, plainArgs, observerArgs, results);
    }
}

Values Center::notify(const Value& signal, const Values& args) {
    Values results;
    TablePtr path;
    std::string event;
    if (signal.isString()) {
        event = signal.asString();
    } else if (signal.isTable()) {
        path = signal.asTable();
        Value first = path->get(1);
        if (!first.isString()) return results;
        event = first.asString();
    } else {
        return results;
    }
    if (!events_.count(event)) return results;

    Values plainArgs;
    plainArgs.reserve(args.size() + 1);
    plainArgs.emplace_back(shared_from_this());
    plainArgs.insert(plainArgs.end(), args.begin(), args.end());
    Values observerArgs;
    observerArgs.reserve(args.size() + 2);
    observerArgs.emplace_back();
    observerArgs.insert(observerArgs.end(), plainArgs.begin(), plainArgs.end());

    // The event's plain and observer listeners hear every path that begins with it.
    notifyEvent(event, args, plainArgs, observerArgs, results);
    if (!path) return results;

    ListPtr list = find(event);
    if (!list) return results;
    WalkGuard walking{*this, event, list};
    Values phases;
    for (std::size_t k = 2, length = path->length(); k <= length; ++k) phases.push_back(path->get(static_cast<double>(k)));
    const std::size_t n = list->entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!list->entries[i].live || !list->entries[i].tree) continue;
        std::shared_ptr<PhaseTree> node = list->entries[i].tree;
        // Each tree calls at most one handler: the first met along the path.
        for (const Value& phase : phases) {
            PhaseNode* child = node->find(phase);
            if (!child) break;
            if (auto* sub = std::get_if<std::shared_ptr<PhaseTree>>(child)) {
                node = *sub;
                continue;
            }
            // A copy: the handler may take itself out of its tree, which trees do at once.
            Handler h = std::get<Handler>(*child);
            callHandler(h, event, args, plainArgs, observerArgs, results);
            break;
        }
    }
    return results;
}

}  // namespace NKNotification
