/*
 * Holds the credentials in a map that is read from the file at first use and written back whole
 * after a change. The public operations call load before touching the map; without that, a save
 * would replace the stored entries with just the new ones. Failures to read or write end in a
 * console warning that names the file, not a value.
 */
#include "engine/native/CredentialStore.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/files/FileIO.hpp"

namespace nk {

namespace {

void warn(Runtime& runtime, const std::string& function, const std::string& text) {
    runtime.console().print(warningText("CredentialStore", function, text));
}

}  // namespace

CredentialStore::CredentialStore(Runtime& runtime) : runtime_(runtime) {}

std::filesystem::path CredentialStore::file() const { return runtime_.pathForFile(kFileName, Directory::Documents); }

void CredentialStore::load() {
    if (loaded_) return;
    // Set before the reading starts, so a bad file is tried once and warned about once, not at
    // each later call.
    loaded_ = true;
    const std::string name = file().string();
    std::error_code ec;
    auto size = std::filesystem::file_size(file(), ec);
    if (ec) return;  // no file yet
    // The size is checked before the content is read, so an oversized file is not pulled into
    // memory.
    if (size > kMaxBytes) {
        warn(runtime_, "load", "'" + name + "' is larger than " + std::to_string(kMaxBytes) + " bytes; it counts as empty");
        return;
    }
    auto read = files::readWholeFile(file());
    if (!read.ok()) {
        if (read.status != files::ReadResult::Status::Missing)
            warn(runtime_, "load", "'" + name + "' cannot be read (" + read.error.reason + "); it counts as empty");
        return;
    }
    auto decoded = json::decode(read.text);
    // A table with list entries is refused as well: ["a"] has length 1, while {} has length 0 and
    // passes as an empty record.
    if (!decoded || !decoded->isTable() || decoded->asTable()->rawLength() > 0) {
        warn(runtime_, "load", "'" + name + "' is not a JSON record; it counts as empty");
        return;
    }
    // Gathered aside and moved over at the end, so one bad entry leaves the store empty instead of
    // half filled.
    std::map<std::string, std::string> entries;
    for (const auto& [key, value] : decoded->asTable()->entries()) {
        if (!key.isString() || !value.isString()) {
            warn(runtime_, "load", "'" + name + "' holds an entry that is not a text; it counts as empty");
            return;
        }
        entries[key.asString()] = value.asString();
    }
    entries_ = std::move(entries);
}

bool CredentialStore::save() {
    auto record = Table::make();
    for (const auto& [name, secret] : entries_) record->rawSet(name, secret);
    // An error here is not reported on its own: if the directory is missing, the write below fails
    // and gives the warning.
    std::error_code ignored;
    std::filesystem::create_directories(file().parent_path(), ignored);
    auto written = files::writeAtomically(file(), json::encode(Value(record)), "-new", files::Access::OwnerOnly);
    if (!written.ok()) warn(runtime_, "save", "'" + file().string() + "' cannot be written (" + written.error.reason + ")");
    return written.ok();
}

bool CredentialStore::put(const std::string& name, const std::string& secret) {
    load();
    // The map changes before the write. When the write fails, put returns false, yet get still
    // finds the new secret for as long as this object lives.
    entries_[name] = secret;
    return save();
}

std::optional<std::string> CredentialStore::get(const std::string& name) {
    load();
    auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

bool CredentialStore::erase(const std::string& name) {
    load();
    // An unknown name counts as success and leaves the file alone, since nothing changed.
    if (entries_.erase(name) == 0) return true;
    return save();
}

}  // namespace nk
