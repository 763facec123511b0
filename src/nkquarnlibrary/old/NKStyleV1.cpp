/*
 * Builds the texts, images, panels and views of the first style version by passing parameter
 * records to shared detail functions, along with version(), which tells them whose defaults,
 * sheets and images to use. The loaded flag, the defaults and the default sheet live in one
 * runtime service. Asking for the defaults triggers load() on first need, which requires the
 * modules this version builds on before it fills them in. A style sheet given with a call comes
 * first, then the configured default, then the global `configNKStyle`. moduleRecord() offers the
 * functions to scripts.
 */
#include "nkquarnlibrary/old/NKStyleV1.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/old/NKStyleV1Defaults.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKStyleV1 {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using NKUtil::injectiveToString;
namespace detail = NKStyle::detail;

namespace {

// The first version's own state: its default records and its default sheet,
// kept apart from the later version's.
struct State {
    // Set when load() starts, so it means that loading has begun and not that the defaults are
    // ready.
    bool loaded = false;
    detail::Defaults defaults;
    // Nil until a sheet is configured or first asked for.
    Value defaultSheet;
};

State& state() { return nk::rt().service<State>(); }

TablePtr rec(std::initializer_list<std::pair<Value, Value>> entries) { return Table::record(entries); }

detail::Defaults buildDefaults() {
    // Starts from the shared defaults and replaces the records set below; whatever is not assigned
    // here keeps its shared value.
    detail::Defaults d = detail::sharedDefaults();
    // Refers into `d` itself, which is sound because `screen` is not reassigned below.
    const auto& s = d.screen;
    const char* centre = NKUtil::referencePointName(NKUtil::ReferencePoint::Center);
    d.text = rec({{"style", 1}, {"label", ""}, {"x", 0}, {"y", 0}, {"referencePoint", centre}});
    // With no parameters of its own such a text shows "0", the value 0 put through "%d".
    d.updatableText =
        rec({{"style", 1}, {"value", 0}, {"stringFormat", "%d"}, {"x", 0}, {"y", 0}, {"referencePoint", centre}});
    // A button starts at the centre of the screen, while the texts above start at 0, 0.
    d.button = rec({{"id", "bt"}, {"style", 1}, {"label", ""}, {"x", s.centerX}, {"y", s.centerY},
                    {"labelReferencePoint", centre}});
    // Without a size of its own a gradient spans the whole screen.
    d.gradient = rec({{"style", 1}, {"width", s.screenWidth}, {"height", s.screenHeight}});
    d.holderStyle = rec({{"referencePoint", centre}, {"xOffset", 0}, {"yOffset", 0}});
    return d;
}

// A module the first version builds on, through the registry; one that does
// not load makes the version fail to load.
void need(const std::string& path) {
    if (NKRequire::require(path).isNil()) throw nk::Error("NKStyle-v1 needs module '" + path + "', which did not load");
}

Value moduleRecord() {
    using detail::exported;
    using detail::exportedValue;
    auto m = Table::make();
    m->set("configureDefaultStyleSheet", Value(nk::makeFunction([](const nk::Values& args) {
               configureDefaultStyleSheet(nk::arg(args, 0));
               return nk::Values{};
           }, "configureDefaultStyleSheet")));
    m->set("getCellStyle", Value(nk::makeFunction1([](const nk::Values& args) {
               return Value(getCellStyle(nk::arg(args, 0), nk::arg(args, 1)));
           }, "getCellStyle")));
    // `exported` wraps the makers that return objects; `exportedValue` serves newParallax and
    // newTableView, which already return a Value.
    m->set("newText", exported("newText", [](const TablePtr& p) { return newText(p); }));
    m->set("newMultilineText", exported("newMultilineText", [](const TablePtr& p) { return newMultilineText(p); }));
    m->set("newAlignedText", exported("newAlignedText", [](const TablePtr& p) { return newAlignedText(p); }));
    m->set("newUpdatableText", exported("newUpdatableText", [](const TablePtr& p) { return newUpdatableText(p); }));
    // Gives two results, so makeFunction is used and not makeFunction1. There are no results when
    // the argument is no table or no size is found.
    m->set("getImageSize", Value(nk::makeFunction([](const nk::Values& args) {
               Value p = nk::arg(args, 0);
               auto size = p.isTable() ? NKStyle::getImageSize(p.asTable()) : std::nullopt;
               return size ? nk::Values{size->first, size->second} : nk::Values{};
           }, "getImageSize")));
    m->set("newImage", Value(nk::makeFunction1([](const nk::Values& args) {
               auto image = newImage(nk::arg(args, 0));
               // A null object becomes nil, so a script can test the result in the usual way.
               return image ? Value(image) : Value();
           }, "newImage")));
    m->set("newBackgroundImage", Value(nk::makeFunction1([](const nk::Values& args) {
               // Taken straight from NKStyle, as are getImageSize and newStateImage, so version()
               // plays no part in these three.
               auto image = NKStyle::newBackgroundImage(nk::arg(args, 0));
               return image ? Value(image) : Value();
           }, "newBackgroundImage")));
    m->set("newTiledImage", exported("newTiledImage", [](const TablePtr& p) { return newTiledImage(p); }));
    m->set("newTiledSprite", exported("newTiledSprite", [](const TablePtr& p) { return newTiledSprite(p); }));
    m->set("newStateImage", exported("newStateImage", [](const TablePtr& p) { return NKStyle::newStateImage(p); }));
    m->set("newGradient", exported("newGradient", [](const TablePtr& p) { return newGradient(p); }));
    m->set("newBackground", exported("newBackground", [](const TablePtr& p) { return newBackground(p); }));
    m->set("newParallax", exportedValue("newParallax", [](const TablePtr& p) { return newParallax(p); }));
    m->set("getButtonParamsForStyle", Value(nk::makeFunction1([](const nk::Values& args) {
               return Value(getButtonParamsForStyle(nk::arg(args, 0), nk::arg(args, 1)));
           }, "getButtonParamsForStyle")));
    m->set("newButton", exported("newButton", [](const TablePtr& p) { return newButton(p); }));
    m->set("newStateButton", exported("newStateButton", [](const TablePtr& p) { return newStateButton(p); }));
    m->set("newBorder", exported("newBorder", [](const TablePtr& p) { return newBorder(p); }));
    m->set("newBox", exported("newBox", [](const TablePtr& p) { return newBox(p); }));
    m->set("newHeader", exported("newHeader", [](const TablePtr& p) { return newHeader(p); }));
    m->set("newHolder", exported("newHolder", [](const TablePtr& p) { return newHolder(p); }));
    m->set("newLevelBar", exported("newLevelBar", [](const TablePtr& p) { return newLevelBar(p); }));
    m->set("newScrollView", exported("newScrollView", [](const TablePtr& p) { return newScrollView(p); }));
    m->set("newTableView", exportedValue("newTableView", [](const TablePtr& p) { return newTableView(p); }));
    m->set("newPageMarker", exported("newPageMarker", [](const TablePtr& p) { return newPageMarker(p); }));
    // The function is handed over and not its present result, so the default sheet need not be
    // known when the record is built.
    detail::addDefaultSheetField(m, &defaultStyleSheet);
    return Value(m);
}

}  // namespace

