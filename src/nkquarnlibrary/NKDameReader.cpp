#include "nkquarnlibrary/NKDameReader.hpp"

#include <unordered_map>

#include "nkquarnlibrary/NKRequire.hpp"

namespace NKDameReader {

namespace {

// The list under `key` of a record, created on first use. It holds its items
// weakly: links run both ways, and the layers own the items for as long as the
// document lives, so strong lists would only make cycles that are never freed.
nk::TablePtr listOf(const nk::TablePtr& record, const char* key) {
    nk::Value list = record->get(key);
    if (list.isTable()) return list.asTable();
    auto made = nk::Table::make(nk::Table::Weakness::Values);
    record->set(key, made);
    return made;
}

nk::TablePtr tableOr(const nk::Value& v) { return v.isTable() ? v.asTable() : nk::Table::make(); }

}  // namespace

nk::Value link(const nk::Value& document) {
    if (!document.isTable()) return document;
    std::unordered_map<nk::Value, nk::TablePtr, nk::ValueHash> byId;
    auto layers = tableOr(document.asTable()->get("layers"));
    for (std::size_t l = 1; l <= layers->length(); ++l) {
        auto items = tableOr(nk::get(layers->get(l), "items"));
        for (std::size_t i = 1; i <= items->length(); ++i) {
            nk::Value item = items->get(i);
            nk::Value id = nk::get(item, "linkId");
            if (item.isTable() && !id.isNil()) byId[id] = item.asTable();
        }
    }
    auto links = tableOr(document.asTable()->get("links"));
    for (std::size_t k = 1; k <= links->length(); ++k) {
        nk::Value linkRecord = links->get(k);
        auto from = byId.find(nk::get(linkRecord, "from"));
        auto to = byId.find(nk::get(linkRecord, "to"));
        if (from == byId.end() || to == byId.end()) continue;
        listOf(from->second, "linksTo")->append(to->second);
        listOf(to->second, "linksFrom")->append(from->second);
    }
    return document;
}

nk::Value readFile(const std::string& path) { return link(NKRequire::require(path)); }

nk::Value moduleValue() {
    auto value = nk::Table::make();
    value->set("readFile", nk::makeFunction1([](const nk::Values& a) {
        // Called as a function or as a method of the module.
        const nk::Value& path = nk::arg(a, 0).isString() ? nk::arg(a, 0) : nk::arg(a, 1);
        return readFile(path.asString(""));
    }, "readFile"));
    return value;
}

}  // namespace NKDameReader
