#pragma once
// NKStyle-v1 (module "nkquarnlibrary.old.NKStyle-v1"): the first version of
// the style-sheet builder, loaded only by a request for the versioned name.
// It builds on the same blocks as NKStyle and differs where its first users
// relied on it: nested styles resolve in its own default sheet, which it
// keeps apart from NKStyle's; option records hold only the fields it
// lists; an image record with neither sheet nor size gives nothing, quietly;
// the level bar moves at 12 ms per percentage point, takes no extra request
// fields, is idle again after `stop` and ends everything when it leaves the
// display; `newScrollView` writes the style's keys over the caller's.
//
// Loading sets the global `widget` through the registry and needs NKParallax,
// NKText, NKStateButton and NKScrollList; a module it needs that does not
// load makes it fail to load. It sets no global of its own name.
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKStyleLists.hpp"

namespace NKStyleV1 {

inline constexpr const char* kModulePath = "nkquarnlibrary.old.NKStyle-v1";

// The module's load-time work and value.
nk::Value load();
// Loads the module through the registry when it has not loaded in this runtime.
void ensureLoaded();

// ---- style sheets and styles ----
void configureDefaultStyleSheet(const nk::Value& pathOrTable);
// The default sheet, taking the global `configNKStyle` when none is set.
nk::Value defaultStyleSheet();
nk::TablePtr getStyleSheet(const nk::Value& styleSheet, const std::string& type);
nk::TablePtr getCellStyle(const nk::Value& styleOrIndex, const nk::Value& styleSheet = {});

// ---- texts ----
nk::DisplayObjectPtr newText(nk::TablePtr params);
nk::DisplayObjectPtr newMultilineText(nk::TablePtr params);
nk::DisplayObjectPtr newAlignedText(nk::TablePtr params);
nk::DisplayObjectPtr newUpdatableText(nk::TablePtr params);

// ---- images ----
// The image of an image record (none for a record with neither sheet nor size),
// an image builder's result, or none for any other value.
nk::DisplayObjectPtr newImage(const nk::Value& params);
std::shared_ptr<NKStyle::TiledImage> newTiledImage(nk::TablePtr params);
std::shared_ptr<NKStyle::TiledSprite> newTiledSprite(nk::TablePtr params);
nk::DisplayObjectPtr newGradient(nk::TablePtr params);
nk::DisplayObjectPtr newBackground(nk::TablePtr params);
nk::Value newParallax(nk::TablePtr params);

// ---- buttons ----
// A new option record of the widget library's push button for a button style.
nk::TablePtr getButtonParamsForStyle(const nk::Value& styleOrIndex, const nk::Value& styleSheet);
widget::WidgetPtr newButton(nk::TablePtr params);
NKStateButton::StateButtonPtr newStateButton(nk::TablePtr params);

// ---- panels, bars and views ----
nk::GroupPtr newBorder(nk::TablePtr params);
std::shared_ptr<NKStyle::Box> newBox(nk::TablePtr params);
std::shared_ptr<NKStyle::Header> newHeader(nk::TablePtr params);
std::shared_ptr<NKStyle::Holder> newHolder(nk::TablePtr params);
NKStyle::LevelBarPtr newLevelBar(nk::TablePtr params);
NKStyle::PageMarkerPtr newPageMarker(nk::TablePtr params);
widget::ScrollViewPtr newScrollView(nk::TablePtr params);
nk::Value newTableView(nk::TablePtr params);

}  // namespace NKStyleV1
