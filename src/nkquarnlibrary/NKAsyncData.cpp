/*
 * Keeps a key/value table in memory, posts a notification for keys as they change, and copies the
 * table to or from its file only on request. A write goes through writeLocalData to
 * sendDataNotification, which asks signalFor for the path to post. The `dataNotifications` table
 * serves both as configuration and as the register of known keys: signalFor adds unlisted keys to
 * it and notifyAllCurrentData walks it. That is how a key can still be announced after the store
 * was emptied.
 */
#include "nkquarnlibrary/NKAsyncData.hpp"

#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKTableProxy.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace {

constexpr const char* kDefaultFileName = "nkasyncdata.json";

// A text is the list holding it; a list stays; anything else is empty.
void appendNames(const nk::TablePtr& out, const nk::Value& names) {
    if (names.isString()) {
        out->append(names);
    } else if (names.isTable()) {
        std::size_t n = names.asTable()->length();
        for (std::size_t i = 1; i <= n; ++i) out->append(names[double(i)]);
    }
}

// Takes the keys out before the caller acts on them. Posting or writing while walking the table
// itself could change it in mid-walk.
std::vector<nk::Value> keysOf(const nk::TablePtr& record) {
    std::vector<nk::Value> keys;
    NKTable::forEachRaw(*record, [&](const nk::Value& k, const nk::Value&) { keys.push_back(k); });
    return keys;
}

}  // namespace

std::shared_ptr<NKAsyncData> NKAsyncData::create(const nk::Value& config) {
    return std::make_shared<NKAsyncData>(config);
}

// The deep copy keeps both the defaults filled in here and the keys that signalFor learns later
// out of the caller's table.
NKAsyncData::NKAsyncData(const nk::Value& config)
    : config_(config.isTable() ? NKTable::copy(config.asTable()) : nk::Table::make()) {
    if (!config_->get("filename").isString()) config_->set("filename", kDefaultFileName);
    if (!config_->get("dataNotifications").isTable()) config_->set("dataNotifications", nk::Table::make());
    if (config_->get("notificationsPrefix").isNil()) config_->set("notificationsPrefix", nk::Table::make());
    // Tested for nil rather than for truth, so that an explicit false is kept.
    if (config_->get("shouldNotifyNils").isNil()) config_->set("shouldNotifyNils", true);
    if (config_->get("staticFields").isNil()) config_->set("staticFields", false);
}

// With the prefix "data" and an unlisted key "coins", {"coins"} is stored in the register and the
// signal becomes {"data", "coins"}.
nk::Value NKAsyncData::signalFor(const nk::Value& key) {
    nk::TablePtr listed = config_->get("dataNotifications").asTable();
    nk::Value notification = listed->get(key);
    if (notification.isNil()) {
        if (config_->get("staticFields").truthy()) return {};
        notification = nk::Table::list({key});
        listed->set(key, notification);
    }
    auto signal = nk::Table::make();
    appendNames(signal, config_->get("notificationsPrefix"));
    if (notification.isBoolean()) {
        // A key listed as false is silenced, while still counting as listed.
        if (!notification.asBool()) return {};
        signal->append(key);
    } else {
        appendNames(signal, notification);
    }
    return signal;
}

void NKAsyncData::sendDataNotification(const nk::Value& key) {
    nk::Value value = data_->get(key);
    // This leaves before signalFor runs, so a suppressed nil does not add its key to the register.
    if (value.isNil() && !config_->get("shouldNotifyNils").truthy()) return;
    nk::Value signal = signalFor(key);
    if (signal.isNil()) return;
    NKNotification::defaultCenter().notify(signal, {value, key});
}

// Takes value and key from the caller: neither the store, the register nor `shouldNotifyNils` is
// consulted.
void NKAsyncData::notifyWithPrefix(const nk::Value& path, const nk::Value& value, const nk::Value& key) {
    auto signal = nk::Table::make();
    appendNames(signal, config_->get("notificationsPrefix"));
    appendNames(signal, path);
    NKNotification::defaultCenter().notify(signal, {value, key});
}

void NKAsyncData::notifyAllCurrentData() {
    for (const nk::Value& key : keysOf(config_->get("dataNotifications").asTable())) sendDataNotification(key);
}

nk::Value NKAsyncData::readFile() const {
    return NKTableToFile::read(config_->get("filename").asString(), nk::Directory::Documents);
}

void NKAsyncData::overwriteSavedData() {
    NKTableToFile::write(data_, config_->get("filename").asString(), nk::Directory::Documents);
}

void NKAsyncData::adoptFileData() {
    nk::Value stored = readFile();
    // Without a readable table the store keeps what it has.
    if (!stored.isTable()) return;
    NKTable::forEachRaw(*stored.asTable(), [&](const nk::Value& k, const nk::Value& v) { data_->set(k, v); });
}

void NKAsyncData::restoreLocalData() {
    clearLocalData();
    nk::Value stored = readFile();
    if (!stored.isTable()) return;
    for (const nk::Value& k : keysOf(stored.asTable())) writeLocalData(k, stored.asTable()->get(k));
}

void NKAsyncData::writeLocalData(const nk::Value& key, const nk::Value& value) {
    nk::Value old = data_->get(key);
    // A record is handed out uncopied and may have been changed in place, so comparing it with
    // itself would hide the change; it is posted each time. Writing 5 over 5 does nothing.
    if (!old.isTable() && old == value) return;
    data_->set(key, value);
    sendDataNotification(key);
}

void NKAsyncData::writeLocalDataAndSave(const nk::Value& key, const nk::Value& value) {
    writeLocalData(key, value);
    overwriteSavedData();
}

void NKAsyncData::clearLocalData() {
    // Emptied before posting, so that listeners receive nil as the value and find nothing if they
    // read the store.
    data_->clear();
    notifyAllCurrentData();
}

void NKAsyncData::clearLocalDataAndSave() {
    clearLocalData();
    overwriteSavedData();
}

nk::Value NKAsyncData::getLocalData(const nk::Value& key) const { return data_->get(key); }

nk::TablePtr NKAsyncData::getLocalData() const { return NKTableProxy::newReadOnly(data_); }

void NKAsyncData::hibernateData() {
    // The save has to come first; in the other order the empty store would replace the file's
    // contents.
    overwriteSavedData();
    clearLocalData();
}

nk::Value NKAsyncData::peekDataFile(const nk::Value& key, const std::string& filename) {
    nk::Value stored = NKTableToFile::read(filename.empty() ? kDefaultFileName : filename, nk::Directory::Documents);
    nk::TablePtr map = stored.isTable() ? stored.asTable() : nk::Table::make();
    return key.isNil() ? nk::Value(map) : map->get(key);
}
