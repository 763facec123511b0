/*
 * Turns params records into display objects: a record is completed with defaults, its style or
 * image is looked up, and the parts are gathered in a group. State kept by the runtime holds the
 * loaded flag, the default records and the default style sheet; load() fills in the defaults once,
 * and defaults() sees to that before a constructor reads them. The detail constructors receive a
 * Version that supplies the defaults and the image builder, so the tiling code does not fix those
 * itself. Tiled objects are laid out from the origin by TiledBuilder and centred afterwards.
 */
#include "nkquarnlibrary/NKStyle.hpp"

#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Image.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStyleDefaults.hpp"
#include "nkquarnlibrary/NKStyleLists.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace NKStyle {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using NKUtil::injectiveToString;

namespace detail {

// The state is a service of the runtime, so the loaded flag, the defaults and the bound sheet
// belong to one runtime and not to the process.
State& state() { return nk::rt().service<State>(); }

// The loaded flag is raised before the records are built, so the result is complete only once
// load() has finished; the modules that load() requires must not depend on it while they load.
const Defaults& defaults() {
    ensureLoaded();
    return state().defaults;
}

// Callers rely on this throwing: several of them use the checked value as a table right after the
// call, with no return in between.
void fail(const std::string& name, const std::string& text) {
    throw nk::Error("ERROR : NKStyle : " + name + " - " + text);
}

double number(const TablePtr& t, const char* key, double fallback) { return t->get(key).asNumber(fallback); }

}  // namespace detail

namespace {

using detail::Defaults;
using detail::state;

TablePtr rec(std::initializer_list<std::pair<Value, Value>> entries) { return Table::record(entries); }

// Adds the text, updatable text, button, gradient and holder style records to the shared ones. The
// shared set has to come first, because the gradient takes its size from the screen stored there.
Defaults buildDefaults() {
    Defaults d = detail::sharedDefaults();
    d.text = rec({{"style", 1}, {"label", ""}, {"x", 0}, {"y", 0}, {"anchorX", 0.5}, {"anchorY", 0.5}});
    d.updatableText = rec({{"style", 1}, {"value", 0}, {"stringFormat", "%d"}, {"x", 0}, {"y", 0},
                           {"anchorX", 0.5}, {"anchorY", 0.5}});
    d.button = rec({{"id", "bt"}, {"style", 1}, {"label", ""}, {"x", 0}, {"y", 0}});
    d.gradient = rec({{"style", rec({{"initialColor", Table::list({1, 1, 1, 1})},
                                     {"finalColor", Table::list({0, 0, 0, 0})},
                                     {"orientation", "up"}})},
                      {"width", d.screen.screenWidth},
                      {"height", d.screen.screenHeight}});
    d.holderStyle = rec({{"anchorX", 0.5}, {"anchorY", 0.5}, {"xOffset", 0}, {"yOffset", 0}});
    return d;
}

}  // namespace

