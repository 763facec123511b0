/*
 * Forwards calls to an optional plugin that serves values from one container and takes pushed
 * values back. Public calls fetch the shared State, which loads the module first when that has not
 * happened; load takes the plugin, picks the container id for the current store and hands it to
 * `init`. Reads and pushes then pass through ask, which looks the operation up by name in the
 * plugin record. Tables arrive as JSON text and are decoded here, while strings, numbers and
 * booleans pass through as answered.
 */
#include "nkquarnlibrary/NKGTM.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNatives/NKOptionalPlugin.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NKGTM {

namespace {

struct State {
    bool started = false;
    bool loaded = false;
    std::string id;    // the container's, once loaded
    nk::Value plugin;  // the plugin's module record, when there is one
    // Weak values: an entry lasts only while some reader still holds the table, so the memo does
    // not keep decoded tables alive.
    nk::TablePtr memo = nk::Table::make(nk::Table::Weakness::Values);
};

State& state() {
    auto& s = nk::rt().service<State>();
    if (!s.started) NKRequire::require(kModulePath);
    return s;
}

// Answers nil when the plugin has no function of that name, so callers need no check of their own.
nk::Value ask(const char* operation, const nk::Values& args) {
    nk::Value fn = state().plugin[operation];
    return fn.isFunction() ? fn.call1(args) : nk::Value();
}

// The container id of the build's store, tested Google, Apple, Amazon; empty without one.
std::string containerId() {
    nk::Value store = nk::rt().global("NKStore");
    nk::Value configNK = nk::rt().global("configNK");
    nk::Value config =
        NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKTagsManagerConfig");
    // The first store flag that is set decides, even when its field is missing: with `google` set
    // and no `googleId` the answer is empty, and `apple` is not tried.
    for (auto [flag, field] : {std::pair{"google", "googleId"}, {"apple", "appleId"}, {"amazon", "amazonId"}}) {
        if (nk::get(store, flag).truthy()) return nk::get(config, field).asString("");
    }
    return {};
}

// The typed callers test the kind and pass the result as `rightKind`; a mismatch is printed and
// the plugin is not asked.
void push(const char* operation, const char* kind, bool rightKind, const std::string& key, const nk::Value& value) {
    if (!rightKind) {
        nk::rt().console().print(std::string("NKTagsManager :: Warning :: Argument #2 to ") + operation +
                                 " should be a " + kind);
        return;
    }
    ask(operation, {key, value});
}

}  // namespace

void load() {
    auto& s = nk::rt().service<State>();
    if (s.started) return;
    // Set before any other work, because ask goes through state(), which would otherwise require
    // this module again in the middle of its own load. It also stays set when the plugin or the id
    // is missing, so the start is tried once.
    s.started = true;
    s.plugin = NKOptionalPlugin::take(kPluginModule);
    if (!s.plugin.isTable()) return;
    std::string id = containerId();
    if (id.empty()) return;
    s.loaded = ask("init", {id}).truthy();
    if (s.loaded) s.id = id;
}

bool hasLoaded() { return state().loaded; }
std::string loadedId() { return state().id; }

nk::TablePtr getTable(const std::string& key) {
    auto& s = state();
    // While a reader holds the decoded table, later calls get that same table and the plugin is
    // not asked again.
    if (nk::Value held = s.memo->rawGet(key); held.isTable()) return held.asTable();
    nk::Value text = ask("getTable", {key});
    if (!text.isString()) return nullptr;
    auto decoded = nk::json::decode(text.asString());
    // Text that does not decode to a table is not remembered, so the next call asks the plugin
    // again.
    if (!decoded || !decoded->isTable()) return nullptr;
    s.memo->rawSet(key, *decoded);
    return decoded->asTable();
}

nk::Value getString(const std::string& key) { return ask("getString", {key}); }
nk::Value getNumber(const std::string& key) { return ask("getNumber", {key}); }
nk::Value getBoolean(const std::string& key) { return ask("getBoolean", {key}); }

void pushString(const std::string& key, const nk::Value& value) {
    push("pushString", "string", value.isString(), key, value);
}
void pushNumber(const std::string& key, const nk::Value& value) {
    push("pushNumber", "number", value.isNumber(), key, value);
}
void pushBoolean(const std::string& key, const nk::Value& value) {
    push("pushBoolean", "boolean", value.isBoolean(), key, value);
}

nk::Value moduleValue() {
    auto key = [](const nk::Values& a) { return nk::arg(a, 0).asString(""); };
    // Wraps one typed push for the module record; the value goes on unconverted, so the kind check
    // sees what the caller passed.
    auto pusher = [key](void (*fn)(const std::string&, const nk::Value&), const char* name) {
        return nk::makeFunction1([fn, key](const nk::Values& a) {
            fn(key(a), nk::arg(a, 1));
            return nk::Value();
        }, name);
    };
    return nk::Table::record({
        {"hasLoaded", nk::makeFunction1([](const nk::Values&) { return nk::Value(hasLoaded()); }, "hasLoaded")},
        {"getTable", nk::makeFunction1([key](const nk::Values& a) {
             auto t = getTable(key(a));
             return t ? nk::Value(t) : nk::Value();
         }, "getTable")},
        {"getString", nk::makeFunction1([key](const nk::Values& a) { return getString(key(a)); }, "getString")},
        {"getNumber", nk::makeFunction1([key](const nk::Values& a) { return getNumber(key(a)); }, "getNumber")},
        {"getBoolean", nk::makeFunction1([key](const nk::Values& a) { return getBoolean(key(a)); }, "getBoolean")},
        {"pushString", pusher(&pushString, "pushString")},
        {"pushNumber", pusher(&pushNumber, "pushNumber")},
        {"pushBoolean", pusher(&pushBoolean, "pushBoolean")},
    });
}

}  // namespace NKGTM
