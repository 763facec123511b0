#pragma once
// The gallery's tabs, in bar order. A new tab is one row here and one module
// file: its module is registered as "Gallery.<name>" from this table.
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace GalleryTabs {

struct Row {
    const char* name;
    nk::Value (*module)();  // the tab's module record (see GalleryTab.hpp)
};

const std::vector<Row>& rows();
inline std::string modulePath(const std::string& name) { return "Gallery." + name; }

}  // namespace GalleryTabs
