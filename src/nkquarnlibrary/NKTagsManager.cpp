/*
 * Answers tag lookups from the loaded tag container, with the app's default files as the fallback.
 * The defaults are merged into one document on first use and cached. Single values are looked up
 * directly, while a table comes back as a view: a TagTable that holds the container's table beside
 * the default one, decides between them entry by entry at read time and makes further views for
 * inner tables. The defaults also say which kind an entry should have, so a container's entry of
 * another kind gives way to them.
 */
#include "nkquarnlibrary/NKTagsManager.hpp"

#include <cmath>

#include "engine/core/CheckedNumber.hpp"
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
    // Without a file list the document stays empty, and defaultLookup then throws for the keys it
    // is asked for. Below, a name that is no string or a file that yields no record is skipped.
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
    // A key missing from the document reads as nil and throws like a wrong kind, with "got 'nil'"
    // in the message.
    if (kindName(v) != expected) {
        throw nk::Error("Default value with wrong type. Expected '" + std::string(expected) + "', got '" +
                        kindName(v) + "'");
    }
    return v;
}

// What a view checks its numbers against: the ranges (none: unchecked), the
// view's path from the tag key and its own entry name, for the list rule.
struct Checks {
    const FieldRanges* ranges = nullptr;
    std::string path;
    std::string name;
};

nk::TablePtr newView(const nk::TablePtr& target, const nk::TablePtr& fallback, bool walkTarget,
                     Checks checks);

class TagTable : public nk::TableBehaviour {
public:
  TagTable(nk::TablePtr target, nk::TablePtr fallback, bool walkTarget, Checks checks)
      : target_(std::move(target)),
        default_(std::move(fallback)),
        walkTarget_(walkTarget),
        checks_(std::move(checks)) {}

  nk::Value index(nk::Table&, const nk::Value& key) override { return read(key); }
  bool newIndex(nk::Table& self, const nk::Value& key, const nk::Value& value) override {
      NKTableProxy::readOnlyNewIndex(self, key, value);
      return true;
    }
    bool hasOwnWalk() const override { return true; }
    // Keys come raw from the walked table but values go through read, so a walk applies the same
    // checks as access by key.
    std::pair<nk::Value, nk::Value> next(nk::Table&, const nk::Value& key) override {
        auto [k, v] = walked().rawNext(key);
        if (k.isNil()) return {};
        return {k, read(k)};
    }
    std::size_t length(nk::Table&) override { return walked().rawLength(); }

private:
    // The outer view walks the default's keys, so an entry only the container has can be read by
    // key but does not turn up in a walk. Inner views walk the table that was chosen, so a
    // container's list keeps its own length.
    nk::Table& walked() const { return walkTarget_ ? *target_ : *default_; }

    nk::Value read(const nk::Value& key) const {
        nk::Value r = target_->rawGet(key);
        nk::Value d = default_->rawGet(key);
        nk::Value answer = r;
        // With a default of 5, a container's "lots" or a missing entry sends an error hit and
        // answers 5. Without a default, or with a default of false, this step lets the container's
        // value through as it is, even nil.
        if (d.truthy() && kindName(r) != kindName(d)) {
            NKAnalytics::sendErrorHit("NKTagsManager: Wrong table in GTM table for '" + key.toString() +
                                      "'. Expected '" + kindName(d) + "' got '" + kindName(r) + "'");
            answer = d;
        }
        if (checks_.ranges) answer = inRange(key, answer, r, d);
        // Inner tables are views too, so their entries are checked and kept from writes.
        if (!answer.isTable()) return answer;
        nk::TablePtr inner = d.isTable() ? d.asTable() : nk::Table::make();
        Checks innerChecks;
        // Under the tag key "shop", the entry "prices" gets the path "shop.prices" and the name
        // "prices". Elements have number keys, so a table inside the list keeps the name "prices".
        if (checks_.ranges)
            innerChecks = {checks_.ranges, pathOf(key),
                           key.isString() ? key.asString() : checks_.name};
        // Each read makes a new view, so two reads of the same entry give different table objects.
        return newView(answer.asTable(), inner, true, std::move(innerChecks));
    }

    std::string pathOf(const nk::Value& key) const { return checks_.path + "." + key.toString(); }

