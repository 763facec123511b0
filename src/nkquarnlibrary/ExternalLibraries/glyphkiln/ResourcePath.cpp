/*
 * Walks a name part by part between slashes and refuses it at the first part that is exactly "..",
 * so "a/../b" fails while "a/..b" passes.
 */
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/ResourcePath.hpp"

namespace glyphkiln {

bool staysInResources(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace glyphkiln
