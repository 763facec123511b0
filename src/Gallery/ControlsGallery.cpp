/*
 * Assembles the gallery screen: a tab bar, a page with one demo at a time, and a strip of recent
 * events. create() reads the tab modules first, because its argument is resolved to positions
 * among them, then lays out the strip, and makes the tab view last, since that view's callbacks
 * build pages from the loaded tabs and report into the strip. Within a page a radio row swaps the
 * demo. Demos speak through the function from reportValue(), which ends in report(). The callbacks
 * hold the gallery weakly, so its own children do not keep it alive.
 */
#include "Gallery/ControlsGallery.hpp"

#include <algorithm>
#include <cmath>

#include "Gallery/GalleryStyle.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKPopUp.hpp"
#include "nkquarnlibrary/NKRadioButtons.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace ControlsGallery {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kModule = "Gallery.ControlsGallery";
// Serves both as the distance between radio buttons and as the measure for centring their row,
// which keeps the two in step.
constexpr double kRadioStep = 100;
constexpr double kStripMaxLineHeight = 13;
constexpr double kStripPadding = 3;  // inside the strip's plate, above, below and beside the lines

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

// Gives the first match, so a repeated name is reachable only at its first place. An unknown name
// ends in nk::stop, which must not return, as there is no position to give back.
std::size_t positionOf(const std::vector<std::string>& names, const std::string& name, const std::string& what) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return i;
    }
    nk::stop(kModule, "new", "unknown " + what + " \"" + name + "\"; known: " + joined(names));
}

}  // namespace

void Gallery::loadTabs(const std::vector<GalleryTabs::Row>& rows) {
    for (const auto& row : rows) {
        std::string path = GalleryTabs::modulePath(row.name);
        Value demos = NKRequire::require(path)["demos"];
        Tab tab{row.name, {}, {}};
        // Demos are numbered from 1 and the loop ends at the first entry that is not a table, so a
        // gap in the list hides whatever follows it.
        for (std::size_t i = 1; demos[Value(i)].isTable(); ++i) {
            // The names and builders grow together, and one index serves both: demos[k] is built
            // by builders[k].
            tab.demos.push_back(demos[Value(i)]["name"].asString("?"));
            tab.builders.push_back(demos[Value(i)]["build"]);
        }
        // Each tab must have a demo, because position 0 is used as the default without a further
        // check.
        if (tab.demos.empty()) nk::stop(kModule, "new", "the tab module " + path + " lists no demos");
        tabs_.push_back(std::move(tab));
    }
}

// Splits the text at its first slash. For "Tab/demo" the slash is at 3, so "Tab" is looked up
// among the tabs and "demo" among that tab's demos. Without a slash, substr takes the whole text
// and the demo is 0; an empty or missing argument gives the first demo of the first tab.
std::pair<std::size_t, std::size_t> Gallery::choose(const Value& arg) const {
    std::string text = arg.asString("");
    if (text.empty()) return {0, 0};
    auto slash = text.find('/');
    std::vector<std::string> names;
    for (const auto& t : tabs_) names.push_back(t.name);
    std::size_t tab = positionOf(names, text.substr(0, slash), "tab");
    if (slash == std::string::npos) return {tab, 0};
    return {tab, positionOf(tabs_[tab].demos, text.substr(slash + 1), "demo of " + tabs_[tab].name)};
}

Value Gallery::reportValue() {
    // self() yields the shared owner, so this works only on a gallery held by a shared pointer, as
    // create() makes it. A demo that reports after the gallery is gone is ignored.
    std::weak_ptr<Gallery> weak = std::static_pointer_cast<Gallery>(self());
    return Value(nk::makeFunction([weak](const nk::Values& a) {
        if (auto g = weak.lock()) g->report(nk::arg(a, 0).asString(""));
        return nk::Values{};
    }));
}

void Gallery::report(const std::string& text) {
    nk::rt().console().print("gallery: " + text);
    events_.push_back(text);
    // One event comes in per call, so dropping one is enough to keep to six. The oldest is at the
    // front and shown on top; on the seventh event the lines move up by one, and lines without an
    // event are blanked.
    if (events_.size() > kStripLines) events_.pop_front();
    for (std::size_t i = 0; i < strip_.size(); ++i) showInStrip(*strip_[i], i < events_.size() ? events_[i] : "");
}