namespace detail {

// The screen is read first and its numbers are copied into the records, so a later change of the
// screen does not move these defaults.
Defaults sharedDefaults() {
    Defaults d;
    d.screen = NKScreenDimensions::screen();
    const auto& s = d.screen;
    // A params record without `states` is given this very table, since completion shares
    // sub-records; writing into it would change the default for later state buttons too.
    d.stateButton = rec({{"states", Table::make()}, {"initialState", 1}, {"x", 0}, {"y", 0}});
    d.tiledImage = rec({{"image", Table::make()}, {"tileOffsetX", 0}, {"tileOffsetY", 0}, {"width", 0}, {"height", 0},
                        {"horizontalTiles", 0}, {"verticalTiles", 0}, {"constrainScale", false}});
    d.tiledSprite = rec({{"tileOffsetX", 0}, {"tileOffsetY", 0}, {"width", 0}, {"height", 0}});
    d.background = rec({{"style", 1}});
    d.border = rec({{"style", 1}, {"x", s.centerX}, {"y", s.centerY}, {"width", s.screenWidth}, {"height", s.screenHeight}});
    d.borderPiece = rec({{"insetTop", 0}, {"insetRight", 0}, {"insetBottom", 0}, {"insetLeft", 0}});
    d.box = rec({{"x", s.centerX}, {"y", s.centerY}, {"width", s.screenWidth}, {"height", s.screenHeight}, {"style", 1}});
    d.boxStyle = rec({{"inset", rec({{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}})}});
    d.headerStyle = rec({{"xOffset", 0}, {"yOffset", 0}});
    d.header = rec({{"style", rec({{"xOffset", 0}, {"yOffset", 0}})}, {"label", ""}, {"x", s.centerX}, {"y", s.screenTop}});
    d.holder = rec({{"style", 1}, {"label", ""}, {"x", s.screenRight}, {"y", s.screenTop}});
    d.levelBar = rec({{"style", 1}, {"levelStringFormat", "LEVEL %02d"}, {"initialLevel", 1}, {"initialPercent", 0},
                      {"x", s.centerX}, {"y", s.centerY}, {"xOffset", 5}, {"yOffset", -3}, {"minX", 0}, {"maxX", 0}});
    d.pageMarker = rec({{"style", 1}, {"pageNumber", 0}, {"x", s.centerX}, {"y", s.screenBottom}, {"xOffset", 10},
                        {"yOffset", 0}});
    d.tableView = rec({{"style", 1}, {"numItems", 0}, {"initialFocus", 1}, {"disableFocus", false}, {"x", s.centerX},
                       {"y", s.centerY}});
    d.scrollView = rec({{"style", 1}, {"top", s.screenTop}, {"left", s.screenLeft}, {"width", s.screenWidth},
                        {"height", s.screenHeight}});
    return d;
}

// Null means that no sheet was given, and only then does getStyleSheet turn to the default sheet.
// A sheet that was given but lacks the type throws, so a misspelt sheet does not silently take its
// look from the default one.
TablePtr givenSheetMap(const Value& styleSheet, const std::string& type) {
    if (styleSheet.isString()) {
        Value sheet = NKRequire::require(styleSheet.asString());
        if (!sheet.isTable()) {
            fail("getStyleSheet", "module path " + injectiveToString(styleSheet) + " returned " +
                                      injectiveToString(sheet) + " instead of a table");
        }
        Value map = sheet[type];
        if (!map.isTable()) {
            fail("getStyleSheet", "style sheet loaded from module " + injectiveToString(styleSheet) +
                                      " has no field " + injectiveToString(Value(type)));
        }
        return map.asTable();
    }
    if (styleSheet.isTable()) {
        Value map = styleSheet[type];
        if (!map.isTable()) {
            fail("getStyleSheet", "style sheet " + injectiveToString(styleSheet) + " has no field " +
                                      injectiveToString(Value(type)));
        }
        return map.asTable();
    }
    return nullptr;
}

// The sheet map is resolved before getStyle runs, so a bad `styleSheet` throws even when `style`
// is itself a record and needs no map.
TablePtr styleFor(const TablePtr& params, const char* type, const char* name, const Version& v) {
    return getStyle(params->get("style"), v.sheetMap(params->get("styleSheet"), type), name);
}

// Null and an exception mean different things here: null says the record lacks the fields for
// either way of building, while the exception says a build was tried and gave no image. A record
// with only `name` and `width`, for example, gives null.
nk::DisplayObjectPtr imageOfRecord(const TablePtr& p) {
    Value name = p->get("name");
    nk::DisplayObjectPtr image;
    // The sheet way wins when a record has both pairs of fields; its `width` and `height` are then
    // not used for the image.
    if (p->has("imageSheet") && p->has("sheetInfo")) {
        auto [sheet, info] = NKUtil::newImageSheet(p->get("imageSheet"), p->get("sheetInfo"));
        image = NKUtil::imageFromImageSheet(Value(sheet), info, name, p->get("useQuarnBehaviour").truthy());
    } else if (p->has("width") && p->has("height")) {
        image = nk::Image::fromFile(name.asString(""), number(p, "width"), number(p, "height"));
    } else {
        return nullptr;
    }
    if (!image) fail("newImage", "cant find image " + name.toString());
    if (p->has("color")) image->setFillColor(colorOf(p->get("color")));
    return image;
}

// Function pointers let the detail constructors call back for defaults, sheet maps and images. The
// object is static because TiledBuilder keeps a reference to it.
const Version& current() {
    static const Version v{&defaults, &getStyleSheet, &newImage, true};
    return v;
}

}  // namespace detail

