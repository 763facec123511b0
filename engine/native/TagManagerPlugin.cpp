/*
 * Serves a tag container from one table in memory, which init fills from a JSON file and the
 * pushes add to or overwrite. Every read goes through entry, so without a table it finds nil and
 * gives its own empty result. moduleValue wraps the same methods as script functions, turning
 * missing results into nil.
 */
#include "engine/native/TagManagerPlugin.hpp"

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/files/FileIO.hpp"

namespace nk {

namespace {
// Keeps the id a single name within the folder: separators, a null character and the two dot names
// are refused, as "a/b" or "..".
bool isPlainFileName(const std::string& id) {
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string::npos &&
           id.find('\\') == std::string::npos && id.find('\0') == std::string::npos;
}
}  // namespace

TagManagerPlugin::TagManagerPlugin(Runtime& runtime)
    : folder_(runtime.directory(Directory::Documents) / kDefaultFolder) {}

bool TagManagerPlugin::init(const std::string& containerId) {
    // Dropped first, so a failed init leaves nothing loaded instead of the previous container.
    // Values pushed earlier go with it.
    container_ = nullptr;
    if (!isPlainFileName(containerId)) return false;
    std::filesystem::path path = folder_ / (containerId + ".json");
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // The size is tested before reading, so an oversized file is never taken into memory; exactly
    // the limit still passes.
    if (ec || size > kMaxContainerBytes) return false;
    auto read = files::readWholeFile(path);
    if (!read.ok()) return false;
    auto decoded = json::decode(read.text);
    // A list is no container: its keys would be positions, not names.
    if (!decoded || !decoded->isTable() || (decoded->asTable()->rawLength() > 0)) return false;
    container_ = decoded->asTable();
    return true;
}

Value TagManagerPlugin::entry(const std::string& key) const {
    return container_ ? container_->rawGet(key) : Value();
}

std::optional<std::string> TagManagerPlugin::getTable(const std::string& key) const {
    Value v = entry(key);
    if (!v.isTable()) return std::nullopt;
    return json::encode(v);
}

std::string TagManagerPlugin::getString(const std::string& key) const { return entry(key).asString(""); }

std::optional<double> TagManagerPlugin::getNumber(const std::string& key) const {
    Value v = entry(key);
    // Nothing is returned for a missing key or another type, which lets a caller tell that from a
    // stored 0.
    if (!v.isNumber()) return std::nullopt;
    return v.asNumber();
}

bool TagManagerPlugin::getBoolean(const std::string& key) const { return entry(key).asBool(); }

void TagManagerPlugin::push(const std::string& key, const Value& value) {
    // A push works without a container: it creates the table, and from then on loaded() is true
    // and reads find the pushed values.
    if (!container_) container_ = Table::make();
    container_->rawSet(key, value);
}
void TagManagerPlugin::pushString(const std::string& key, const std::string& value) { push(key, value); }
void TagManagerPlugin::pushNumber(const std::string& key, double value) { push(key, value); }
void TagManagerPlugin::pushBoolean(const std::string& key, bool value) { push(key, value); }

Value TagManagerPlugin::moduleValue() {
    // A missing or nil key argument reads as the empty text. The lambda is captured by copy below
    // because it is local to this call, while the functions outlive it.
    auto key = [](const Values& a) { return arg(a, 0).asString(""); };
    // The functions hold `this`, so the plugin must outlive every use of the record.
    return Table::record({
        {"init", makeFunction1([this](const Values& a) { return Value(init(arg(a, 0).asString(""))); }, "init")},
        {"getTable", makeFunction1([this, key](const Values& a) {
             auto text = getTable(key(a));
             return text ? Value(*text) : Value();
         }, "getTable")},
        {"getString", makeFunction1([this, key](const Values& a) { return Value(getString(key(a))); }, "getString")},
        {"getNumber", makeFunction1([this, key](const Values& a) {
             auto n = getNumber(key(a));
             return n ? Value(*n) : Value();
         }, "getNumber")},
        {"getBoolean", makeFunction1([this, key](const Values& a) { return Value(getBoolean(key(a))); }, "getBoolean")},
        {"pushString", makeFunction1([this, key](const Values& a) {
             pushString(key(a), arg(a, 1).asString(""));
             return Value();
         }, "pushString")},
        {"pushNumber", makeFunction1([this, key](const Values& a) {
             pushNumber(key(a), arg(a, 1).asNumber());
             return Value();
         }, "pushNumber")},
        {"pushBoolean", makeFunction1([this, key](const Values& a) {
             pushBoolean(key(a), arg(a, 1).asBool());
             return Value();
         }, "pushBoolean")},
    });
}

}  // namespace nk
