#pragma once
// The building blocks of the style builder's versions (internal to the
// builders' files): the default records, built once per runtime when a
// version loads and shared by every call, and the constructors that every
// version shares, each told the version it builds for.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace NKStyle {
class TiledImage;
class TiledSprite;
class Box;
class Header;
class Holder;
class LevelBar;
class PageMarker;
}  // namespace NKStyle

namespace NKStyle::detail {

struct Defaults {
    NKScreenDimensions::Screen screen;
    nk::TablePtr text, updatableText, button, stateButton;
    nk::TablePtr tiledImage, tiledSprite;
    nk::TablePtr gradient, background, border, borderPiece, box, boxStyle, header, headerStyle, holder, holderStyle;
    nk::TablePtr levelBar, pageMarker, tableView, scrollView;
};

// The records both versions share, from the screen globals of this moment.
Defaults sharedDefaults();

struct State {
    bool loaded = false;
    Defaults defaults;
    bool defaultBound = false;
    nk::Value defaultSheet;
};

State& state();
// The defaults, loading the module first when needed.
const Defaults& defaults();
// "ERROR : NKStyle : <name> - <text>" as the exception.
[[noreturn]] void fail(const std::string& name, const std::string& text);
// A params field read as a number, or the fallback.
double number(const nk::TablePtr& t, const char* key, double fallback = 0);

// What sets one version of the builder apart.
struct Version {
    const Defaults& (*defaults)();
    // The map of a style type in the sheet a call names, or in the version's default sheet.
    nk::TablePtr (*sheetMap)(const nk::Value& styleSheet, const std::string& type);
    // The version's image of an image record or builder.
    nk::DisplayObjectPtr (*image)(const nk::Value& params);
    // The later version's fields: alignment of every text, anchors beside reference
    // points, mirrored tiles, scaled border pieces, the level bar's extra request
    // fields and immediate first fill, the table view's extra style fields.
    bool laterFields;
};
const Version& current();

// The map of a sheet given by module path or as a record (failing with the
// sheet's messages); null when `styleSheet` is neither.
nk::TablePtr givenSheetMap(const nk::Value& styleSheet, const std::string& type);
// The image of a record with both sheet fields or both sizes, coloured
// (failing "newImage - cant find image <name>"); null when it has neither.
nk::DisplayObjectPtr imageOfRecord(const nk::TablePtr& params);
// The style of a call's `style` in the map of `type`.
nk::TablePtr styleFor(const nk::TablePtr& params, const char* type, const char* name, const Version& v);

nk::DisplayObjectPtr text(nk::TablePtr params, const Version& v);
nk::DisplayObjectPtr multilineText(nk::TablePtr params, const Version& v);
nk::DisplayObjectPtr alignedText(nk::TablePtr params, const Version& v);
nk::DisplayObjectPtr updatableText(nk::TablePtr params, const Version& v);

std::shared_ptr<TiledImage> tiledImage(nk::TablePtr params, const Version& v);
std::shared_ptr<TiledSprite> tiledSprite(nk::TablePtr params, const Version& v);

nk::DisplayObjectPtr gradient(nk::TablePtr params, const Version& v);
nk::DisplayObjectPtr background(nk::TablePtr params, const Version& v);
nk::GroupPtr border(nk::TablePtr params, const Version& v);
std::shared_ptr<Box> box(nk::TablePtr params, const Version& v);
std::shared_ptr<Header> header(nk::TablePtr params, const Version& v);
std::shared_ptr<Holder> holder(nk::TablePtr params, const Version& v);

std::shared_ptr<LevelBar> levelBar(nk::TablePtr params, const Version& v);
std::shared_ptr<PageMarker> pageMarker(nk::TablePtr params, const Version& v);
nk::Value tableView(nk::TablePtr params, const Version& v);
nk::Value parallax(nk::TablePtr params, const Version& v);
nk::TablePtr cellStyle(const nk::Value& styleOrIndex, const nk::Value& styleSheet, const Version& v);

// Entries of a module record: a constructor taking the params record (an
// absent one counts as new), answering a value or a display object.
nk::Value exportedValue(const char* name, std::function<nk::Value(const nk::TablePtr&)> build);
nk::Value exported(const char* name, std::function<nk::DisplayObjectPtr(const nk::TablePtr&)> build);
// Gives a module record the read-only field `defaultStyleSheet`, answered by `read`.
void addDefaultSheetField(const nk::TablePtr& module, nk::Value (*read)());

}  // namespace NKStyle::detail
