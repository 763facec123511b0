/*
 * Builds text objects, choosing for each parameter record between a glyphkiln bitmap string and
 * the engine's own text. Argument lists are first turned into a record; a per-runtime flag then
 * sends it to newText or straight to platformNewText. newText asks cachedFont for a bitmap font,
 * which calls loadFont on a miss, and falls back to platformNewText when there is none. The cache
 * keeps loaded fonts and failed names apart, so a name is settled in at most one of the two.
 */
#include "nkquarnlibrary/NKBitmapText.hpp"

#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln.hpp"
#include "nkquarnlibrary/NKString.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKBitmapText {

namespace {

struct TextState {
    bool overwritten = false;
    // An expired entry stays until its name is asked for again, and the font is then loaded anew.
    std::unordered_map<std::string, std::weak_ptr<glyphkiln::Font>> fonts;
    std::unordered_set<std::string> noBitmapFont;  // failed probes, never retried
};

TextState& state() { return nk::rt().service<TextState>(); }

// Nil shows as an empty text, not as the text form of nil.
std::string textOf(const nk::Value& v) { return v.isNil() ? std::string() : v.toString(); }

// The raw pointer does not own the group; the record has to keep it alive while it is used.
nk::Group* parentOf(const nk::TablePtr& params) {
    return params->get("parent").as<nk::Group>().get();
}

// Puts a new text into its parent and at its position, as given.
nk::DisplayObjectPtr place(const nk::DisplayObjectPtr& text, const nk::TablePtr& params) {
    if (nk::Group* parent = parentOf(params)) parent->insert(text);
    nk::Value x = params->get("x"), y = params->get("y");
    // A missing coordinate leaves the position the text was created with.
    if (x.isNumber()) text->setX(x.asNumber());
    if (y.isNumber()) text->setY(y.asNumber());
    return text;
}

bool isPlatformFont(const std::string& name) { return NKString::startsWith(name, "native."); }

}  // namespace

nk::DisplayObjectPtr displayNewText(const nk::Values& args) { return displayNewText(textRecord(args)); }

nk::DisplayObjectPtr displayNewText(const nk::TablePtr& params) {
    // The flag is read on each call, so texts made before the switch stay as they are.
    return state().overwritten ? newText(params) : platformNewText(params);
}

void overwriteDisplayNewText() { state().overwritten = true; }
bool displayNewTextOverwritten() { return state().overwritten; }

nk::DisplayObjectPtr newText(const nk::TablePtr& params) {
    nk::TablePtr copy = NKTable::copy(params);  // the parent stays shared: it is an object
    nk::Value font = copy->get("font");
    glyphkiln::FontPtr bitmapFont;
    // Platform names never reach the cache, so they are neither probed on disk nor recorded as
    // failed.
    if (font.isString() && !isPlatformFont(font.asString())) bitmapFont = cachedFont(font.asString());
    if (!bitmapFont) return platformNewText(copy);

    glyphkiln::StringParams p;
    p.font = bitmapFont;
    p.text = textOf(copy->get("text"));
    p.parent = parentOf(copy);
    p.width = copy->get("width").asNumber(0);
    p.height = copy->get("height").asNumber(0);
    // Size and position are set only when given, which keeps the defaults of StringParams
    // otherwise.
    if (copy->get("fontSize").isNumber()) p.fontSize = copy->get("fontSize").asNumber();
    p.align = copy->get("align").asString("left");
    if (copy->get("x").isNumber()) p.x = copy->get("x").asNumber();
    if (copy->get("y").isNumber()) p.y = copy->get("y").asNumber();
    return glyphkiln::newString(p);
}

nk::DisplayObjectPtr platformNewText(const nk::TablePtr& params) {
    nk::TextOptions o;
    o.text = textOf(params->get("text"));
    o.font = params->get("font").asString("");
    // The fallback is the option's own default, so a missing size changes nothing.
    o.fontSize = params->get("fontSize").asNumber(o.fontSize);
    o.width = params->get("width").asNumber(0);
    o.height = params->get("height").asNumber(0);
    std::string align = params->get("align").asString("left");
    o.align = align == "center" ? nk::TextAlign::Center
              : align == "right" ? nk::TextAlign::Right
                                 : nk::TextAlign::Left;
    return place(nk::Text::create(std::move(o)), params);
}

glyphkiln::FontPtr loadFont(const std::string& name) {
    const std::string file = name + ".fnt";
    try {
        return glyphkiln::load(file);
    } catch (const std::exception& e) {
        // No file: a platform font's name. A file that does not load is a fault worth one line.
        std::error_code ignored;
        // The error code overload answers false when the check itself fails, where the other one
        // could throw out of this handler.
        if (std::filesystem::exists(nk::rt().pathForFile(file, nk::Directory::Resource), ignored)) {
            nk::warn("NKBitmapText", "displayNewText",
                     "bitmap font " + file + " does not load (" + e.what() + "); the platform text stands in");
        }
        return nullptr;
    }
}

glyphkiln::FontPtr cachedFont(const std::string& name) {
    TextState& s = state();
    if (s.noBitmapFont.count(name)) return nullptr;
    // This creates an empty entry for an unknown name; it is filled below or erased again when the
    // load fails.
    auto& entry = s.fonts[name];
    if (auto font = entry.lock()) return font;
    auto font = loadFont(name);
    if (font) {
        entry = font;
    } else {
        // The erase ends the life of the entry reference, which must not be used after this.
        s.fonts.erase(name);
        s.noBitmapFont.insert(name);
    }
    return font;
}

nk::TablePtr textRecord(const nk::Values& args) {
    // The caller's own record is returned, not a copy.
    if (args.size() == 1 && args[0].isTable()) return args[0].asTable();
    auto record = nk::Table::make();
    std::size_t i = 0;
    auto at = [&](std::size_t n) { return nk::arg(args, n); };
    if (at(0).isObject()) record->set("parent", at(i++));
    record->set("text", at(i++));
    record->set("x", at(i++));
    record->set("y", at(i++));
    // Optional numbers are told from the font by type. For (group, "Hi", 10, 20, 200, "Title",
    // 16), 200 becomes the width, "Title" is no number so the height stays unset, and font and
    // size follow.
    if (at(i).isNumber()) {
        record->set("width", at(i++));
        if (at(i).isNumber()) record->set("height", at(i++));
    }
    record->set("font", at(i++));
    record->set("fontSize", at(i));
    return record;
}

}  // namespace NKBitmapText
