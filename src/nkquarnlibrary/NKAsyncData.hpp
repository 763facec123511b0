#pragma once
// A key/value store held in memory and kept in a JSON table file, which posts
// one notification per key on the default notification center: the prefix
// followed by the key's notification, with the value and the key as the two
// arguments.
//
// Configuration (deep-copied, then completed): `filename` ("nkasyncdata.json",
// documents directory); `dataNotifications`, key -> notification (true: {key};
// a text: {text}; a list as it is); `notificationsPrefix`, a text or a list;
// `shouldNotifyNils` (true): whether a key without value is posted;
// `staticFields` (false): whether only listed keys are posted (otherwise an
// unlisted key gets {key}, and that is remembered).
#include <memory>

#include "engine/core/Value.hpp"

class NKAsyncData : public nk::Object {
public:
    static std::shared_ptr<NKAsyncData> create(const nk::Value& config = {});
    explicit NKAsyncData(const nk::Value& config);
    std::string typeName() const override { return "NKAsyncData"; }

    // Empties the store (posting every known key), then stores and posts the file's entries.
    void restoreLocalData();
    // Posts every known key with its current value.
    void notifyAllCurrentData();
    // Stores `value` (absent: removes the key) when the old value is a record
    // or differs, posting the key; nothing is written to the file.
    void writeLocalData(const nk::Value& key, const nk::Value& value);
    // writeLocalData, then always writes the whole store.
    void writeLocalDataAndSave(const nk::Value& key, const nk::Value& value);
    // Empties the store and posts every known key.
    void clearLocalData();
    // clearLocalData, then writes the empty store.
    void clearLocalDataAndSave();
    // Writes the whole store to its file.
    void overwriteSavedData();
    // Posts one key with its current value (configured path, or {key} without
    // static fields; a key without value only while nils are posted).
    void sendDataNotification(const nk::Value& key);
    // Posts the prefix followed by `path` (a text or a list) with (value, key).
    void notifyWithPrefix(const nk::Value& path, const nk::Value& value, const nk::Value& key);
    // The file's whole map (empty without a file) when `key` is nil, else that
    // key's stored value; read directly, without a store. An empty filename
    // reads "nkasyncdata.json".
    static nk::Value peekDataFile(const nk::Value& key, const std::string& filename = {});
    // The stored value itself (not a copy).
    nk::Value getLocalData(const nk::Value& key) const;
    // Without a key: a read-only view of the whole store.
    nk::TablePtr getLocalData() const;
    // Writes the store, then empties it and posts every known key.
    void hibernateData();

    // Reads the file's entries into the store without posting anything.
    void adoptFileData();

    const nk::TablePtr& config() const { return config_; }
    const nk::TablePtr& data() const { return data_; }

private:
    // The full signal for `key`, or nil when the key is not posted.
    nk::Value signalFor(const nk::Value& key);
    nk::Value readFile() const;

    nk::TablePtr config_;
    nk::TablePtr data_ = nk::Table::make();
};
