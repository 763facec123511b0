#pragma once
// A tab of the controls gallery is a module "Gallery.<Tab>" whose record
// lists its demos in order: {demos = {{name, build}, ...}}. `build(report)`
// answers the demo's display object, centred on its origin; `report(text)`
// adds a line to the gallery's event strip.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

namespace GalleryTab {

using Report = std::function<void(const std::string& text)>;

struct Demo {
    std::string name;
    std::function<nk::DisplayObjectPtr(const Report& report)> build;
};

// The module record of a tab written in C++.
nk::Value moduleRecord(std::vector<Demo> demos);

// A caption under a demo's control.
nk::DisplayObjectPtr caption(const std::string& text, double x, double y);

// A text in the system's bold font, centred on (x, y).
nk::DisplayObjectPtr boldLabel(const std::string& text, double size, nk::Color color, double x = 0, double y = 0);

// A push button of the gallery's look at (x, y) that calls `onRelease` when let go over it.
nk::DisplayObjectPtr button(const std::string& label, double x, double y, std::function<void()> onRelease);

// Loads an old module by its versioned name and reports "loaded <name>" (or
// "could not load <name>"); false when it does not load.
bool loadOldModule(const char* name, const Report& report);

// Where a demo's origin lies in content coordinates once it is shown.
nk::Point demoCentre();

}  // namespace GalleryTab