// Loads on demand, so the detail functions can ask for the defaults without knowing whether the
// module has been required.
const detail::Defaults& defaults() {
    ensureLoaded();
    return state().defaults;
}

const detail::Version& version() {
    // Holds functions and not values, so this one static record stays right when the defaults are
    // built or the sheet changes later.
    static const detail::Version v{&defaults, &getStyleSheet, &newImage, false};
    return v;
}

Value load() {
    auto& st = state();
    // Set before anything is required: a module that comes back through ensureLoaded() while
    // loading must not start a second load.
    st.loaded = true;
    // Bound before the modules below are required, so the global is there if they read it while
    // loading.
    nk::rt().setGlobal("widget", NKRequire::require("widget"));
    // The prefix is joined to the name as it is and must bring its own dot: "nkquarnlibrary." and
    // "NKParallax" give "nkquarnlibrary.NKParallax". Two of the four paths follow the configured
    // prefix; NKText and NKStateButton are fixed.
    std::string lib = nk::rt().global("configNK")["libPath"].asString("nkquarnlibrary.");
    for (const std::string& path : {lib + "NKParallax", std::string("nkquarnlibrary.NKText"),
                                    std::string("nkquarnlibrary.NKStateButton"), lib + "NKScrollList"}) {
        need(path);
    }
    // Reached only when all four modules have loaded, since need() throws otherwise.
    st.defaults = buildDefaults();
    return moduleRecord();
}

void ensureLoaded() {
    if (state().loaded) return;
    // Goes through the registry when the path is registered there, so that loading by need and
    // loading by require take the same way.
    if (nk::rt().service<nk::ModuleLoader>().isRegistered(kModulePath)) NKRequire::require(kModulePath);
    // Covers a path that is not registered and a require that did not come to load(). Testing the
    // flag again keeps the defaults from being built twice.
    if (!state().loaded) load();
}

// ---- style sheets and styles ----

