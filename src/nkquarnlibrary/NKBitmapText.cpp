#include "nkquarnlibrary/NKBitmapText.hpp"

#include <unordered_map>
#include <unordered_set>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/FontFile.hpp"

namespace NKBitmapText {

namespace {

struct FontCache {
    std::unordered_map<std::string, std::weak_ptr<glyphkiln::Font>> fonts;
    std::unordered_set<std::string> noBitmapFont;  // failed probes, never retried
};

FontCache& cache() { return nk::rt().service<FontCache>(); }

}  // namespace

glyphkiln::FontPtr loadFont(const std::string& name) {
    try {
        return glyphkiln::loadFontFile(name + ".fnt");
    } catch (const std::exception&) {
        return nullptr;
    }
}

glyphkiln::FontPtr cachedFont(const std::string& name) {
    FontCache& c = cache();
    if (c.noBitmapFont.count(name)) return nullptr;
    auto& entry = c.fonts[name];
    if (auto font = entry.lock()) return font;
    auto font = loadFont(name);
    if (font) {
        entry = font;
    } else {
        c.fonts.erase(name);
        c.noBitmapFont.insert(name);
    }
    return font;
}

nk::TablePtr textRecord(const nk::Values& args) {
    if (args.size() == 1 && args[0].isTable()) return args[0].asTable();
    auto record = nk::Table::make();
    std::size_t i = 0;
    auto at = [&](std::size_t n) { return nk::arg(args, n); };
    if (at(0).isObject() || at(0).isTable()) record->set("parent", at(i++));
    record->set("text", at(i++));
    record->set("x", at(i++));
    record->set("y", at(i++));
    if (at(i).isNumber()) {
        record->set("width", at(i++));
        if (at(i).isNumber()) record->set("height", at(i++));
    }
    record->set("font", at(i++));
    record->set("fontSize", at(i));
    return record;
}

}  // namespace NKBitmapText
