/*
 * Resolves dotted module paths to loaded values. `require` is the entry: until `install` flips the
 * flag it goes straight to the loader, and afterwards it asks the memo first and falls back to
 * `lookup`. `lookup` splits the path, applies a redirect, then tries the old-version folder, the
 * full path and the path without its version, in that order. The flag and the memo live in a
 * runtime service that both `require` overloads share.
 */
#include "nkquarnlibrary/NKRequire.hpp"

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"

namespace {

struct RegistryState {
    bool installed = false;
    // Weak values: the memo alone does not keep a module's value alive, so an entry may vanish and
    // the next `require` looks the path up again.
    nk::TablePtr memo = nk::Table::make(nk::Table::Weakness::Values);
};

RegistryState& state() { return nk::rt().service<RegistryState>(); }
nk::ModuleLoader& loader() { return nk::rt().service<nk::ModuleLoader>(); }

nk::ModuleLoader::Result tryLoad(const std::string& path) { return loader().load(path); }

}  // namespace

std::vector<std::string> stringSplit(const std::string& text, const std::string& separator) {
    std::vector<std::string> fields;
    if (separator.empty()) return {text};
    std::size_t pos = 0;
    for (;;) {
        std::size_t match = text.find(separator, pos);
        if (match == std::string::npos) break;
        std::string field = text.substr(pos, match - pos);
        // Only an empty field at the very start is dropped; inner ones stay. With "," the text
        // ",a,,b," gives "a", "", "b", the trailing empty field being skipped after the loop.
        if (!(field.empty() && pos == 0)) fields.push_back(field);
        pos = match + separator.size();
    }
    if (pos < text.size()) fields.push_back(text.substr(pos));
    return fields;
}

nk::TablePtr stringSplitTable(const std::string& text, const std::string& separator) {
    auto t = nk::Table::make();
    for (auto& f : stringSplit(text, separator)) t->append(f);
    return t;
}

namespace NKRequire {

PathParts splitPath(const std::string& path) {
    PathParts p;
    // The last dot ends the folder and the first hyphen after it starts the version: "a.b-1-2"
    // gives "a.", "b" and "1-2". A trailing hyphen is cut off and leaves the version empty.
    std::size_t lastDot = path.rfind('.');
    std::string name = lastDot == std::string::npos ? path : path.substr(lastDot + 1);
    if (lastDot != std::string::npos) p.folder = path.substr(0, lastDot + 1);
    std::size_t hyphen = name.find('-');
    if (hyphen != std::string::npos && hyphen + 1 < name.size()) {
        p.name = name.substr(0, hyphen);
        p.version = name.substr(hyphen + 1);
    } else {
        p.name = hyphen == std::string::npos ? name : name.substr(0, hyphen);
    }
    return p;
}

nk::Value oldRequire(const std::string& path) {
    auto r = tryLoad(path);
    return r.found ? r.value : nk::Value();
}

nk::Value lookup(const std::string& requested) {
    auto& console = nk::rt().console();
    PathParts parts = splitPath(requested);
    std::string fullPath = requested;

    // Only a request without a version is redirected, so an explicit version wins over the table.
    if (parts.version.empty()) {
        nk::Value redirects = nk::rt().global("NKRequireConfig");
        nk::Value target = redirects[parts.name];
        if (target.isString()) {
            PathParts t = splitPath(target.asString());
            // A target without a folder keeps the requested one: "a.b" redirected to "b-2" becomes
            // "a.b-2".
            if (!t.folder.empty()) parts.folder = t.folder;
            parts.name = t.name;
            parts.version = t.version;
            fullPath = parts.folder + parts.name + (parts.version.empty() ? "" : "-" + parts.version);
        }
    }
    if (!parts.version.empty()) {
        // The requested folder plays no part here; name and version alone select the old module.
        auto old = tryLoad(std::string(kOldFolder) + parts.name + "-" + parts.version);
        if (old.found) return old.value;
        // An old version that is there but does not load never hands over to another version.
        if (!old.missing) {
            console.print(old.message);
            return {};
        }
    }
    auto full = tryLoad(fullPath);
    if (full.found) return full.value;
    console.print(full.message);
    // Last resort: the same folder and name without the version. The failure of the full path has
    // been printed by now, even if this succeeds.
    auto bare = tryLoad(parts.folder + parts.name);
    if (bare.found) return bare.value;
    console.print(bare.message);
    return {};
}

nk::Value require(const std::string& path) { return require(nk::Value(path)); }

nk::Value require(const nk::Value& path) {
    auto& s = state();
    if (!s.installed) return oldRequire(path.asString(""));
    nk::Value memo = s.memo->rawGet(path);
    if (!memo.isNil()) return memo;
    nk::Value result = lookup(path.asString(""));
    // A nil result is not stored, so a failed path is looked up, and its messages printed, again
    // on the next call.
    if (!result.isNil()) s.memo->rawSet(path, result);
    return result;
}

void install() { state().installed = true; }
bool installed() { return state().installed; }

nk::Value moduleValue() {
    return nk::Table::record({
        {"require", nk::makeFunction1([](const nk::Values& a) { return lookup(nk::arg(a, 0).asString()); },
                                      "require")},
        {"oldRequire",
         nk::makeFunction1([](const nk::Values& a) { return oldRequire(nk::arg(a, 0).asString()); },
                           "oldRequire")},
    });
}

}  // namespace NKRequire