void configureDefaultStyleSheet(const Value& pathOrTable) {
    Value sheet;
    if (pathOrTable.isString()) {
        // A path names a module whose return value is the sheet itself, so it has to be a table.
        sheet = NKRequire::require(pathOrTable.asString());
        if (!sheet.isTable()) {
            detail::fail("configureDefaultStyleSheet", "module path " + injectiveToString(pathOrTable) + " returned " +
                                                           injectiveToString(sheet) + " instead of a table");
        }
    } else if (pathOrTable.isTable()) {
        sheet = pathOrTable;
    } else {
        detail::fail("configureDefaultStyleSheet",
                     "expected a table or a path, got " + injectiveToString(pathOrTable) + " instead");
    }
    // The new sheet replaces the old one as a whole; nothing is merged. Getting here with a proper
    // sheet depends on fail() not returning.
    state().defaultSheet = sheet;
}

Value defaultStyleSheet() {
    auto& st = state();
    // The global is read on first need and then kept, so a later change to `configNKStyle` goes
    // unnoticed once a sheet was found. A nil is not held on to: the next call looks again.
    if (st.defaultSheet.isNil()) st.defaultSheet = nk::rt().global("configNKStyle");
    return st.defaultSheet;
}

TablePtr getStyleSheet(const Value& styleSheet, const std::string& type) {
    // A sheet given with the call wins, and the default is not even looked up. Null means that the
    // call brought none.
    if (TablePtr given = detail::givenSheetMap(styleSheet, type)) return given;
    Value sheet = defaultStyleSheet();
    if (sheet.isNil()) detail::fail("getStyleSheet", "no default style sheet");
    // The default sheet holds one map of styles for each type, so the type "text" reads its field
    // "text".
    Value map = sheet[type];
    if (!map.isTable()) {
        detail::fail("getStyleSheet", "default style sheet " + injectiveToString(sheet) + " has the value " +
                                          injectiveToString(map) + " in the field " + injectiveToString(Value(type)) +
                                          ", expected a table instead");
    }
    return map.asTable();
}

TablePtr getCellStyle(const Value& styleOrIndex, const Value& styleSheet) {
    // Loads at once, whether or not the cell style turns out to need the defaults.
    ensureLoaded();
    return detail::cellStyle(styleOrIndex, styleSheet, version());
}

// ---- texts ----

nk::DisplayObjectPtr newText(TablePtr params) { return detail::text(std::move(params), version()); }
// As with the other makers, passing version() is what ties the shared code to this version's
// defaults and sheet.
nk::DisplayObjectPtr newMultilineText(TablePtr params) { return detail::multilineText(std::move(params), version()); }
nk::DisplayObjectPtr newAlignedText(TablePtr params) { return detail::alignedText(std::move(params), version()); }
nk::DisplayObjectPtr newUpdatableText(TablePtr params) { return detail::updatableText(std::move(params), version()); }

// ---- images ----

nk::DisplayObjectPtr newImage(const Value& params) {
    // A function is called without arguments, and the display object is taken from what it
    // returns.
    if (params.isFunction()) return NKStyle::displayObjectOf(params.call1());
    // Anything else, nil included, gives null, which the script wrapper turns into nil.
    if (!params.isTable()) return nullptr;
    return detail::imageOfRecord(params.asTable());
}

std::shared_ptr<NKStyle::TiledImage> newTiledImage(TablePtr params) {
    // A missing record is replaced by an empty one here, while newTiledSprite passes the pointer
    // on as it comes.
    return detail::tiledImage(params ? std::move(params) : Table::make(), version());
}
std::shared_ptr<NKStyle::TiledSprite> newTiledSprite(TablePtr params) {
    return detail::tiledSprite(std::move(params), version());
}
nk::DisplayObjectPtr newGradient(TablePtr params) { return detail::gradient(std::move(params), version()); }
nk::DisplayObjectPtr newBackground(TablePtr params) { return detail::background(std::move(params), version()); }
Value newParallax(TablePtr params) {
    // load() is what requires NKParallax, so it has to run before the parallax is built.
    ensureLoaded();
    return detail::parallax(std::move(params), version());
}

// ---- panels, bars and views ----

nk::GroupPtr newBorder(TablePtr params) { return detail::border(std::move(params), version()); }
// The concrete type is kept in the result, so C++ callers reach the box's own members without a
// cast; the makers below do the same.
std::shared_ptr<NKStyle::Box> newBox(TablePtr params) { return detail::box(std::move(params), version()); }
std::shared_ptr<NKStyle::Header> newHeader(TablePtr params) { return detail::header(std::move(params), version()); }
std::shared_ptr<NKStyle::Holder> newHolder(TablePtr params) { return detail::holder(std::move(params), version()); }
NKStyle::LevelBarPtr newLevelBar(TablePtr params) { return detail::levelBar(std::move(params), version()); }
NKStyle::PageMarkerPtr newPageMarker(TablePtr params) { return detail::pageMarker(std::move(params), version()); }
// Returns a Value and no object pointer, which is why the module record wraps it with
// exportedValue.
Value newTableView(TablePtr params) { return detail::tableView(std::move(params), version()); }

}  // namespace NKStyleV1
