#include "nkquarnlibrary/NKSettingsFile.hpp"

#include <optional>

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
        if (!map_) map_ = nk::Table::make();
        saveBeforeExit_ = runtime.service<nk::SystemEvents>().add([](const nk::SystemEvent& e) {
            if (e.type == nk::SystemEventType::ApplicationExit ||
                e.type == nk::SystemEventType::ApplicationSuspend) {
                save();
            }
        });
    }
    ~Store() {
        if (auto* events = runtime_.findService<nk::SystemEvents>()) events->remove(saveBeforeExit_);
    }

    const nk::TablePtr& map() const { return map_; }

    // The optional fallback module, looked up once.
    const nk::Value& config() {
        if (!config_) {
            std::string folder = nk::get(runtime_.global("configNK"), "libConfigPath").asString("NKConfig.");
            config_ = NKRequire::require(folder + "NKSettingsConfig");
        }
        return *config_;
    }

private:
    nk::Runtime& runtime_;
    nk::TablePtr map_;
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
    return store().config()[key];
}

void write(const std::string& key, const nk::Value& value, bool dontSave) {
    store().map()->set(key, value);
    if (!dontSave) save();
}

bool save() { return NKTableToFile::write(store().map(), kFileName, nk::Directory::Documents); }

const nk::TablePtr& get() { return store().map(); }

nk::Value moduleValue() {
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