namespace {

// The default sheet binds to `configNKStyle` once it exists, and stays bound.
void bindDefaultSheet() {
    auto& st = state();
    // configureDefaultStyleSheet raises the same flag, so a sheet set explicitly is not replaced
    // by the global. While the global is nil the flag stays down, and the next read tries again.
    if (st.defaultBound) return;
    Value config = nk::rt().global("configNKStyle");
    if (config.isNil()) return;
    st.defaultSheet = config;
    st.defaultBound = true;
}

// Anything but a table becomes a new empty record, so the constructors can complete it in place
// without checking for null.
TablePtr asParams(const Value& v) { return v.isTable() ? v.asTable() : Table::make(); }

// The read-only property `defaultStyleSheet`: answered on read, binding the sheet if needed.
class ModuleBehaviour : public nk::TableBehaviour {
public:
    explicit ModuleBehaviour(Value (*read)()) : read_(read) {}
    // The sheet is read at each access and not stored in the module record, so a sheet bound or
    // configured after the module was built is still seen.
    Value index(Table&, const Value& key) override { return key == Value("defaultStyleSheet") ? read_() : Value(); }
    bool newIndex(Table&, const Value& key, const Value&) override { return key == Value("defaultStyleSheet"); }

private:
    Value (*read_)();
};

}  // namespace

namespace detail {

Value exportedValue(const char* name, std::function<Value(const TablePtr&)> build) {
    return Value(nk::makeFunction1([build](const nk::Values& args) { return build(asParams(nk::arg(args, 0))); }, name));
}

// Wraps exportedValue for constructors that return an object pointer: a null pointer reaches the
// script as nil.
Value exported(const char* name, std::function<nk::DisplayObjectPtr(const TablePtr&)> build) {
    return exportedValue(name, [build](const TablePtr& p) {
        auto made = build(p);
        return made ? Value(made) : Value();
    });
}

void addDefaultSheetField(const TablePtr& module, Value (*read)()) {
    module->setBehaviour(std::make_shared<ModuleBehaviour>(read));
}

}  // namespace detail

using detail::exported;
using detail::exportedValue;

// Runs once per runtime; repeated calls return at the flag.
void load() {
    auto& st = state();
    if (st.loaded) return;
    // Raised before anything is required, so that a module below which calls ensureLoaded while
    // loading returns at once and does not start the load again.
    st.loaded = true;
    nk::rt().setGlobal("widget", NKRequire::require("widget"));
    // A missing module answers nothing: only the constructor that needs it fails.
    std::string lib = nk::rt().global("configNK")["libPath"].asString("nkquarnlibrary.");
    // Only NKParallax and NKScrollList follow the configured library path; the other two have a
    // fixed one. The path is joined without a separator, so it needs its trailing dot: "game."
    // gives "game.NKParallax".
    for (const std::string& path : {lib + "NKParallax", std::string("nkquarnlibrary.NKText"),
                                    std::string("nkquarnlibrary.NKStateButton"), lib + "NKScrollList"}) {
        NKRequire::require(path);
    }
    // Built last, so the records hold the screen values as they stand after the modules above have
    // loaded.
    st.defaults = buildDefaults();
}

