/*
 * Resolves a dotted path to a value: the kept value if there is one, else the registered loader's,
 * else that of a JSON file. Most failures come back as a Result with a message; loadDependency
 * throws that message, so a loader that calls it fails in turn and the texts nest. A failure is
 * not kept, so a later request tries again.
 */
#include "engine/core/ModuleLoader.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"

namespace nk {

namespace {
std::string notFound(const std::string& path) { return "module '" + path + "' not found"; }

// Every component must be a plain file name: no "..", no separators, no
// absolute paths, so a data path never leaves the resource directory.
bool safeDataPath(const std::string& path, std::string& relative) {
    if (path.empty()) return false;
    std::stringstream in(path);
    std::string part;
    relative.clear();
    // "a.b.c" becomes "a/b/c"; "a..b" yields an empty part and is refused.
    while (std::getline(in, part, '.')) {
        if (part.empty() || part == ".." || part.find('/') != std::string::npos ||
            part.find('\\') != std::string::npos || part.find('\0') != std::string::npos) {
            return false;
        }
        if (!relative.empty()) relative += '/';
        relative += part;
    }
    // getline yields no empty part after a final dot, so "a." must be caught here.
    return path.back() != '.';
}
}  // namespace

void ModuleLoader::registerModule(const std::string& path, Loader loader) {
    if (!loaders_.emplace(path, std::move(loader)).second) {
        throw Error("modules: two modules are registered under '" + path + "'");
    }
}

void ModuleLoader::replaceModule(const std::string& path, Loader loader) {
    auto it = loaders_.find(path);
    if (it == loaders_.end()) throw Error("modules: no module is registered under '" + path + "' to replace");
    // A value already in loaded_ stays, so the new loader matters only if the path has not loaded
    // yet.
    it->second = std::move(loader);
}

ModuleLoader::Result ModuleLoader::load(const std::string& path) {
    if (auto it = loaded_.find(path); it != loaded_.end()) return {true, it->second, {}};
    // loaded_ is filled only after a loader returns, so when a requests b and b requests a, this
    // check ends the recursion.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        return {false, {}, "loop or previous error loading module '" + path + "'"};
    }
    auto it = loaders_.find(path);
    if (it == loaders_.end()) return loadData(path);
    // Noted before the loader runs, so a module precedes its dependencies, and one that fails
    // stays listed.
    loadOrder_.push_back(path);
    loading_.push_back(path);
    Value v;
    try {
        v = it->second(path);
    } catch (const FileRefusal&) {
        // A file that cannot be read stops the run, not only this module.
        loading_.pop_back();
        throw;
    } catch (const std::exception& e) {
        loading_.pop_back();
        return {false, {}, "error loading module '" + path + "':\n\t" + e.what()};
    }
    loading_.pop_back();
    // A loader that returns nothing still gives its module a value.
    if (v.isNil()) v = true;
    loaded_[path] = v;
    return {true, v, {}};
}

void ModuleLoader::loadDependency(const std::string& path) {
    if (Result r = load(path); !r.found) throw Error(r.message);
}

ModuleLoader::Result ModuleLoader::loadData(const std::string& path) {
    std::string relative;
    if (!safeDataPath(path, relative)) return {false, {}, notFound(path) + ":\n\tinvalid module path", true};
    auto file = runtime_.directory(Directory::Resource) / (relative + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) return {false, {}, notFound(path) + ":\n\tno file '" + file.string() + "'", true};
    std::stringstream text;
    text << in.rdbuf();
    auto decoded = json::decode(text.str());
    if (!decoded) {
        // missing stays false here: the file exists but cannot be used.
        return {false, {}, "error loading module '" + path + "' from file '" + file.string() +
                               "':\n\tnot valid JSON"};
    }
    // Unlike a registered module, a data file is listed only once it has decoded.
    loadOrder_.push_back(path);
    Value v = dataAdapter_ ? dataAdapter_(path, *decoded) : *decoded;
    if (v.isNil()) v = true;
    loaded_[path] = v;
    return {true, v, {}};
}

}  // namespace nk
