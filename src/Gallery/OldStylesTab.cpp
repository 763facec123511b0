/*
 * Builds four demos that show widgets made by NKStyleV1 and by NKStyle in two columns, so the
 * builders can be compared on the same input. Each demo starts from columns(), takes a new sheet
 * from demoSheet() and passes it along with a widget's own parameters through withSheet(). The
 * level bar and page marker demos keep their state in one shared struct that the button handlers
 * capture, with plain pointers to widgets the group owns. module() hands the demo functions out by
 * name.
 */
#include "Gallery/OldStylesTab.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "Constants.hpp"
#include "Gallery/GalleryStyle.hpp"
#include "Gallery/GalleryTab.hpp"
#include "engine/core/Scope.hpp"
#include "engine/display/Fonts.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKStyleLists.hpp"
#include "nkquarnlibrary/old/NKStyleV1.hpp"

namespace OldStylesTab {

using GalleryTab::button;
using GalleryTab::Report;
using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

constexpr double kColumn = 110;  // each version's column centre, left and right of the middle
constexpr const char* kListMask = "assets/Gallery/mask_v1_list";
constexpr const char* kBarMask = "assets/Gallery/mask_v1_bar";

Value list(std::initializer_list<Value> items) { return Value(Table::list(items)); }

TablePtr frame(const std::string& name) { return GalleryStyle::frameImage(name); }

// The one sheet both versions build from. Nested styles are records, so each
// version finds them whatever its default sheet holds.
TablePtr demoSheet() {
    auto cream = list({1, 0.95, 0.8, 1});
    // Text style 1, the headers and the level bars take this style, so an edit here shows in all
    // three.
    auto plain = Table::record({{"font", nk::kSystemFontBold}, {"size", 13}, {"color", cream}});
    auto shadow = Table::record({{"font", nk::kSystemFontBold}, {"size", 18}, {"color", list({0.1, 0.05, 0.02, 1})}});
    auto title = Table::record({{"font", nk::kSystemFontBold}, {"size", 18}, {"color", list({0.98, 0.76, 0.2, 1})},
                                {"shadowStyle", Value(shadow)},
                                {"shadowOffset", Table::record({{"x", 1.5}, {"y", 1.5}})}});
    // Edges of tiles run between the corners: their lengths are the border's less the insets.
    auto across = Table::record({{"tiled", true}, {"image", frame("gl_v1_edge")}, {"insetLeft", 12}, {"insetRight", 12}});
    auto down = Table::record({{"tiled", true}, {"image", frame("gl_v1_edge")}, {"insetTop", 12}, {"insetBottom", 12}});
    auto corner = Table::record({{"image", frame("gl_v1_corner")}});
    auto border = Table::record({{"topBorder", Value(across)},
                                 {"bottomBorder", Value(across)},
                                 {"leftBorder", Value(down)},
                                 {"rightBorder", Value(down)},
                                 {"topLeftCorner", Value(corner)},
                                 {"topRightCorner", Value(corner)},
                                 {"bottomRightCorner", Value(corner)},
                                 {"bottomLeftCorner", Value(corner)}});
    auto box = Table::record({{"color", list({0.1, 0.13, 0.2, 1})},
                              {"inset", Table::record({{"left", 4}, {"top", 4}, {"right", 4}, {"bottom", 4}})},
                              {"border", Value(border)}});
    auto header = Table::record({{"tiled", true}, {"image", frame("gl_v1_tile")}, {"width", 150}, {"height", 0},
                                 {"text", Value(plain)}});
    auto buttonStyle = GalleryStyle::buttonStyle("gl_button");
    buttonStyle->set("labelReferencePoint", "CenterReferencePoint");
    auto levelBar = Table::record({{"text", Value(plain)}, {"background", frame("gl_v1_bar_back")},
                                   {"fill", frame("gl_v1_bar_fill")}, {"mask", kBarMask}});
    auto marker = Table::record({{"defaultImage", frame("gl_v1_dot")}, {"overImage", frame("gl_v1_dot_on")}});
    auto tableView = Table::record({{"orientation", "vertical"}, {"mask", kListMask}, {"yOffset", 4}});
    // Files a style under key 1, the key the headers ask for with style 1; the boxes, buttons and
    // bars name no style in their parameters.
    auto one = [](const TablePtr& style) { return Value(Table::record({{1, Value(style)}})); };
    return Table::record({{"text", Value(Table::record({{1, Value(plain)}, {"title", Value(title)}}))},
                          {"box", one(box)},
                          {"header", one(header)},
                          {"buttons", one(buttonStyle)},
                          {"levelBar", one(levelBar)},
                          {"pageMarker", one(marker)},
                          {"tableView", one(tableView)}});
}

// Makes a new table per call, so an entry set for one widget cannot reach another. The sheet is
// set last and would replace a styleSheet given among the entries.
TablePtr withSheet(const TablePtr& sheet, std::initializer_list<std::pair<Value, Value>> entries) {
    auto params = Table::record(entries);
    params->set("styleSheet", Value(sheet));
    return params;
}

// The two column titles and a divider.
nk::GroupPtr columns() {
    auto group = nk::Group::create();
    group->insert(GalleryTab::boldLabel("NKStyle-v1", 13, {0.98f, 0.76f, 0.2f, 1}, -kColumn, -68));
    group->insert(GalleryTab::boldLabel("NKStyle", 13, {0.6f, 0.85f, 1, 1}, kColumn, -68));
    auto divider = nk::Rect::create(1, 180);
    divider->setFillColor(nk::Color{1, 0.95f, 0.8f, 0.3f});
    divider->setPosition(0, 0);
    group->insert(divider);
    return group;
}

// Returns the object again so that it can be made, positioned and inserted in one expression; the
// tiled images need it, as their parameters carry no x or y.
template <class T>
T placed(T object, double x, double y) {
    object->setPosition(x, y);
    return object;
}

// A title with a shadow, a tiled strip and a counting text, in each version.
nk::DisplayObjectPtr texts(const Report&) {
    auto group = columns();
    auto sheet = demoSheet();
    // One version's builders behind common signatures, so a single loop body fills both columns.
    // It compiles only while NKStyleV1 and NKStyle keep the same parameter and return types for
    // these three functions.
    struct Side {
        double x;
        nk::DisplayObjectPtr (*text)(TablePtr);
        nk::DisplayObjectPtr (*counter)(TablePtr);
        std::shared_ptr<NKStyle::TiledImage> (*tiles)(TablePtr);
    };
    for (const Side& s : {Side{-kColumn, &NKStyleV1::newText, &NKStyleV1::newUpdatableText, &NKStyleV1::newTiledImage},
                          Side{kColumn, &NKStyle::newText, &NKStyle::newUpdatableText, &NKStyle::newTiledImage}}) {
        group->insert(s.text(withSheet(sheet, {{"style", "title"}, {"label", "Plumes"}, {"x", s.x}, {"y", -42}})));
        group->insert(placed(s.tiles(Table::record({{"image", frame("gl_v1_tile")}, {"width", 150}})), s.x, -12));
        group->insert(placed(s.tiles(Table::record({{"image", frame("gl_v1_tile")}, {"width", 100}, {"height", 40},
                                                    {"constrainScale", true}})), s.x, 33));
        group->insert(s.counter(withSheet(sheet, {{"value", 7}, {"stringFormat", "score %03d"}, {"x", s.x}, {"y", 74}})));
    }
    return group;
}

// A bordered box with a button in it under a header, in each version.
nk::DisplayObjectPtr panels(const Report& report) {
    auto group = columns();
    auto sheet = demoSheet();
    // Makes the release handler for one button. The report and the name are captured by value
    // because a release comes after panels() has returned; "v1" then reports "v1 panel button".
    auto onRelease = [report](const std::string& who) {
        return Value(nk::makeFunction([report, who](const nk::Values&) {
            report(who + " panel button");
            return nk::Values{};
        }));
    };
    group->insert(NKStyleV1::newBox(withSheet(sheet, {{"x", -kColumn}, {"y", 10}, {"width", 190}, {"height", 130}})));
    group->insert(NKStyle::newBox(withSheet(sheet, {{"x", kColumn}, {"y", 10}, {"width", 190}, {"height", 130}})));
    group->insert(NKStyleV1::newHeader(withSheet(sheet, {{"style", 1}, {"label", "first"}, {"x", -kColumn}, {"y", -34}})));
    group->insert(NKStyle::newHeader(withSheet(sheet, {{"style", 1}, {"label", "current"}, {"x", kColumn}, {"y", -34}})));
    group->insert(NKStyleV1::newButton(
        withSheet(sheet, {{"label", "v1"}, {"x", -kColumn}, {"y", 30}, {"onRelease", onRelease("v1")}})));
    group->insert(NKStyle::newButton(
        withSheet(sheet, {{"label", "now"}, {"x", kColumn}, {"y", 30}, {"onRelease", onRelease("current")}})));
    return group;
}

// What the level bar demo asks of each bar: where the last request leaves it.
struct BarTarget {
    int level = 1;
    double percent = 0;
};

// Level 2 and 40 give "v1 level 2 at 40 %". The cast drops no fraction here, since the percents
// start at 20, grow by 20 up to 100, fall to 0 or were rounded by the stop button.
std::string said(const char* version, const BarTarget& t) {
    return std::string(version) + " level " + std::to_string(t.level) + " at " +
           std::to_string(static_cast<int>(t.percent)) + " %";
}

Value soundRecord(const char* file, int loops = 0) {
    return Value(Table::record({{"file", std::string(Constants::soundsResourcesFolder) + file}, {"loops", loops}}));
}

// Both bars take the same requests; the first version's fill plays its sounds.
nk::DisplayObjectPtr levelBars(const Report& report) {
    auto group = columns();
    auto sheet = demoSheet();
    // By the stop button's formula, minX and maxX are the fill's ends, so with a span of 100 one
    // unit of x is one percent and 20 % is a fill at -80.
    auto barParams = [&](double x) {
        return withSheet(sheet, {{"x", x}, {"y", -30}, {"minX", -100}, {"maxX", 0}, {"initialPercent", 20}});
    };
    auto first = NKStyleV1::newLevelBar(barParams(-kColumn));
    auto current = NKStyle::newLevelBar(barParams(kColumn));
    group->insert(first);
    group->insert(current);
    // The bars are the group's: the buttons reach them while the group lives.
    struct Demo {
        NKStyle::LevelBar* first;
        NKStyle::LevelBar* current;
        // The 20 has to agree with initialPercent in barParams, or the first "+20 %" would count
        // from a percent the bars do not show.
        BarTarget target{1, 20};
        int shownLevel = 1;  // the first version's level text, once a level-up has run through
    };
    // Shared, so that the three buttons and the level-up callback see the same target. It holds no
    // owning pointer to a bar, so a bar that keeps the callback does not keep itself alive through
    // it.
    auto demo = std::make_shared<Demo>(Demo{first.get(), current.get()});
    Value fillSound = soundRecord("snd_hangar_button_upgrade.mp3", -1);
    Value levelSound = soundRecord("snd_anim_earn_star.mp3");
    group->insert(button("+20 %", -150, 70, nk::whileAlive(group, [demo, report, fillSound](nk::Group&) {
        // Counts from the last request and not from what the fill shows, so two quick taps at 20
        // ask for 40 and then 60 even if the first move is still under way. At 100, further taps
        // ask for 100 again.
        demo->target.percent = std::min(100.0, demo->target.percent + 20);
        double p = demo->target.percent;
        demo->first->setPercentComplete(Value(Table::record({{"percent", p}, {"sound", fillSound}})));
        demo->current->setPercentComplete(p);
        report(said("v1", demo->target));
    })));
    group->insert(button("level up", 0, 70, nk::whileAlive(group, [demo, report, fillSound, levelSound](nk::Group&) {
        // A level-up empties the bar: level 1 at 60 becomes level 2 at 0.
        demo->target = {demo->target.level + 1, 0};
        int level = demo->target.level;
        // Runs when the first bar has got through the level-up. The level is captured by value
        // because further taps may have moved demo->target on by then.
        Value shown = Value(nk::makeFunction([demo, level](const nk::Values&) {
            demo->shownLevel = level;
            return nk::Values{};
        }));
        demo->first->levelUp(Value(Table::record(
            {{"level", level}, {"barSound", fillSound}, {"sound", levelSound}, {"callback", shown}})));
        demo->current->levelUp(level);
        report(said("v1", demo->target));
    })));
    group->insert(button("stop", 150, 70, nk::whileAlive(group, [demo, report](nk::Group&) {
        demo->first->stop();
        demo->current->stop();
        // Requests under way never finish: the demo goes on from what the first bar shows.
        const auto& bar = *demo->first;
        double span = bar.maxX - bar.minX;
        // With minX -100 and maxX 0, a fill at -63 gives (-63 + 100) / 100 * 100 = 37 %. A zero
        // span counts as 0 % and avoids the division. The level is the last one whose callback
        // ran, so stopping in the middle of the first level-up goes back to level 1.
        demo->target = {demo->shownLevel, span != 0 ? std::round((bar.fill->x() - bar.minX) / span * 100) : 0};
        report(said("v1 stopped:", demo->target) + (bar.isBusy ? ", busy" : ", idle") + "; current " +
               (demo->current->isBusy ? "busy" : "idle"));
    })));
    return group;
}

// Page markers that a button steps, and a list of the first version.
nk::DisplayObjectPtr views(const Report& report) {
    auto group = columns();
    auto sheet = demoSheet();
    auto markers = [&](double x) { return withSheet(sheet, {{"pageNumber", 5}, {"x", x}, {"y", -45}}); };
    auto first = NKStyleV1::newPageMarker(markers(-kColumn));
    auto current = NKStyle::newPageMarker(markers(kColumn));
    group->insert(first);
    group->insert(current);
    // The markers are the group's: the button reaches them while the group lives.
    struct Pages {
        NKStyle::PageMarker* first;
        NKStyle::PageMarker* current;
        int page = 1;
    };
    auto pages = std::make_shared<Pages>(Pages{first.get(), current.get()});
    group->insert(button("next page", 0, 75, nk::whileAlive(group, [pages, report](nk::Group&) {
        // Pages count from 1 and wrap round: 4 % 5 + 1 = 5, then 5 % 5 + 1 = 1. The 5 has to match
        // pageNumber above.
        pages->page = pages->page % 5 + 1;
        pages->first->setIndex(pages->page);
        pages->current->setIndex(pages->page);
        report("page " + std::to_string(pages->page));
    })));
    // Both lists use this one callback; it builds a new row per call, so no row is asked to sit in
    // two lists. The first argument is the row's number.
    auto item = Value(nk::makeFunction1([](const nk::Values& a) {
        auto row = nk::Group::create();
        auto plate = nk::RoundedRect::create(110, 22, 6);
        plate->setFillColor(nk::Color{0.2f, 0.3f, 0.5f, 1});
        row->insert(plate);
        row->insert(GalleryTab::caption("row " + std::to_string(nk::arg(a, 0).asInt(0)), 0, 0));
        return Value(row);
    }));
    // One list per version, the sign of x choosing the builder. The builders return a Value, and
    // one that holds no display object is skipped. The local list hides the list() helper inside
    // the loop.
    for (double x : {-kColumn, kColumn}) {
        auto params = withSheet(sheet, {{"numItems", 6}, {"itemCallback", item}, {"x", x}, {"y", 14}});
        Value list = x < 0 ? NKStyleV1::newTableView(params) : NKStyle::newTableView(params);
        if (auto object = list.as<nk::DisplayObject>()) group->insert(object);
    }
    return group;
}

}  // namespace

nk::Value module() {
    // The functions listed here share one signature, which is why texts takes a report it has no
    // use for.
    return GalleryTab::moduleRecord({{"texts", texts}, {"panels", panels}, {"levelbar", levelBars}, {"views", views}});
}

}  // namespace OldStylesTab