    // The range rule: a number or a table's length outside its entry's range
    // gives way to the default's. The path is only built for a warning.
    nk::Value inRange(const nk::Value& key, const nk::Value& answer, const nk::Value& r,
                      const nk::Value& d) const {
        // The elements of a list share one range, kept under the list's name with "[]": element 2
        // of "prices" is looked up as "prices[]". The string is declared out here because the
        // search only gets a view of it.
        std::string listEntry;
        if (!key.isString()) listEntry = checks_.name + "[]";
        auto range = checks_.ranges->find(key.isString() ? std::string_view(key.asString())
                                                         : std::string_view(listEntry));
        if (range == checks_.ranges->end()) return answer;
        // A container's number of the wrong kind ("lots") has given way to the default already.
        if (d.isNumber() && !r.isNil() && !r.isNumber())
            nk::warnOutOfRange(sourceName(), pathOf(key), r, range->second);
        if (answer.isNumber()) {
            if (range->second.admits(answer.asNumber())) return answer;
            // NAN is passed as the fallback when the default holds no number.
            return nk::checkedNumber(answer, d.asNumber(NAN), range->second, sourceName(),
                                     pathOf(key));
        }
        if (answer.isTable() &&
            !range->second.admits(static_cast<double>(answer.asTable()->rawLength()))) {
            nk::warnOutOfRange(sourceName(), pathOf(key) + " (its length)",
                               nk::Value(static_cast<double>(answer.asTable()->rawLength())),
                               range->second);
            // The default table is taken whole, or an empty one when there is none; read then
            // wraps it in a view like any other table.
            return d.isTable() ? d : nk::Value(nk::Table::make());
        }
        return answer;
    }

    nk::TablePtr target_, default_;
    bool walkTarget_;
    Checks checks_;
};

nk::TablePtr newView(const nk::TablePtr& target, const nk::TablePtr& fallback, bool walkTarget,
                     Checks checks) {
    auto view = nk::Table::make();
    view->setBehaviour(std::make_shared<TagTable>(target, fallback, walkTarget, std::move(checks)));
    return view;
}

}  // namespace

// Kinds beyond the four named here all count as "table" in the comparisons above.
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
    // Set before the require, so a load reached again from inside it returns at once.
    d.loaded = true;
    NKRequire::require(NKGTM::kModulePath);
}

namespace {
nk::TablePtr viewOf(const std::string& key, Checks checks) {
    // The default comes first, so a key without a default table throws even when the container has
    // one. The target is picked once: a view made before the container loaded keeps reading the
    // defaults.
    nk::TablePtr fallback = defaultLookup(key, "table").asTable();
    nk::TablePtr target = NKGTM::hasLoaded() ? NKGTM::getTable(key) : nullptr;
    return newView(target ? target : fallback, fallback, false, std::move(checks));
}
}  // namespace

nk::TablePtr getTable(const std::string& key) { return viewOf(key, {}); }

// The ranges are held by address and passed on to inner views, so they must outlive the returned
// table and the tables read from it.
nk::TablePtr getTable(const std::string& key, const FieldRanges& ranges) {
    return viewOf(key, {&ranges, key, key});
}

std::string sourceName() {
    return NKGTM::hasLoaded() ? "tag container " + NKGTM::loadedId() : "tag defaults";
}

std::string getString(const std::string& key) {
    if (NKGTM::hasLoaded()) {
        nk::Value v = NKGTM::getString(key);
        // An empty string in the container counts as not set and gives way to the default, while
        // getNumber accepts any number, 0 included.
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
    // Once a container is loaded its answer is final: a value that is not truthy gives false, even
    // where the default is true.
    if (NKGTM::hasLoaded()) return NKGTM::getBoolean(key).truthy();
    return defaultLookup(key, "boolean").asBool();
}

nk::Value moduleValue() {
    // Only the first argument is used, so tables fetched through this record come without range
    // checks.
    auto key = [](const nk::Values& a) { return nk::arg(a, 0).asString(""); };
    return nk::Table::record({
        {"getTable", nk::makeFunction1([key](const nk::Values& a) { return nk::Value(getTable(key(a))); }, "getTable")},
        {"getString", nk::makeFunction1([key](const nk::Values& a) { return nk::Value(getString(key(a))); }, "getString")},
        {"getNumber", nk::makeFunction1([key](const nk::Values& a) { return nk::Value(getNumber(key(a))); }, "getNumber")},
        {"getBoolean", nk::makeFunction1([key](const nk::Values& a) { return nk::Value(getBoolean(key(a))); }, "getBoolean")},
    });
}

}  // namespace NKTagsManager
