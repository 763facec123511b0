/*
 * Lays an ordered list of builders out in lines and keeps pages only for lines that meet the
 * viewport. Each insertion or removal recomputes the whole layout, and the load and unload passes
 * then compare its lines with the content's current position. Entries refer to their pages weakly:
 * the content group holds a page once it is inserted, and the model only observes it. Positions in
 * the list count from 1 at the interface, while Entry::line counts from 0.
 */
#include "nkquarnlibrary/NKWidget/ScrollPages/Models/LineMosaic.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"

namespace LineMosaic {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

constexpr const char* kModule = "LineMosaic";

double required(const TablePtr& config, const char* key) {
    Value v = config->get(key);
    if (!v.isNumber()) nk::stop(kModule, "new", std::string("config.") + key + " must be a number");
    return v.asNumber();
}

std::string axisKey(const TablePtr& config, const char* key) {
    Value v = config->get(key);
    if (v.isNil()) nk::stop(kModule, "new", std::string("config.") + key + " is missing");
    std::string axis = v.asString("");
    if (axis != "x" && axis != "y") nk::stop(kModule, "new", std::string("config.") + key + " must be \"x\" or \"y\"");
    return axis;
}

}  // namespace

// Validates both axes before anything is built, then the sizes. The container is held weakly, so
// the model does not keep it alive; without one, the load pass builds nothing.
ModelPtr newModel(const Value& scrollPages, const TablePtr& config) {
    if (!config) nk::stop(kModule, "new", "config is missing");
    std::string scrollable = axisKey(config, "scrollableCoord"), limited = axisKey(config, "limitedCoord");
    if (scrollable == limited) nk::stop(kModule, "new", "config.limitedCoord must be the other axis of scrollableCoord");
    auto m = std::make_shared<Model>();
    m->container_ = scrollPages.as<ScrollPages::Container>();
    m->config_ = config;
    m->alongX_ = scrollable == "x";
    m->maxLimited_ = required(config, "maxLimitedSize");
    m->maxScrollable_ = required(config, "maxScrollableSize");
    m->minScrollable_ = config->get("minScrollableSize").asNumber(0);
    m->comparator_ = config->get("comparator");
    return m;
}

// Position 0 and positions past the end give null instead of stopping.
TablePtr Model::builderAt(std::size_t index) const {
    return index >= 1 && index <= entries_.size() ? entries_[index - 1].builder : nullptr;
}

// Matches the same table, not equal contents, by a linear search. The returned pointer is good
// only until entries_ changes.
const Model::Entry* Model::entryOf(const TablePtr& builder) const {
    for (const auto& e : entries_) {
        if (e.builder == builder) return &e;
    }
    return nullptr;
}

// Null for an unknown builder, for one whose page has not been built and for one whose page has
// since been freed.
nk::DisplayObjectPtr Model::pageOf(const TablePtr& builder) const {
    const Entry* e = entryOf(builder);
    return e ? e->page.lock() : nullptr;
}

std::size_t Model::pageCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.page.expired(); }));
}

// Binary search, so the list must be ordered the way the comparator orders it. When nothing
// matches, the first value is the insertion position, from 1 to size + 1. Without a comparator the
// answer is always size + 1 and false: with three entries low goes 1, 3, 4. Builders can then be
// removed only by index, not found by lookup.
std::pair<std::size_t, bool> Model::indexOfBuilder(const TablePtr& builder) const {
    std::size_t low = 1, high = entries_.size();
    while (low <= high) {
        std::size_t middle = (low + high) / 2;
        Value answer = comparator_.isFunction()
                           ? comparator_.call1({Value(entries_[middle - 1].builder), Value(builder)})
                           : Value("lt");
        if (answer == Value("eq")) return {middle, true};
        if (answer == Value("lt")) {
            low = middle + 1;
        } else {
            // The middle is at least 1, so this reaches 0 at the lowest and does not wrap; low
            // stays at 1 or more and the loop ends.
            high = middle - 1;
        }
    }
    return {low, false};
}

