/*
 * Loads a font in steps, each relying on the one before: check the name, open and parse the file,
 * test the record, then make a sheet for every page. A file that cannot be opened throws, whereas
 * a malformed line or any later failure warns and gives null, so callers must expect both.
 */
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/FontFile.hpp"

#include <fstream>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/ResourcePath.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/PageSheets.hpp"

namespace glyphkiln {

namespace {
FontPtr refuse(const std::string& why) {
    nk::warn("glyphkiln", "load", why);
    return nullptr;
}
}  // namespace

FontPtr loadFontFile(const std::string& fntFile, const std::string& path) {
    std::string name = path + fntFile;
    if (!staysInResources(name)) return refuse(name + " lies outside the resource directory");
    std::ifstream in(nk::rt().pathForFile(name, nk::Directory::Resource));
    if (!in) throw FontError("cannot read " + name);
    FontPtr font;
    try {
        font = std::make_shared<Font>(readFont(in));
    } catch (const FontError& e) {
        return refuse(name + " " + e.what());
    }
    if (font->chars.empty()) return refuse(name + " holds no characters");
    const std::string extension = ".fnt";
    font->name = name;
    // "fonts/a.fnt" becomes "fonts/a"; a name that is just ".fnt" stays whole rather than becoming
    // empty.
    if (name.size() > extension.size() && name.ends_with(extension)) font->name.resize(name.size() - extension.size());
    // The layout divides by `base` to get its scale.
    if (!(font->base > 0)) return refuse(name + " has no base: it is not a bitmap font");
    for (auto& [slot, page] : font->spritesheets) {
        std::string file = path + page.file;
        if (!staysInResources(file))
            return refuse("page " + page.file + " of " + name + " lies outside the resource directory");
        // One failing page discards the whole font, so a returned font has a sheet in every slot.
        page.sheet = makePageSheet(file, page);
        if (!page.sheet) return refuse("page " + page.file + " of " + name + " does not load");
    }
    return font;
}

}  // namespace glyphkiln
