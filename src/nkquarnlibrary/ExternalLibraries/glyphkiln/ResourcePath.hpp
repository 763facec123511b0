#pragma once
// Names of font and page files: always inside the resource directory.
#include <string_view>

namespace glyphkiln {

// True for a relative name none of whose folders is ".." (an empty name, an
// absolute path or one that climbs out of its folder is refused).
bool staysInResources(std::string_view name);

}  // namespace glyphkiln
