/*
 * Holds all settings in one map in memory and mirrors it to a JSON file. The functions here
 * forward to a Store that the runtime creates on first use and that reads the file then. A save
 * passes through the runtime, which decides when it runs, and ends in writeFile(), where the map's
 * encoded text is compared with the last text known to be in the file. Because the whole text is
 * compared, changes made directly to the map from get() are also picked up by the next save.
 */
#include "nkquarnlibrary/NKSettingsFile.hpp"

#include <filesystem>
#include <optional>

#include "engine/core/Json.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKSettings {

namespace {

class Store {
public:
    explicit Store(nk::Runtime& runtime) : runtime_(runtime) {
        map_ = NKTableToFile::readRecord(kFileName, nk::Directory::Documents);
        if (map_) {
            // The map is encoded again rather than the file's text kept, so a file that differs
            // only in layout does not count as changed.
            written_ = nk::json::encode(nk::Value(map_));
        } else {
            // written_ stays empty here and no encoded map is empty text, so the first save
            // creates the file.
            map_ = nk::Table::make();
        }
        saveBeforeExit_ = runtime.service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
            if (e.type == nk::SystemEventType::ApplicationExit ||
                e.type == nk::SystemEventType::ApplicationSuspend) {
                NKSettings::save();
            }
        });
    }
    ~Store() {
        // A queued save refers to this store, so it has to be settled before the members go.
        runtime_.saveNow(this);
        if (auto* events = runtime_.findService<nk::SystemEvents>()) events->remove(saveBeforeExit_);
    }

    const nk::TablePtr& map() const { return map_; }

    // Once per event, and only when the map's content differs from the file's.
    bool save() {
        return runtime_.save(this, [this] { return writeFile(); });
    }
    bool saveAtOnce() {
        // The queued save is settled first. If it has just written the map, writeFile() finds the
        // text unchanged and returns true.
        runtime_.saveNow(this);
        return writeFile();
    }

    // The optional fallback module, looked up once.
    const nk::Value& config() {
        // An empty optional means not yet looked up, while a nil inside it means looked up without
        // a result, so a missing module is not searched for again. By default the name is
        // "NKConfig.NKSettingsConfig".
        if (!config_) {
            std::string folder = nk::get(runtime_.global("configNK"), "libConfigPath").asString("NKConfig.");
            config_ = NKRequire::require(folder + "NKSettingsConfig");
        }
        return *config_;
    }

private:
    bool writeFile() {
        std::string text = nk::json::encode(map_);
        // A file that has gone meanwhile is written again, changed or not.
        if (text == written_ && std::filesystem::exists(runtime_.pathForFile(kFileName, nk::Directory::Documents)))
            return true;
        if (!NKTableToFile::write(map_, kFileName, nk::Directory::Documents)) return false;
        // Updated only after the write has succeeded, so a failed write is tried again by the next
        // save.
        written_ = std::move(text);
        return true;
    }

    nk::Runtime& runtime_;
    nk::TablePtr map_;
    std::string written_;  // the file's content as this run last read or wrote it
    nk::SystemEvents::Id saveBeforeExit_ = 0;
    std::optional<nk::Value> config_;
};

Store& store() { return nk::rt().service<Store>(); }

}  // namespace

void load() { store(); }

nk::Value read(const std::string& key, const nk::Value& fallback) {
    nk::Value stored = store().map()->get(key);
    if (!stored.isNil()) return stored;
    if (!fallback.isNil()) return fallback;
    // The configuration module is loaded only when neither a stored value nor a fallback exists.
    return store().config()[key];
}

bool readSwitch(const std::string& key) {
    // Read without a fallback, so an entry of the configuration module counts as well. A stored
    // text "no" is not a boolean: it prints the warning and gives true.
    nk::Value stored = read(key);
    if (stored.isBoolean()) return stored.asBool();
    if (!stored.isNil()) {
        nk::rt().console().print(std::string("WARNING : ") + kFileName + ": the switch \"" + key +
                                 "\" is not true or false; it reads as on");
    }
    return true;
}

void write(const std::string& key, const nk::Value& value, bool dontSave) {
    store().map()->set(key, value);
    // With dontSave the change stays in memory and goes out with the next save, which suits a run
    // of several writes.
    if (!dontSave) save();
}

bool save() { return store().save(); }

bool saveAtOnce() { return store().saveAtOnce(); }

const nk::TablePtr& get() { return store().map(); }

nk::Value moduleValue() {
    // Reads the file when the module is loaded and not at the first read of a key. Scripts get
    // neither readSwitch nor saveAtOnce.
    load();
    auto m = nk::Table::make();
    m->set("read", nk::makeFunction1([](const nk::Values& a) {
        return read(nk::arg(a, 0).toString(), nk::arg(a, 1));
    }, "NKSettings.read"));
    m->set("write", nk::makeFunction([](const nk::Values& a) {
        write(nk::arg(a, 0).toString(), nk::arg(a, 1), nk::arg(a, 2).truthy());
        return nk::Values{};
    }, "NKSettings.write"));
    m->set("save", nk::makeFunction([](const nk::Values&) {
        save();
        return nk::Values{};
    }, "NKSettings.save"));
    m->set("get", nk::makeFunction1([](const nk::Values&) { return nk::Value(get()); }, "NKSettings.get"));
    return m;
}

}  // namespace NKSettings
