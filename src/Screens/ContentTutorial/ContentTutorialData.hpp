#pragma once
// ContentTutorialData (module "Screens.ContentTutorial.ContentTutorialData"):
// the tutorial's pages in showing order, {pages = {{imageName}, ...}}: the
// frames "tutorial1" to "tutorial6" of "ContentTutorial-sheet".
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace ContentTutorialData {

inline constexpr const char* kModulePath = "Screens.ContentTutorial.ContentTutorialData";

nk::Value moduleValue();
// The image names of the loaded module's pages, in order.
std::vector<std::string> imageNames();

}  // namespace ContentTutorialData