void Model::insertBuilder(const TablePtr& builder) {
    if (!builder) nk::stop(kModule, "insertBuilder", "builder is missing");
    Value size = builder->get("scrollSize");
    if (!size["x"].isNumber() || !size["y"].isNumber()) {
        nk::stop(kModule, "insertBuilder", "builder.scrollSize must be a record with numbers x and y");
    }
    if (!builder->get("build").isFunction()) nk::stop(kModule, "insertBuilder", "builder.build must be a function");
    auto [index, found] = indexOfBuilder(builder);
    (void)found;
    // A builder that compares equal to a listed one is still inserted, just in front of the match.
    // The line number 0 is provisional until the recalculation below sets it.
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(index - 1), Entry{builder, {}, 0});
    recalculateLinesAndSize();
}

void Model::removeBuilder(std::size_t index) {
    if (index < 1 || index > entries_.size()) return;
    // The page goes first, since the entry is the model's only link to it; erasing the entry
    // before would leave the page on display.
    destroyPage(entries_[index - 1]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index - 1));
    recalculateLinesAndSize();
}

// Fills lines greedily in list order. With a limit of 300, pages of 100 by 50, 150 by 80 and 100
// by 60 (limited by scrolling extent) give a first line of width 250, depth 80 and centre 40. The
// third page would reach 350, so it opens a line at start 80 with centre 110. The totals become
// 250 limited and 140 scrollable.
void Model::recalculateLinesAndSize() {
    lines_.clear();
    totalLimited_ = 0;
    totalScrollable_ = 0;
    if (entries_.empty()) return;
    lines_.push_back(Line{});
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const TablePtr& builder = entries_[i].builder;
        const double w = ScrollPages::extent(builder, !alongX_), h = ScrollPages::extent(builder, alongX_);
        Line& current = lines_.back();
        // A page that fills the line exactly stays on it: 200 + 100 is not above 300.
        if (current.width + w > maxLimited_) {
            totalLimited_ = std::max(totalLimited_, current.width);
            const double start = current.start + current.scrollSize;
            lines_.push_back(Line{start, w, h, start + h / 2, {}});
        } else {
            current.width += w;
            // One deeper page moves the centre of the whole line, so the scrolling coordinate is
            // kept on the line and not on each builder.
            current.scrollSize = std::max(current.scrollSize, h);
            current.scrollCoord = current.start + current.scrollSize / 2;
        }
        // Taken anew because push_back may have moved the lines and left `current` dangling.
        Line& line = lines_.back();
        line.builders.push_back(i + 1);
        entries_[i].line = lines_.size() - 1;
        builder->set("mosaicPageIndex", Value(i + 1));
        builder->set("mosaicLineIndex", Value(lines_.size()));
        // The width already includes this page, so half its extent back is its centre: 250 - 75 =
        // 175 for the second page above.
        builder->set("limitedCoord", Value(line.width - w / 2));
    }
    // The loop records a line's width only when the next line opens, so the last one is counted
    // here.
    totalLimited_ = std::max(totalLimited_, lines_.back().width);
    totalScrollable_ = lines_.back().start + lines_.back().scrollSize;
}

double Model::contentPosition() const {
    auto container = container_.lock();
    return container ? ScrollPages::coordinate(*container->content(), alongX_) : 0;
}

// Overlap test by centres: the line meets the window when the distance between the centres is at
// most half the sum of their lengths. With a window of 400, a minimum of 0 and a depth of 80 the
// limit is 240, so a line centred at 430 (distance 230) meets it and one at 450 (250) does not. A
// minimum of -100 raises the limit to 290 and takes in both.
bool Model::meetsWindow(const Line& line, double position) const {
    const double c = line.scrollCoord + position;
    return std::abs(c - maxScrollable_ / 2) <= (line.scrollSize + maxScrollable_ - minScrollable_) / 2;
}

std::vector<TablePtr> Model::loadVisiblePages() {
    std::vector<TablePtr> built;
    auto container = container_.lock();
    if (!container) return built;
    const double position = contentPosition();
    // Runs by index and copies the builder, because build() may insert or remove entries and
    // invalidate iterators and references into the list.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].page.expired() || !meetsWindow(lines_[entries_[i].line], position)) continue;
        TablePtr builder = entries_[i].builder;
        auto page = builder->get("build").call1({Value(builder)}).as<nk::DisplayObject>();
        if (!page) {
            nk::stop(kModule, "loadVisiblePages", "build of builder " + std::to_string(i + 1) + " answers no display object");
        }
        // The build may have changed the list; find the builder again.
        auto at = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.builder == builder; });
        // The builder was removed during its own build, so its page is not inserted.
        if (at == entries_.end()) continue;
        at->page = page;
        container->content()->insert(page);
        // Read after the build, through the entry just found, so that a layout changed by the
        // build gives the current line.
        const Line& line = lines_[at->line];
        const double limited = builder->get("limitedCoord").asNumber(0);
        ScrollPages::setCoordinate(*page, !alongX_, limited);
        ScrollPages::setCoordinate(*page, alongX_, line.scrollCoord);
        // A page with a game object of its own joins the container's game object; destroyPage()
        // undoes this.
        if (auto child = NKGameObject::of(Value(page))) container->gameObject().gameObject_insert(child);
        built.push_back(builder);
    }
    return built;
}