// A registered module is required through the registry first. The direct load() after it serves a
// runtime where the module is not registered, and does nothing if requiring it has already loaded
// the state.
void ensureLoaded() {
    if (state().loaded) return;
    if (nk::rt().service<nk::ModuleLoader>().isRegistered(kModulePath)) NKRequire::require(kModulePath);
    load();
}

const NKScreenDimensions::Screen& screenAtLoad() { return detail::defaults().screen; }

// Each constructor is wrapped so that a script's params table reaches it as the record itself,
// which is how the in-place completion becomes visible to the script. The screen-dependent
// defaults exist before the record is handed out.
nk::Value moduleValue() {
    ensureLoaded();
    auto m = Table::make();
    m->set("configureDefaultStyleSheet", Value(nk::makeFunction([](const nk::Values& args) {
               configureDefaultStyleSheet(nk::arg(args, 0));
               return nk::Values{};
           }, "configureDefaultStyleSheet")));
    m->set("newText", exported("newText", [](const TablePtr& p) { return newText(p); }));
    m->set("newMultilineText", exported("newMultilineText", [](const TablePtr& p) { return newMultilineText(p); }));
    m->set("newAlignedText", exported("newAlignedText", [](const TablePtr& p) { return newAlignedText(p); }));
    m->set("newUpdatableText", exported("newUpdatableText", [](const TablePtr& p) { return newUpdatableText(p); }));
    m->set("newImage", exported("newImage", [](const TablePtr& p) { return newImage(Value(p)); }));
    m->set("newBackgroundImage", exported("newBackgroundImage", [](const TablePtr& p) { return newBackgroundImage(Value(p)); }));
    m->set("newTiledImage", exported("newTiledImage", [](const TablePtr& p) { return newTiledImage(p); }));
    m->set("newTiledSprite", exported("newTiledSprite", [](const TablePtr& p) { return newTiledSprite(p); }));
    m->set("newGradient", exported("newGradient", [](const TablePtr& p) { return newGradient(p); }));
    m->set("newBackground", exported("newBackground", [](const TablePtr& p) { return newBackground(p); }));
    m->set("newBorder", exported("newBorder", [](const TablePtr& p) { return newBorder(p); }));
    m->set("newBox", exported("newBox", [](const TablePtr& p) { return newBox(p); }));
    m->set("newHeader", exported("newHeader", [](const TablePtr& p) { return newHeader(p); }));
    m->set("newHolder", exported("newHolder", [](const TablePtr& p) { return newHolder(p); }));
    m->set("newButton", exported("newButton", [](const TablePtr& p) { return newButton(p); }));
    m->set("newStateButton", exported("newStateButton", [](const TablePtr& p) { return newStateButton(p); }));
    m->set("newStateImage", exported("newStateImage", [](const TablePtr& p) { return newStateImage(p); }));
    m->set("newLineSpacedText", exported("newLineSpacedText", [](const TablePtr& p) { return newLineSpacedText(p); }));
    m->set("newLevelBar", exported("newLevelBar", [](const TablePtr& p) { return newLevelBar(p); }));
    m->set("newPageMarker", exported("newPageMarker", [](const TablePtr& p) { return newPageMarker(p); }));
    m->set("newScrollView", exported("newScrollView", [](const TablePtr& p) { return newScrollView(p); }));
    // These two pass their result on as it is, without the step from null pointer to nil that
    // `exported` adds.
    m->set("newTableView", exportedValue("newTableView", [](const TablePtr& p) { return newTableView(p); }));
    m->set("newParallax", exportedValue("newParallax", [](const TablePtr& p) { return newParallax(p); }));
    m->set("getCellStyle", Value(nk::makeFunction1([](const nk::Values& args) {
               TablePtr style = getCellStyle(nk::arg(args, 0), nk::arg(args, 1));
               return style ? Value(style) : Value();
           }, "getCellStyle")));
    m->set("getButtonParamsForStyle", Value(nk::makeFunction1([](const nk::Values& args) {
               return Value(getButtonParamsForStyle(nk::arg(args, 0), nk::arg(args, 1)));
           }, "getButtonParamsForStyle")));
    // Answers two separate values, width then height, or no value at all when the size cannot be
    // told from the record.
    m->set("getImageSize", Value(nk::makeFunction([](const nk::Values& args) {
               auto size = getImageSize(asParams(nk::arg(args, 0)));
               return size ? nk::Values{size->first, size->second} : nk::Values{};
           }, "getImageSize")));
    detail::addDefaultSheetField(m, &defaultStyleSheet);
    return Value(m);
}

