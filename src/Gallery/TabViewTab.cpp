/*
 * Builds two tab views over the same three coloured pages. vertical() and overlapping() supply the
 * layout; tabView() adds the tabs, the content callback and the insert and remove callbacks to
 * that same table. pageContent() stores the page's name on the content it builds, and the insert
 * and remove callbacks read it back to report which page came or went.
 */
#include "Gallery/TabViewTab.hpp"

#include "Gallery/GalleryStyle.hpp"
#include "Gallery/GalleryTab.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKTabView.hpp"

namespace TabViewTab {

using GalleryTab::Report;
using nk::Table;
using nk::Value;

namespace {

struct Page {
    const char* name;
    nk::Color color;
    bool hasContent;
};
const Page kPages[] = {{"Alpha", {0.36f, 0.56f, 0.8f, 1}, true},
                       {"Beta", {0.45f, 0.72f, 0.3f, 1}, true},
                       {"Gamma", {0.85f, 0.45f, 0.2f, 1}, false}};

nk::DisplayObjectPtr pageContent(const Page& page, double w, double h) {
    auto group = nk::Group::create();
    auto panel = nk::RoundedRect::create(w, h, 8);
    // With the panel hung from its top left corner, the content's origin is that corner, so the
    // caption's middle is at w / 2, h / 2.
    panel->setAnchor(0, 0);
    panel->setFillColor(page.color);
    group->insert(panel);
    group->insert(GalleryTab::caption(page.name, w / 2, h / 2));
    group->record().set("name", page.name);
    return group;
}

// A tab view over the three pages; `everyPage` gives the last page a content too.
NKTabView::TabViewPtr tabView(const Report& report, nk::TablePtr params, bool everyPage, double w, double h) {
    auto tabs = Table::make();
    for (const Page& p : kPages) {
        tabs->append(Value(GalleryStyle::tab(p.name)));
    }
    // Writes into the caller's table, so each view needs params of its own.
    params->set("buttons", tabs);
    params->set("contentCallback", Value(nk::makeFunction1([report, everyPage, w, h](const nk::Values& a) {
                    int i = nk::arg(a, 0).asInt(0);
                    // Tabs count from 1, kPages from 0. The 3 is the length of kPages and has to
                    // follow it; other numbers give an empty value.
                    if (i < 1 || i > 3) return Value();
                    const Page& page = kPages[i - 1];
                    // Gamma when everyPage is false: the tab exists but gets a report instead of a
                    // content.
                    if (!page.hasContent && !everyPage) {
                        report(std::string("tab view: ") + page.name + " has no content");
                        return Value();
                    }
                    return Value(pageContent(page, w, h));
                })));
    auto said = [report](const char* what) {
        return Value(nk::makeFunction([report, what](const nk::Values& a) {
            report(std::string("tab view ") + what + " " + nk::arg(a, 1).as<nk::DisplayObject>()->record().get("name").asString(""));
            return nk::Values{};
        }));
    };
    params->set("callbacks", Table::record({{"onInsert", said("shows")}, {"onRemove", said("drops")}}));
    return NKTabView::newTabView(params);
}

nk::DisplayObjectPtr vertical(const Report& report) {
    // Index 2 opens on Beta, since the content callback takes kPages[2 - 1].
    auto params = Table::record({{"buttonViewParams", Table::record({{"x", -160}, {"y", -70}, {"orientation", "vertical"}})},
                                 {"contentViewParams", Table::record({{"x", -50}, {"y", -70}})},
                                 {"buttonOffset", Table::record({{"x", 0}, {"y", 4}})},
                                 {"initialContentIndex", 2}});
    return tabView(report, params, false, 210, 120);
}

nk::DisplayObjectPtr overlapping(const Report& report) {
    auto params = Table::record({{"buttonViewParams", Table::record({{"x", -130}, {"y", -70}})},
                                 {"contentViewParams", Table::record({{"x", -130}, {"y", -38}})},
                                 {"buttonOffset", Table::record({{"x", -24}, {"y", 0}})}});
    return tabView(report, params, true, 260, 110);
}

}  // namespace

nk::Value module() { return GalleryTab::moduleRecord({{"vertical", vertical}, {"overlap", overlapping}}); }

}  // namespace TabViewTab
