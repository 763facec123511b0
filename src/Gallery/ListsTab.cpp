/*
 * Builds three scrolling lists whose rows are made by callbacks that the lists call with a row's
 * number or data. Each list is laid out in content coordinates and then passed to `demo`, which
 * clips it and shifts it back around the demo's origin. Taps, releases and gained focus go to
 * `report` from listeners on the rows or from the list's own callback.
 */
#include "Gallery/ListsTab.hpp"

#include "Gallery/ControlsGallery.hpp"
#include "Gallery/GalleryTab.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/Fonts.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKScrollList.hpp"
#include "nkquarnlibrary/NKTableView.hpp"

namespace ListsTab {

using GalleryTab::Report;
using nk::Table;
using nk::Value;

namespace {

constexpr double kClipWidth = 440, kClipHeight = 156;
const nk::Color kCard{0.36f, 0.56f, 0.8f, 1}, kFocusedCard{0.95f, 0.75f, 0.3f, 1};

// The demo's origin in content coordinates.
double centreX() { return GalleryTab::demoCentre().x; }
double centreY() { return GalleryTab::demoCentre().y; }

// The demo: a group clipped to `width` x kClipHeight around its origin, holding
// the list in content coordinates, so that the list measures its edges and
// borders (and the table view its window) in the same coordinates while it is
// built as once it is shown.
nk::GroupPtr demo(const nk::DisplayObjectPtr& list, double width) {
    auto group = nk::Group::create();
    // The mask is a filled white rectangle, so what lies outside it is hidden. It belongs to the
    // group, not to the scrolling list, so it stays still while the list moves, and it also clips
    // whatever a caller adds to the group later.
    group->setMask(nk::Mask::fromBitmap(
        nk::Bitmap::filled(static_cast<int>(width), static_cast<int>(kClipHeight), nk::Color{1, 1, 1, 1})));
    auto holder = nk::Group::create();
    // Takes the demo's centre off again, so that a list centred on (centreX(), centreY()) ends up
    // in the middle of the clip.
    holder->setPosition(-centreX(), -centreY());
    holder->insert(list);
    group->insert(holder);
    return group;
}

nk::DisplayObjectPtr focusList(const Report& report) {
    // Called with a card's number to make that card, so a card must be complete from its number
    // alone and keep no state that has to survive being made again.
    auto card = Value(nk::makeFunction1([report](const nk::Values& a) {
        const int n = nk::arg(a, 0).asInt(0);
        auto c = nk::Group::create();
        auto face = nk::RoundedRect::create(76, 104, 10);
        face->setFillColor(kCard);
        c->insert(face);
        c->insert(GalleryTab::boldLabel(std::to_string(n), 26, nk::Color{1, 1, 1, 1}, 0, -8));
        c->insert(GalleryTab::caption("card", 0, 30));
        // The face is a child of the card that holds this listener; a weak pointer keeps the
        // listener from extending the face's life.
        std::weak_ptr<nk::RoundedRect> weakFace = face;
        c->addEventListener("focus", [report, weakFace, n](nk::DisplayEvent& e) {
            // Phases other than "got" turn the card blue again, but only "got" adds a line, so
            // moving from one card to the next reports once.
            bool got = e.phase == "got";
            if (auto f = weakFace.lock()) f->setFillColor(got ? kFocusedCard : kCard);
            if (got) report("focus got " + std::to_string(n));
            return false;
        });
        c->addEventListener("touch", [report, n](nk::DisplayEvent& e) {
            if (e.phase == "ended") report("tap item " + std::to_string(n));
            // Just the end of a touch is reported and answered with true; the earlier phases
            // return false.
            return e.phase == "ended";
        });
        return Value(c);
    }));
    // Centred 8 points above the middle, the 104-point cards reach from -60 to 44, which leaves
    // room for the caption at 66, still inside the clip's edge at 78.
    auto group = demo(NKScrollList::newHorizontalScrollList(Table::record({{"numItems", 200},
                                                                          {"itemCallback", card},
                                                                          {"centerX", centreX()},
                                                                          {"centerY", centreY() - 8},
                                                                          {"xOffset", 12}})),
                      kClipWidth);
    group->insert(GalleryTab::caption("200 cards, made as they come near", 0, 66));
    return group;
}

nk::DisplayObjectPtr freeList(const Report& report) {
    // Rows in each of the four sections, 16 in all. It is static, so the size callback can read it
    // after this function has returned.
    static const int kSizes[] = {4, 3, 5, 4};
    auto row = Value(nk::makeFunction1([report](const nk::Values& a) {
        // The item's number comes first and the section's second, but the name puts the section in
        // front: item 3 of section 2 is "2.3".
        const int i = nk::arg(a, 0).asInt(0), s = nk::arg(a, 1).asInt(0);
        auto r = nk::Group::create();
        auto plate = nk::Rect::create(220, 26);
        plate->setFillColor(i % 2 ? nk::Color{0.2f, 0.3f, 0.42f, 1} : nk::Color{0.25f, 0.36f, 0.5f, 1});
        r->insert(plate);
        const std::string name = std::to_string(s) + "." + std::to_string(i);
        r->insert(GalleryTab::caption("item " + name, 0, 0));
        r->addEventListener("touch", [report, name](nk::DisplayEvent& e) {
            if (e.phase == "ended") report("tap item " + name);
            return e.phase == "ended";
        });
        return Value(r);
    }));
    auto header = Value(nk::makeFunction1([](const nk::Values& a) {
        auto h = nk::Group::create();
        auto plate = nk::Rect::create(220, 22);
        plate->setFillColor(nk::Color{0.55f, 0.4f, 0.2f, 1});
        h->insert(plate);
        h->insert(GalleryTab::boldLabel("Section " + std::to_string(nk::arg(a, 0).asInt(0)), 13,
                                        nk::Color{1, 0.95f, 0.8f, 1}));
        return Value(h);
    }));
    auto sizes = Value(nk::makeFunction1([](const nk::Values& a) {
        int s = nk::arg(a, 0).asInt(0);
        // Sections count from 1, hence the - 1. A number outside 1 to 4 gives an empty section and
        // never reads past the array.
        return Value(s >= 1 && s <= 4 ? kSizes[s - 1] : 0);
    }));
    // The clip's edges in content coordinates, passed as the list's borders so that it scrolls
    // against the edges that are seen. With centreY() at 160 they are 82 and 238.
    const double top = centreY() - kClipHeight / 2, bottom = centreY() + kClipHeight / 2;
    auto list = NKScrollList::newVerticalScrollList(Table::record({{"numItems", 4},
                                                                    {"itemCallback", row},
                                                                    {"sectionHeaderCallback", header},
                                                                    {"sectionSizeCallback", sizes},
                                                                    {"disableLazy", true},
                                                                    {"disableFocus", true},
                                                                    {"centerX", centreX()},
                                                                    {"centerY", centreY()},
                                                                    {"yOffset", 4},
                                                                    {"headerPreviousOffSet", 6},
                                                                    {"headerNextOffSet", 4},
                                                                    {"topBorder", top},
                                                                    {"bottomBorder", bottom}}));
    // The 16 rows alone take 16 * 26 = 416 points against a clip of 156, so the list cannot show
    // whole. It is built around `centerY` and then lined up with its minimum border.
    list->alignWithMinBorder();
    return demo(list, kClipWidth);
}

nk::DisplayObjectPtr tableView(const Report& report) {
    constexpr double kRow = 32;
    const double screenHeight = NKScreenDimensions::screen().screenHeight;
    const double top = centreY() - kClipHeight / 2;
    auto rows = Table::make();
    // The data are just the numbers 1 to 50; the content callback receives one and writes it into
    // the label.
    for (int i = 1; i <= 50; ++i) rows->append(Value(i));
    auto content = Value(nk::makeFunction1([](const nk::Values& a) {
        auto g = nk::Group::create();
        // The plate fills the row, so a touch anywhere on it reaches the row.
        auto plate = nk::Rect::create(296, kRow);
        // Anchored at its top left corner, as a row's contents run from its origin to the right
        // and down. The plate covers 2 to 298 of the 300-point clip.
        plate->setAnchor(0, 0);
        plate->setPosition(2, 0);
        plate->setFillColor(nk::Color{0.16f, 0.24f, 0.34f, 1});
        g->insert(plate);
        auto rule = nk::Rect::create(296, 2);
        rule->setAnchor(0, 0);
        // Lies on the lowest 2 points of the row, from 30 to 32, and so separates it from the next
        // one.
        rule->setPosition(2, kRow - 2);
        rule->setFillColor(nk::Color{0.3f, 0.4f, 0.52f, 1});
        g->insert(rule);
        auto label = GalleryTab::boldLabel("Row " + std::to_string(nk::arg(a, 0).asInt(0)), 14,
                                           nk::Color{1, 1, 1, 1}, 0, kRow / 2);
        // The text is centred on its x, so half its width is added to make labels of different
        // lengths start at 16. A label 50 wide goes to 41 and spans 16 to 66. The width is known
        // only once the text exists.
        label->setX(16 + label->width() / 2);
        g->insert(label);
        return Value(g);
    }));
    auto onRelease = Value(nk::makeFunction1([report](const nk::Values& a) {
        // The row is read from the event's target; if that is not a table row, no line is
        // reported.
        auto row = nk::arg(a, 0)["target"].as<NKTableView::Row>();
        if (row) report("row " + std::to_string(row->id()) + " released");
        return Value(true);
    }));
    // `top` is a coordinate, but `bottom` is the space left under the window. On a screen 320 high
    // with `top` at 82 it is 320 - 82 - 156 = 82.
    auto list = NKTableView::newList(Table::record({{"data", Value(rows)},
                                                    {"callback", content},
                                                    {"onRelease", onRelease},
                                                    {"rowSize", kRow},
                                                    {"top", top},
                                                    {"bottom", screenHeight - top - kClipHeight}}));
    // Half of the 300-point clip to the left of the centre, so the rows' left edge meets the
    // clip's. Only x is set, because `top` already gives the vertical place.
    list->setX(centreX() - 150);
    return demo(list, 300);
}

}  // namespace

nk::Value module() {
    return GalleryTab::moduleRecord({{"focus", focusList}, {"free", freeList}, {"table", tableView}});
}

}  // namespace ListsTab
