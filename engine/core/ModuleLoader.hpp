#pragma once
// The underlying module loader: modules are compiled-in loaders registered
// under their dotted paths, or data files under the resource directory found
// by path. Each module loads once, on its first request, and is kept.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

class ModuleLoader {
public:
    // A loader is told the path under which its module is being loaded.
    using Loader = std::function<Value(const std::string& loadPath)>;
    // Turns a decoded data file into the module's value.
    using DataAdapter = std::function<Value(const std::string& loadPath, const Value& decoded)>;

    struct Result {
        bool found = false;
        Value value;
        std::string message;  // the failure text when nothing loaded
        bool missing = false;  // nothing is registered or stored under the path (not a failing module)
    };

    explicit ModuleLoader(Runtime& runtime) : runtime_(runtime) {}

    // Throws nk::Error naming the path when a module is registered there already.
    void registerModule(const std::string& path, Loader loader);
    // Puts another loader in the place of a registered module (tests stand in
    // for modules this way); throws nk::Error naming the path when none is there.
    void replaceModule(const std::string& path, Loader loader);
    bool isRegistered(const std::string& path) const { return loaders_.count(path) > 0; }
    // Data files: "a.b.c" is the file "a/b/c.json" under the resource directory.
    void setDataAdapter(DataAdapter adapter) { dataAdapter_ = std::move(adapter); }

    [[nodiscard]] Result load(const std::string& path);
    // Loads a module that the one being loaded builds on; throws nk::Error
    // with the failure's message when it does not load, so the dependent fails too.
    void loadDependency(const std::string& path);
    bool isLoaded(const std::string& path) const { return loaded_.count(path) > 0; }
    // Paths in the order their loading began.
    const std::vector<std::string>& loadOrder() const { return loadOrder_; }

private:
    Result loadData(const std::string& path);

    Runtime& runtime_;
    std::map<std::string, Loader> loaders_;
    std::map<std::string, Value> loaded_;
    std::vector<std::string> loadOrder_;
    std::vector<std::string> loading_;
    DataAdapter dataAdapter_;
};

}  // namespace nk