// A line too long for the strip ends in "..." at its edge, cut at a whole character.
void Gallery::showInStrip(nk::Text& line, const std::string& text) const {
    // The whole text goes in first because the width is measured on the line object itself.
    line.setText(text);
    std::string cut = text;
    // Each pass removes one character and measures again with the dots added. In UTF-8 the bytes
    // after a character's first have the form 10xxxxxx: for "é" (C3 A9) the inner loop drops A9
    // and the pop after it drops C3. If nothing fits, the loop ends with only the dots left.
    while (!cut.empty() && line.width() > stripWidth_) {
        while ((static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80 && cut.size() > 1) cut.pop_back();
        cut.pop_back();  // the character's first byte
        line.setText(cut + "...");
    }
}

nk::DisplayObjectPtr Gallery::buildDemo(std::size_t tab, std::size_t demo) {
    auto made = tabs_[tab].builders[demo].call1({reportValue()}).as<nk::DisplayObject>();
    if (!made) nk::stop(kModule, "showDemo", "the demo " + tabs_[tab].name + "/" + tabs_[tab].demos[demo] + " built nothing");
    return made;
}

nk::DisplayObjectPtr Gallery::buildPage(std::size_t tab, std::size_t demo) {
    const auto& s = NKScreenDimensions::screen();
    auto page = nk::Group::create();
    // The names are left on the page itself, where the onInsert callback made in create() reads
    // them for its report.
    page->record().set("tab", tabs_[tab].name);
    page->record().set("demo", tabs_[tab].demos[demo]);
    auto area = nk::Group::create();
    // kDemoCentreY is 34 + 202 / 2 + 14 = 149 from the screen's top, which is 149 - 34 = 115
    // within the page.
    area->setPosition(s.screenWidth / 2, kDemoCentreY - kBarHeight);  // the page lies below the bar
    area->insert(buildDemo(tab, demo));

    auto pairs = Table::make();
    for (const auto& name : tabs_[tab].demos) {
        pairs->append(Value(GalleryStyle::radioLooks(name)));
    }
    std::weak_ptr<Gallery> weak = std::static_pointer_cast<Gallery>(self());
    // The radio row sits inside the page, so a handler owning the page or its area would form a
    // cycle and neither would be freed.
    std::weak_ptr<nk::Group> weakArea = area, weakPage = page;
    auto onSelect = nk::makeFunction([weak, weakArea, weakPage, tab](const nk::Values& a) {
        auto g = weak.lock();
        auto area = weakArea.lock();
        auto page = weakPage.lock();
        if (!g || !area || !page) return nk::Values{};
        // The radio row counts from 1 and the vectors from 0; a missing index is taken as the
        // first demo.
        std::size_t demo = static_cast<std::size_t>(nk::arg(a, 1).asInt(1)) - 1;
        // The old demo leaves the area before the new one is built, so two never share it.
        area->clear();
        area->insert(g->buildDemo(tab, demo));
        page->record().set("demo", g->tabs_[tab].demos[demo]);
        g->report("demo " + g->tabs_[tab].demos[demo]);
        return nk::Values{};
    });
    auto radio = NKRadioButtons::newRadioButtons(
        Table::record({{"buttonsParams", pairs},
                       {"buttonOffset", Table::record({{"x", kRadioStep}, {"y", 0}})},
                       {"initialIndex", static_cast<double>(demo + 1)},
                       {"onSelectButton", Value(onSelect)}}));
    // Centres the row by its first button: three demos span 2 * 100 points, so the first stands
    // 100 left of the middle and the last 100 right of it.
    radio->setPosition(s.screenWidth / 2 - kRadioStep * static_cast<double>(tabs_[tab].demos.size() - 1) / 2, 20);
    page->insert(radio);
    page->insert(area);
    return page;
}

std::shared_ptr<Gallery> Gallery::create(const Value& arg, const std::vector<GalleryTabs::Row>& rows) {
    auto g = std::make_shared<Gallery>();
    g->loadTabs(rows);
    auto [firstTab, firstDemo] = g->choose(arg);
    g->firstDemo_ = firstDemo;
    const auto& s = NKScreenDimensions::screen();

    auto backdrop = nk::Rect::create(s.screenWidth, s.screenHeight);
    backdrop->setPosition(s.centerX, s.centerY);
    backdrop->setFillColor(nk::Color{0.2f, 0.26f, 0.31f, 1});
    g->insert(backdrop);
    auto bar = nk::Rect::create(s.screenWidth, kBarHeight);
    bar->setAnchor(0, 0);
    bar->setPosition(s.screenLeft, s.screenTop);
    bar->setFillColor(nk::Color{0.14f, 0.1f, 0.06f, 1});
    g->insert(bar);

    // The strip's lines share its plate's height, so the last stays inside on a short screen.
    const double plateWidth = s.screenWidth - 16, plateHeight = s.screenBottom - s.screenTop - kStripTop - 6;
    auto stripPlate = nk::Rect::create(plateWidth, plateHeight);
    stripPlate->setAnchor(0, 0);
    stripPlate->setPosition(s.screenLeft + 8, s.screenTop + kStripTop);
    stripPlate->setFillColor(nk::Color{0.08f, 0.1f, 0.14f, 0.7f});
    g->insert(stripPlate);
    // Six lines share what the padding leaves, at most 13 points each. With 320 points from top to
    // bottom the plate is 320 - 236 - 6 = 78 high, the pitch (78 - 6) / 6 = 12 and the font size
    // 12 - 2 = 10.
    const double pitch =
        std::min(kStripMaxLineHeight, (plateHeight - 2 * kStripPadding) / static_cast<double>(kStripLines));
    // The lines start two paddings inside the plate, and the same room is kept free at the right:
    // 4 * 3 = 12 points in all.
    g->stripWidth_ = plateWidth - 4 * kStripPadding;
    for (std::size_t i = 0; i < kStripLines; ++i) {
        nk::TextOptions o;
        o.fontSize = std::floor(pitch) - 2;
        auto line = nk::Text::create(o);
        line->setAnchor(0, 0);
        line->setPosition(s.screenLeft + 8 + 2 * kStripPadding,
                          s.screenTop + kStripTop + kStripPadding + pitch * static_cast<double>(i));
        line->setFillColor(nk::Color{1, 0.95f, 0.8f, 1});
        g->insert(line);
        g->strip_.push_back(line);
    }

    auto tabs = Table::make();
    for (const auto& tab : g->tabs_) {
        tabs->append(Value(GalleryStyle::tab(tab.name)));
    }
    std::weak_ptr<Gallery> weak = g;
    auto contentCallback = nk::makeFunction1([weak](const nk::Values& a) {
        auto gallery = weak.lock();
        double i = nk::arg(a, 0).asNumber(0);
        // Tab positions count from 1 here; one outside the table, or a gallery already gone, gives
        // an empty value and no page.
        if (!gallery || i < 1 || i > static_cast<double>(gallery->tabs_.size())) return Value();
        // The demo named at the start applies to the first page only.
        std::size_t demo = gallery->opened_ ? 0 : gallery->firstDemo_;
        gallery->opened_ = true;
        return Value(gallery->buildPage(static_cast<std::size_t>(i) - 1, demo));
    });
    auto onInsert = nk::makeFunction([weak](const nk::Values& a) {
        auto gallery = weak.lock();
        auto page = nk::arg(a, 1).as<nk::DisplayObject>();
        if (gallery && page) {
            gallery->report("tab " + page->record().get("tab").asString("") + ", demo " +
                            page->record().get("demo").asString(""));
        }
        return nk::Values{};
    });
    g->tabView_ = NKTabView::newTabView(Table::record(
        {{"buttonViewParams", Table::record({{"x", s.screenLeft + 6}, {"y", s.screenTop + 2}})},
         {"contentViewParams", Table::record({{"x", s.screenLeft}, {"y", s.screenTop + kBarHeight}})},
         {"buttons", tabs},
         {"buttonOffset", Table::record({{"x", 4}, {"y", 0}})},
         {"initialContentIndex", static_cast<double>(firstTab + 1)},
         {"contentCallback", Value(contentCallback)},
         {"callbacks", Table::record({{"onInsert", Value(onInsert)}})}}));
    g->insert(g->tabView_);
    // The pager works on a finished tab view, so it comes after it; its limits leave 6 points free
    // at either side of the screen.
    g->tabPager_ = TabBarPager::pageTabs(g->tabView_, s.screenLeft + 6, s.screenRight - 6);
    g->installLifecycle();
    return g;
}

void Gallery::onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) {
    // A pop-up opened from the gallery does not outlive it.
    NKPopUp::closePopUp();
    Content::onStop(stack, rest);
}

nk::Value moduleValue() {
    // Only the first argument is used; the tab rows come from the default of create().
    return NKContentStack::contentModule([](NKContentStack::ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return Gallery::create(nk::arg(args, 0));
    });
}

}  // namespace ControlsGallery
