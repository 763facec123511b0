#pragma once
// The tag-manager plugin, as a stand-in: a container is the JSON object in the
// file "<id>.json" of a folder ("TagContainers" in the documents directory
// unless set). `init` opens it once and answers whether it decoded; from then
// on every read answers at once from it. Tables are handed over as JSON text.
// Pushed values are kept in memory (the container file is never written).
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace nk {

class Runtime;

class TagManagerPlugin {
public:
    static constexpr const char* kDefaultFolder = "TagContainers";
    // Containers larger than this are not read.
    static constexpr std::size_t kMaxContainerBytes = 1 << 20;

    explicit TagManagerPlugin(Runtime& runtime);

    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& folder() const { return folder_; }

    // True when the container of that id was read and is a JSON object. An id
    // that is not a plain file name opens nothing.
    bool init(const std::string& containerId);
    bool loaded() const { return container_ != nullptr; }

    // JSON text of the table (object or list) under the key, else nothing.
    std::optional<std::string> getTable(const std::string& key) const;
    // The text under the key; "" when there is none.
    std::string getString(const std::string& key) const;
    // The number under the key, else nothing.
    std::optional<double> getNumber(const std::string& key) const;
    // The boolean under the key; false when there is none.
    bool getBoolean(const std::string& key) const;

    void pushString(const std::string& key, const std::string& value);
    void pushNumber(const std::string& key, double value);
    void pushBoolean(const std::string& key, bool value);

    // The plugin as a module record: {init, getTable, getString, getNumber,
    // getBoolean, pushString, pushNumber, pushBoolean}.
    Value moduleValue();

private:
    Value entry(const std::string& key) const;
    void push(const std::string& key, const Value& value);

    std::filesystem::path folder_;
    TablePtr container_;
};

}  // namespace nk
