/*
 * Packs a tab's C++ demos into the table form the gallery calls, and makes the texts and buttons
 * those demos share. moduleRecord wraps each demo's builder as a callable value; when that is
 * called, the report value passed in is wrapped the other way, so a demo only ever hands over
 * plain strings. The text helpers all go through textAt, and the button takes its look from
 * GalleryStyle.
 */
#include "Gallery/GalleryTab.hpp"

#include "Gallery/ControlsGallery.hpp"
#include "Gallery/GalleryStyle.hpp"
#include "engine/display/Fonts.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace GalleryTab {

using nk::Table;
using nk::Value;

nk::Value moduleRecord(std::vector<Demo> demos) {
    auto list = Table::make();
    for (auto& demo : demos) {
        // Copied into the closure, because `demos` is gone once this function returns while the
        // record goes on being called.
        auto build = demo.build;
        list->append(Value(Table::record({{"name", demo.name},
                                          {"build", Value(nk::makeFunction1([build](const nk::Values& a) {
                                               Value report = nk::arg(a, 0);
                                               return Value(build([report](const std::string& text) {
                                                   // A builder called without a report function still
                                                   // makes its demo; its lines are dropped.
                                                   if (report.isFunction()) report.call({Value(text)});
                                               }));
                                           }))}})));
    }
    return Value(Table::record({{"demos", Value(list)}}));
}

namespace {

// `font` empty: the system font.
nk::DisplayObjectPtr textAt(const std::string& text, const std::string& font, double size, nk::Color color,
                            double x, double y) {
    nk::TextOptions o;
    o.text = text;
    o.font = font;
    o.fontSize = size;
    auto t = nk::Text::create(o);
    t->setFillColor(color);
    t->setPosition(x, y);
    return t;
}

}  // namespace

nk::DisplayObjectPtr caption(const std::string& text, double x, double y) {
    return textAt(text, "", 11, nk::Color{1, 0.95f, 0.8f, 1}, x, y);
}

nk::DisplayObjectPtr boldLabel(const std::string& text, double size, nk::Color color, double x, double y) {
    return textAt(text, nk::kSystemFontBold, size, color, x, y);
}

nk::DisplayObjectPtr button(const std::string& label, double x, double y, std::function<void()> onRelease) {
    auto params = GalleryStyle::look("gl_button", label);
    // The closure owns `onRelease`, which must hold a function: calling an empty one throws.
    params->set("onRelease", Value(nk::makeFunction([f = std::move(onRelease)](const nk::Values&) {
                    f();
                    return nk::Values{};
                })));
    auto b = NKStyle::newButton(params);
    b->setPosition(x, y);
    return b;
}

bool loadOldModule(const char* name, const Report& report) {
    // A nil module counts as not loaded, and a line is reported either way.
    bool loaded = !NKRequire::require(name).isNil();
    report(std::string(loaded ? "loaded " : "could not load ") + name);
    return loaded;
}

nk::Point demoCentre() {
    const auto& s = NKScreenDimensions::screen();
    // With screenLeft -20 and screenWidth 520 the x is 240, the middle of the screen; the y is a
    // fixed distance below its top edge.
    return {s.screenLeft + s.screenWidth / 2, s.screenTop + ControlsGallery::kDemoCentreY};
}

}  // namespace GalleryTab
