#include "nkquarnlibrary/NKTagsManager.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKGTM.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKTableProxy.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace NKTagsManager {

namespace {

struct Defaults {
    bool loaded = false;
    nk::TablePtr document;
};

Defaults& defaults() {
    auto& d = nk::rt().service<Defaults>();
    if (!d.loaded) NKRequire::require(kModulePath);
    return d;
}

// Each file laid over the result so far: tables merged entry by entry at any depth.
nk::TablePtr buildDocument() {
    auto document = nk::Table::make();
    nk::Value configNK = nk::rt().global("configNK");
    nk::Value config =
        NKRequire::require(nk::get(configNK, "libConfigPath").asString("NKConfig.") + "NKTagsManagerConfig");
    nk::Value files = nk::get(config, "fileList");
    if (!files.isTable()) return document;
    for (std::size_t i = 1; i <= files.asTable()->length(); ++i) {
        nk::Value name = files.asTable()->get(static_cast<double>(i));
        if (!name.isString()) continue;
        if (auto file = NKTableToFile::readRecord(name.asString(), nk::Directory::Resource))
            NKTable::merge(document, file);
    }
    return document;
}

const nk::TablePtr& document() {
    auto& d = defaults();
    if (!d.document) d.document = buildDocument();
    return d.document;
}

nk::Value defaultLookup(const std::string& key, const char* expected) {
    nk::Value v = document()->rawGet(key);
    if (kindName(v) != expected) {
        throw nk::Error("Default value with wrong type. Expected '" + std::string(expected) + "', got '" +
                        kindName(v) + "'");
    }
    return v;
}

nk::TablePtr newView(const nk::TablePtr& target, const nk::TablePtr& fallback, bool walkTarget);

class TagTable : public nk::TableBehaviour {
public:
    TagTable(nk::TablePtr target, nk::TablePtr fallback, bool walkTarget)
        : target_(std::move(target)), default_(std::move(fallback)), walkTarget_(walkTarget) {}

    nk::Value index(nk::Table&, const nk::Value& key) override { return read(key); }
    bool newIndex(nk::Table& self, const nk::Value& key, const nk::Value& value) override {
        NKTableProxy::readOnlyNewIndex(self, key, value);
        return true;
    }
    bool hasOwnWalk() const override { return true; }
    std::pair<nk::Value, nk::Value> next(nk::Table&, const nk::Value& key) override {
        auto [k, v] = walked().rawNext(key);
        if (k.isNil()) return {};
        return {k, read(k)};
    }
    std::size_t length(nk::Table&) override { return walked().rawLength(); }

private:
    nk::Table& walked() const { return walkTarget_ ? *target_ : *default_; }

    nk::Value read(const nk::Value& key) const {
        nk::Value r = target_->rawGet(key);
        nk::Value d = default_->rawGet(key);
        nk::Value answer = r;
        if (d.truthy() && kindName(r) != kindName(d)) {
            NKAnalytics::sendErrorHit("NKTagsManager: Wrong table in GTM table for '" + key.toString() +
                                      "'. Expected '" + kindName(d) + "' got '" + kindName(r) + "'");
            answer = d;
        }
        // Inner tables are views too, so their entries are checked and kept from writes.
        if (!answer.isTable()) return answer;
        nk::TablePtr inner = d.isTable() ? d.asTable() : nk::Table::make();
        return newView(answer.asTable(), inner, true);
    }

    nk::TablePtr target_, default_;
    bool walkTarget_;
};

nk::TablePtr newView(const nk::TablePtr& target, const nk::TablePtr& fallback, bool walkTarget) {
    auto view = nk::Table::make();
    view->setBehaviour(std::make_shared<TagTable>(target, fallback, walkTarget));
    return view;
}

}  // namespace

std::string kindName(const nk::Value& value) {
    switch (value.type()) {
        case nk::Value::Type::Nil: return "nil";
        case nk::Value::Type::Boolean: return "boolean";
        case nk::Value::Type::Number: return "number";
        case nk::Value::Type::String: return "string";
        default: return "table";
    }
}

void load() {
    auto& d = nk::rt().service<Defaults>();
    if (d.loaded) return;
    d.loaded = true;
    NKRequire::require(NKGTM::kModulePath);
}

nk::TablePtr getTable(const std::string& key) {
    nk::TablePtr fallback = defaultLookup(key, "table").asTable();
    nk::TablePtr target = NKGTM::hasLoaded() ? NKGTM::getTable(key) : nullptr;
    return newView(target ? target : fallback, fallback, false);
}

std::string getString(const std::string& key) {
    if (NKGTM::hasLoaded()) {
        nk::Value v = NKGTM::getString(key);
        if (v.isString() && !v.asString().empty()) return v.asString();
    }
    return defaultLookup(key, "string").asString();
}

double getNumber(const std::string& key) {
    if (NKGTM::hasLoaded()) {
        nk::Value v = NKGTM::getNumber(key);
        if (v.isNumber()) return v.asNumber();
    }
    return defaultLookup(key, "number").asNumber();
}

bool getBoolean(const std::string& key) {
    if (NKGTM::hasLoaded()) return NKGTM::getBoolean(key).truthy();
    return defaultLookup(key, "boolean").asBool();
}

nk::Value moduleValue() {
    auto key = [](const nk::Values& a) { return nk::arg(a, 0).asString(""); };
    return nk::Table::record({
        {"getTable", nk::makeFunction1([key](const nk::Values& a) { return nk::Value(getTable(key(a))); }, "getTable")},
        {"getString", nk::makeFunction1([key](const nk::Values& a) { return nk::Value(getString(key(a))); }, "getString")},
        {"getNumber", nk::makeFunction1([key](const nk::Values& a) { return nk::Value(getNumber(key(a))); }, "getNumber")},
        {"getBoolean", nk::makeFunction1([key](const nk::Values& a) { return nk::Value(getBoolean(key(a))); }, "getBoolean")},
    });
}

}  // namespace NKTagsManager