void Model::unloadInvisiblePages() {
    const double position = contentPosition();
    for (auto& e : entries_) {
        // Only the page goes; the entry and its place in the layout stay, so a later load pass can
        // build it again.
        if (!e.page.expired() && !meetsWindow(lines_[e.line], position)) destroyPage(e);
    }
}

void Model::destroyPage(Entry& entry) {
    auto page = entry.page.lock();
    // The link is cleared before the page is taken down, so anything run by the stop below already
    // finds the builder without a page.
    entry.page.reset();
    if (!page) return;
    if (auto child = NKGameObject::of(Value(page))) {
        if (child->gameObject_parent) child->gameObject_removeSelf();
        child->gameObject_stop();
    }
    page->removeSelf();
}

ScrollPages::TargetPosition Model::getTargetPositionForBuilder(const TablePtr& builder) const {
    const Entry* e = entryOf(builder);
    // A builder that is not listed gets the default target instead of stopping.
    if (!e) return {};
    return {builder->get("limitedCoord").asNumber(0), lines_[e->line].scrollCoord};
}

// Offers the model's operations to scripts as functions that take the model as first argument and
// stop when it is anything else.
Value moduleValue() {
    auto model = [](const nk::Values& a) {
        auto m = nk::arg(a, 0).as<Model>();
        if (!m) nk::stop(kModule, "operation", "the first argument must be a line-mosaic model");
        return m;
    };
    auto builders = [](const std::vector<TablePtr>& list) {
        auto t = Table::make();
        for (const auto& b : list) t->append(Value(b));
        return Value(t);
    };
    auto record = Table::record({
        {"new", Value(nk::makeFunction1([](const nk::Values& a) {
             return Value(newModel(nk::arg(a, 0), nk::arg(a, 1).asTable()));
         }))},
        {"indexOfBuilder", Value(nk::makeFunction([model](const nk::Values& a) {
             auto [index, found] = model(a)->indexOfBuilder(nk::arg(a, 1).asTable());
             return nk::Values{Value(index), Value(found)};
         }))},
        {"insertBuilder", Value(nk::makeFunction([model](const nk::Values& a) {
             model(a)->insertBuilder(nk::arg(a, 1).asTable());
             return nk::Values{};
         }))},
        {"removeBuilder", Value(nk::makeFunction([model](const nk::Values& a) {
             const int index = nk::arg(a, 1).asInt(0);
             // Checked before the cast, which would turn a negative number into a huge position. A
             // missing index reads as 0 and removes nothing.
             if (index > 0) model(a)->removeBuilder(static_cast<std::size_t>(index));
             return nk::Values{};
         }))},
        {"recalculateLinesAndSize", Value(nk::makeFunction([model](const nk::Values& a) {
             model(a)->recalculateLinesAndSize();
             return nk::Values{};
         }))},
        {"loadVisiblePages", Value(nk::makeFunction1([model, builders](const nk::Values& a) {
             return builders(model(a)->loadVisiblePages());
         }))},
        {"unloadInvisiblePages", Value(nk::makeFunction([model](const nk::Values& a) {
             model(a)->unloadInvisiblePages();
             return nk::Values{};
         }))},
        {"getTargetPositionForBuilder", Value(nk::makeFunction1([model](const nk::Values& a) {
             auto t = model(a)->getTargetPositionForBuilder(nk::arg(a, 1).asTable());
             return Value(Table::record({{"limitedCoord", t.limitedCoord}, {"scrollCoord", t.scrollCoord}}));
         }))},
    });
    return Value(record);
}

}  // namespace LineMosaic
