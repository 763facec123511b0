#pragma once
// The modal pop-up layer (module "nkquarnlibrary.NKPopUp"): one pop-up at a
// time above everything, the content stack included. Opening loads a pop-up
// module by path (any module whose `new(params)` answers a display object),
// lays a white underlay at alpha 0.5 over the visible screen that takes every
// touch and tap, and puts the pop-up above it. Closing calls the pop-up's
// `clean` field (a function value in its record), removes everything, then
// runs the follow-up, which may open the next pop-up.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

namespace NKPopUp {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKPopUp";

// A pop-up already open is closed first (its `clean` runs). A path that loads
// no module, or whose `new` answers no display object, prints
// "Module <path> must return a table object" and leaves nothing open. Stops
// when `name` is no string.
void openPopUp(const nk::Value& name, const nk::Value& params = {});
void closePopUp(const std::function<void()>& runFunction = {});

// The open layer's parts (null while closed).
nk::GroupPtr popUpGroup();
std::shared_ptr<nk::Rect> underlay();
nk::DisplayObjectPtr currentPopUp();

nk::Value moduleValue();

}  // namespace NKPopUp