// ---- style sheets and styles ----

void configureDefaultStyleSheet(const Value& pathOrTable) {
    Value sheet;
    if (pathOrTable.isString()) {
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
    // Reached only with a checked table, so a failed call leaves the former default sheet in
    // place. Raising the flag keeps bindDefaultSheet from overwriting this choice.
    auto& st = state();
    st.defaultSheet = sheet;
    st.defaultBound = true;
}

Value defaultStyleSheet() {
    bindDefaultSheet();
    return state().defaultSheet;
}

// A type missing from the default sheet gives null and no error. getStyle can still resolve a
// record or a builder with a null map; only a style ID needs one.
TablePtr getStyleSheet(const Value& styleSheet, const std::string& type) {
    if (TablePtr given = detail::givenSheetMap(styleSheet, type)) return given;
    Value map = defaultStyleSheet()[type];
    return map.isTable() ? map.asTable() : nullptr;
}

// Resolves a style in the order nil, record, builder, ID. With `allowAbsent`, a nil style gives
// null silently and an unknown ID gives null with a warning; an ID whose entry is some other
// non-table value still throws.
TablePtr getStyle(const Value& style, const TablePtr& map, const std::string& name, bool allowAbsent) {
    if (style.isNil()) {
        if (allowAbsent) return nullptr;
        detail::fail(name, "Trying to apply a style with ID nil");
    }
    // No copy is made here, so a caller that changes the returned style changes the record it came
    // from. getButtonParamsForStyle makes a deep copy for its own use.
    if (style.isTable()) return style.asTable();
    if (style.isFunction()) {
        // The builder runs on each lookup and its result is not kept, so two lookups may give two
        // different records.
        Value made = style.call1();
        if (!made.isTable()) {
            detail::fail(name, "Style builder " + injectiveToString(style) + " returned " + injectiveToString(made) +
                                   " instead of a table!");
        }
        return made.asTable();
    }
    // A null map is treated like a map without the ID, which leaves one path for both cases below.
    Value entry = map ? map->get(style) : Value();
    if (allowAbsent && entry.isNil()) {
        nk::rt().console().print("WARNING : NKStyle : " + name + " - Style Id " + injectiveToString(style) +
                                 " gave rise to non-table style nil");
        return nullptr;
    }
    if (!entry.isTable()) {
        detail::fail(name, "Style ID " + injectiveToString(style) + " gave rise to non-table style " +
                               injectiveToString(entry));
    }
    return entry.asTable();
}

TablePtr complete(TablePtr params, const TablePtr& defaults) { return NKTable::insertDefaultKeys(std::move(params), defaults); }

// ---- helpers ----

nk::Color colorOf(const Value& list) {
    // List positions count from 1. Missing colour channels become 0 and a missing alpha becomes 1,
    // so {1, 0.5} gives red 1, green 0.5, blue 0 and full opacity.
    auto c = [&](int i, double fallback) { return static_cast<float>(list[Value(i)].asNumber(fallback)); };
    return nk::Color{c(1, 0), c(2, 0), c(3, 0), c(4, 1)};
}

// Shifts the children and leaves the group's own position alone. Children spanning 0 to 100 across
// and 0 to 40 down have their middle at (50, 20), so each moves by (-50, -20). Empty bounds have
// no middle and are left as they are.
void centreOnContents(nk::Group& group) {
    nk::Bounds b = group.localBounds();
    if (b.empty()) return;
    double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
    if (cx == 0 && cy == 0) return;
    for (const auto& child : group.children()) child->translate(-cx, -cy);
}

nk::DisplayObjectPtr displayObjectOf(const Value& v) { return v.as<nk::DisplayObject>(); }

// ---- images ----

nk::DisplayObjectPtr newImage(const Value& params) {
    // A builder's object is returned untouched: the rotation and the missing-image error below
    // apply to records only.
    if (params.isFunction()) return displayObjectOf(params.call1());
    if (!params.isTable()) return nullptr;
    const TablePtr& p = params.asTable();
    nk::DisplayObjectPtr image = detail::imageOfRecord(p);
    if (!image) {
        std::string text = "WARNING : NKStyle : newImage - could not create image " + injectiveToString(p->get("name"));
        // Printed as well as thrown, because a caller may catch the error and throw its own, as
        // TiledBuilder::tile does.
        nk::rt().console().print(text);
        throw nk::Error(text);
    }
    image->setRotation(detail::number(p, "rotation"));
    return image;
}

// Tells the size without creating an image. An explicit `width` and `height` pair is answered
// first, the reverse of the order in imageOfRecord; otherwise the size comes from the sheet info
// under the image's name, and without either the result is empty.
std::optional<std::pair<double, double>> getImageSize(const TablePtr& params) {
    if (params->has("width") && params->has("height")) {
        return std::make_pair(detail::number(params, "width"), detail::number(params, "height"));
    }
    if (params->has("sheetInfo") && params->has("name")) {
        return NKUtil::imageFromImageSheetSize({}, params->get("sheetInfo"), params->get("name").asString(""));
    }
    return std::nullopt;
}

nk::DisplayObjectPtr newBackgroundImage(const Value& params) {
    if (params.isFunction()) return displayObjectOf(params.call1());
    if (!params.isTable()) return nullptr;
    const TablePtr& p = params.asTable();
    // Both sheet fields are needed; with only one of them the name is used as that of a plain
    // image.
    if (p->has("imageSheet") && p->has("sheetInfo")) {
        auto [sheet, info] = NKUtil::newImageSheet(p->get("imageSheet"), p->get("sheetInfo"));
        return NKUtil::bgImageFromImageSheet(Value(sheet), info, p->get("name"));
    }
    return NKUtil::bgImageFromImageName(p->get("name").asString(""));
}

// ---- tiled images ----

bool TiledImage::setFillColor(const nk::Paint& paint) {
    // The tiles sit inside nested line groups, so they are reached through the flat list and not
    // through this group's children.
    for (const auto& tile : images_) tile->setFillColor(paint);
    return true;
}

void TiledSprite::play() {
    // The unchecked cast, here and in the next two methods, holds because tiledSprite's builder
    // makes its tiles with NKUtil::newSprite. Any other kind of object put in the list would break
    // it.
    for (const auto& tile : images_) std::static_pointer_cast<nk::Sprite>(tile)->play();
}
void TiledSprite::pause() {
    for (const auto& tile : images_) std::static_pointer_cast<nk::Sprite>(tile)->pause();
}
void TiledSprite::setSequence(const std::string& name) {
    for (const auto& tile : images_) std::static_pointer_cast<nk::Sprite>(tile)->setSequence(name);
}

// Lays tiles out in lines, or in a column of lines, and inserts the result into the target while
// listing each tile there. It keeps references to the target and the Version, so it must not
// outlive them; the callers below use it as a temporary. The record must already be completed with
// the tiled image defaults.
class TiledBuilder {
public:
    TiledBuilder(TiledImage& target, const TablePtr& p, const detail::Version& v) : target_(target), p_(p), v_(v) {
        totalW_ = detail::number(p, "width");
        totalH_ = detail::number(p, "height");
        offX_ = detail::number(p, "tileOffsetX");
        offY_ = detail::number(p, "tileOffsetY");
        tilesX_ = detail::number(p, "horizontalTiles");
        tilesY_ = detail::number(p, "verticalTiles");
        constrain_ = p->get("constrainScale").truthy();
        // Mirroring needs both the Version's permission and the params field; without the
        // permission the fields are ignored.
        mirrorX_ = v.laterFields && p->get("mirrorHorizontally").truthy();
        mirrorY_ = v.laterFields && p->get("mirrorVertically").truthy();
    }

    // An axis is used when it has a positive length or a positive tile count. A width of 100 with
    // no height and no vertical count gives one horizontal line; nothing on either axis leaves the
    // target empty.
    void build() {
        bool across = totalW_ > 0 || tilesX_ > 0, down = totalH_ > 0 || tilesY_ > 0;
        if (across && down) target_.insert(block());
        else if (across) target_.insert(horizontalLine());
        else if (down) target_.insert(verticalLine());
    }

private:
    nk::DisplayObjectPtr tile(const char* where) {
        try {
            auto t = v_.image(p_->get("image"));
            // Thrown inside the try block on purpose, so that a missing image and a failed build
            // both leave with the same message naming the line method.
            if (!t) throw nk::Error("no image");
            return t;
        } catch (const nk::Error& e) {
            throw nk::Error(std::string("ERROR : Style : ") + where + " - invalid tile image\n" + e.what());
        }
    }

    // Sets a line's length along one axis by scaling it, as the platform's size assignment does.
    static void stretch(nk::DisplayObject& line, double total, bool horizontal) {
        double now = horizontal ? line.contentWidth() : line.contentHeight();
        // A line asked for by count alone has no total and keeps its natural length. The second
        // test avoids dividing by a zero length.
        if (total <= 0 || now <= 0) return;
        if (horizontal) line.setXScale(line.xScale() * total / now);
        else line.setYScale(line.yScale() * total / now);
    }

    // A new tile, kept among the target's tiles.
    nk::DisplayObjectPtr keptTile(const char* where) {
        // Tiles are listed as they are made, so a block lists them row after row, each row in the
        // order it was laid.
        auto t = tile(where);
        target_.images_.push_back(t);
        return t;
    }

    nk::GroupPtr horizontalLine() {
        return line("addNewHorizontalLine", "tileOffsetX + tile width", true, totalW_, tilesX_, offX_, mirrorX_,
                    [this] { return keptTile("addNewHorizontalLine"); });
    }
    nk::GroupPtr verticalLine() {
        return line("addNewVerticalLine", "tileOffsetY + tile height", false, totalH_, tilesY_, offY_, mirrorY_,
                    [this] { return keptTile("addNewVerticalLine"); });
    }
    // A column of horizontal lines.
    nk::GroupPtr block() {
        // Each piece here is a whole row, already fitted to the width. The advance is therefore
        // the row's height plus `tileOffsetY`, and vertical mirroring flips every second row as a
        // unit.
        return line("addNewBlock", "tileOffsetY + line height", false, totalH_, tilesY_, offY_, mirrorY_,
                    [this] { return horizontalLine(); });
    }

    // Pieces laid one after another along an axis until they cover `total`
    // and number at least `count`; every second one mirrored on request; the
    // whole stretched to `total` unless the scale is constrained.
    template <class Make>
    nk::GroupPtr line(const char* where, const char* advanceName, bool horizontal, double total, double count,
                      double offset, bool mirror, Make make) {
        auto group = nk::Group::create();
        double running = 0;
        int n = 0;
        // Both conditions must be met before the loop ends. With tiles 40 wide, no offset and a
        // total of 100, the positions are 0, 40 and 80, and the loop stops at 120 with three
        // tiles. A count of 5 adds two more, to 200.
        while (running < total || n < count) {
            nk::DisplayObjectPtr piece = make();
            group->insert(piece);
            if (horizontal) {
                piece->setPosition(running, 0);
                // Counting starts at 0, so the first piece stays as it is and the second, fourth
                // and so on are flipped.
                if (mirror && n % 2 == 1) piece->setXScale(-piece->xScale());
            } else {
                piece->setPosition(0, running);
                if (mirror && n % 2 == 1) piece->setYScale(-piece->yScale());
            }
            double advance = (horizontal ? piece->contentWidth() : piece->contentHeight()) + offset;
            // An advance of zero or less would never cover the total, so the loop could run
            // forever. A 40 wide tile with an offset of -40 is refused; with -10 it advances by
            // 30.
            if (advance <= 0) throw nk::Error(std::string("ERROR: Style : ") + where + " - " + advanceName + " is negative");
            running += advance;
            ++n;
        }
        // The overshoot is taken out by scaling: three tiles covering 120 for a total of 100
        // shrink to 100/120 of their length. With `constrainScale` the tiles keep their
        // proportions and the line may run past the total.
        if (!constrain_) stretch(*group, total, horizontal);
        return group;
    }

    TiledImage& target_;
    TablePtr p_;
    const detail::Version& v_;
    double totalW_, totalH_, offX_, offY_, tilesX_, tilesY_;
    bool constrain_, mirrorX_, mirrorY_;
};

namespace detail {

std::shared_ptr<TiledImage> tiledImage(TablePtr params, const Version& v) {
    auto group = std::make_shared<TiledImage>();
    // Without params the result is an empty group, not null. Past this point the record exists and
    // is completed in place, so the value returned by complete() can be dropped.
    if (!params) return group;
    complete(params, v.defaults().tiledImage);
    TiledBuilder(*group, params, v).build();
    // Tiles were laid from 0 rightwards and downwards; this puts the middle of the whole at the
    // group's origin.
    centreOnContents(*group);
    return group;
}

std::shared_ptr<TiledSprite> tiledSprite(TablePtr params, const Version& v) {
    // The result has to be kept here, because a null record is replaced by a new one.
    params = complete(std::move(params), v.defaults().tiledSprite);
    auto sheet = params->get("imageSheet").as<nk::ImageSheet>();
    Value sequenceData = params->get("sequenceData");
    std::string sequenceName = params->get("sequenceName").asString("");
    // Given as the tile image, this function is called once per tile, so every tile gets a sprite
    // of its own. It captures by value and so does not depend on the params record or on this
    // call's local variables.
    auto builder = nk::makeFunction1([sheet, sequenceData, sequenceName](const nk::Values&) {
        auto sprite = NKUtil::newSprite(sheet, sequenceData);
        if (sprite) sprite->setSequence(sequenceName);
        return sprite ? Value(sprite) : Value();
    }, "tile");
    // A separate record keeps the tile fields out of the caller's params. It carries no tile
    // counts, which then default to 0, so width and height alone decide how many sprites are made;
    // `constrainScale` is false, so they are stretched to that size.
    auto tiles = rec({{"image", Value(builder)},
                      {"tileOffsetX", params->get("tileOffsetX")},
                      {"tileOffsetY", params->get("tileOffsetY")},
                      {"width", params->get("width")},
                      {"height", params->get("height")},
                      {"constrainScale", false}});
    complete(tiles, v.defaults().tiledImage);
    auto group = std::make_shared<TiledSprite>();
    TiledBuilder(*group, tiles, v).build();
    centreOnContents(*group);
    return group;
}

}  // namespace detail

// The public constructors pass the module's own defaults and image builder to the shared code
// above.
std::shared_ptr<TiledImage> newTiledImage(TablePtr params) { return detail::tiledImage(std::move(params), detail::current()); }
std::shared_ptr<TiledSprite> newTiledSprite(TablePtr params) { return detail::tiledSprite(std::move(params), detail::current()); }

}  // namespace NKStyle
