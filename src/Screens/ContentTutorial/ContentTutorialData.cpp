/*
 * Builds the page table and reads it back through the module registry as a plain list of image
 * names.
 */
#include "Screens/ContentTutorial/ContentTutorialData.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentTutorialData {

using nk::Table;

nk::Value moduleValue() {
    auto pages = Table::make();
    for (int page = 1; page <= 6; ++page)
        pages->set(static_cast<double>(page), Table::record({{"imageName", "tutorial" + std::to_string(page)}}));
    return nk::Value(Table::record({{"pages", pages}}));
}

std::vector<std::string> imageNames() {
    std::vector<std::string> names;
    nk::Value pages = NKRequire::require(kModulePath)["pages"];
    if (!pages.isTable()) return names;
    // Table keys start at 1 and the vector at 0, so page 1 becomes names[0]. An unnamed page stays
    // as "" to keep the numbering.
    for (std::size_t i = 1; i <= pages.asTable()->length(); ++i)
        names.push_back(pages.asTable()->get(static_cast<double>(i))["imageName"].asString(""));
    return names;
}

}  // namespace ContentTutorialData
