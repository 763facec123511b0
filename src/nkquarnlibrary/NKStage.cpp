/*
 * Fills and clears a display group as its content passes the screen: records wait in a buffer
 * until their trigger rectangle touches the insert frame, then become items, which are removed
 * once they lie outside both frames. `create` sets up the stage and its replaceable hooks, and the
 * default `update` runs one pass of `defaultUpdate`: queued removals, items out of frame, buffer
 * refill, waiting records. Frame tests use content coordinates, so moving the group changes their
 * results. Events go out in the middle of a pass, so listeners can alter the lists being walked.
 */
#include "nkquarnlibrary/NKStage.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKStage {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

constexpr const char* kModule = "NKStage";

// The defaults of the moment the module loaded.
struct Defaults {
    TablePtr configuration;
};

// The script function is called without arguments; the stage is not passed on. Anything but a
// function gives an empty hook, which `setConfiguration` takes as "keep the current one".
std::function<void(Stage&)> hookOf(const Value& v) {
    if (!v.isFunction()) return {};
    return [v](Stage&) { v.call(); };
}

// Throws rather than defaulting, so a record without a position stops the update instead of being
// placed at 0.
double triggerNumber(const TablePtr& params, const char* key) {
    Value v = params->get(key);
    if (!v.isNumber()) {
        throw nk::Error(nk::errorText(kModule, "update", std::string("a buffered record has no number ") + key));
    }
    return v.asNumber();
}

}  // namespace

nk::Bounds visibleArea() {
    const auto& s = NKScreenDimensions::screen();
    return {s.screenLeft, s.screenTop, s.screenRight, s.screenBottom};
}

TablePtr defaultConfiguration() {
    // Makes sure `moduleValue` has filled the defaults before they are read. The table returned is
    // the shared one, so copy it before changing it.
    NKRequire::require(kModulePath);
    return nk::rt().service<Defaults>().configuration;
}

void Stage::defaultUpdate(std::optional<double> newTick) {
    // Without an argument the tick goes up by one; a given tick is taken as it is, even if lower.
    tick = newTick ? *newTick : tick + 1;
    std::vector<Value> queued;
    // Empties the queue before any listener runs, so items queued during these removals wait for
    // the next pass.
    queued.swap(itemsToRemove);
    removeItemsFromStage(std::move(queued));
    // Listeners may empty the lists while we walk them: walk the counts taken
    // before each loop and skip positions that no longer exist.
    for (std::size_t i = items.size(); i-- > 0;) {
        if (i >= items.size()) continue;
        // A copy, because the removal erases the slot it came from.
        Value item = items[i];
        if (shouldRemoveItem(item)) removeItemFromStage(item);
    }
    // Refilling before the walk lets new records be tried in this same pass.
    updateBuffer();
    for (std::size_t i = itemParamsBuffer.size(); i-- > 0;) {
        if (i >= itemParamsBuffer.size()) continue;
        TablePtr params = itemParamsBuffer[i];
        // New records enter at the front, so this backward walk tries the oldest first. With
        // `shouldAddItemOnUpdate` off, records can still be dropped but their tick wait does not
        // start.
        if (shouldAddItemOnUpdate && shouldInsertItemWithParams(params)) {
            addItemFromBuffer(i);
        } else if (shouldRemoveItemParams(params)) {
            removeParamsFromBuffer(params);
        }
    }
}

void Stage::finish() {
    // Called first, while items and buffer are still there for the hook to look at.
    if (onFinish) onFinish(*this);
    removeAllItemsFromStage();
}

void Stage::setConfiguration(const TablePtr& configuration) {
    clearBuffer();
    if (configuration) {
        // The current value serves as the fallback, so a configuration with only some keys leaves
        // the other settings alone.
        auto number = [&](const char* key, double& out) { out = configuration->get(key).asNumber(out); };
        // An exit edge that was never given stays unset and follows the matching insert edge in
        // `getRemoveFrameAbsolute`.
        auto edge = [&](const char* key, std::optional<double>& out) {
            Value v = configuration->get(key);
            if (v.isNumber()) out = v.asNumber();
        };
        Value add = configuration->get("shouldAddItemOnUpdate");
        if (!add.isNil()) shouldAddItemOnUpdate = add.truthy();
        number("minimumBufferSize", minimumBufferSize);
        number("maximumBufferSize", maximumBufferSize);
        number("stageOffsetLeft", stageOffsetLeft);
        number("stageOffsetRight", stageOffsetRight);
        number("stageOffsetTop", stageOffsetTop);
        number("stageOffsetBottom", stageOffsetBottom);
        edge("stageExitOffsetLeft", stageExitOffsetLeft);
        edge("stageExitOffsetRight", stageExitOffsetRight);
        edge("stageExitOffsetTop", stageExitOffsetTop);
        edge("stageExitOffsetBottom", stageExitOffsetBottom);
        if (auto hook = hookOf(configuration->get("addNewItemParamsToBuffer"))) addNewItemParamsToBuffer = hook;
        if (auto hook = hookOf(configuration->get("onFinish"))) onFinish = hook;
    }
    // Comes last so that the new minimum size and the new refill hook already apply.
    updateBuffer();
}

void Stage::updateBuffer() {
    // One request per call, without a loop: with a minimum of 3 and 2 records waiting, the event
    // and the hook each run once. The default minimum of 0 never asks for more.
    if (static_cast<double>(itemParamsBuffer.size()) >= minimumBufferSize) return;
    dispatchLowBufferItemStageEvent();
    if (addNewItemParamsToBuffer) addNewItemParamsToBuffer(*this);
}

void Stage::addParamsToBuffer(const TablePtr& params) { itemParamsBuffer.insert(itemParamsBuffer.begin(), params); }

void Stage::removeParamsFromBuffer(std::size_t position) {
    // Positions count from 0; one past the end is ignored.
    if (position < itemParamsBuffer.size()) itemParamsBuffer.erase(itemParamsBuffer.begin() + static_cast<long>(position));
}

void Stage::removeParamsFromBuffer(const TablePtr& params) {
    // Finds the very same table, not one with equal contents.
    auto it = std::find(itemParamsBuffer.begin(), itemParamsBuffer.end(), params);
    if (it != itemParamsBuffer.end()) itemParamsBuffer.erase(it);
}

Value Stage::addItemToStage(const TablePtr& params) {
    Value item = addItem(*this, params);
    // Listed before the event, so listeners already find the item on the stage. If `addItem`
    // throws, the list is unchanged.
    items.insert(items.begin(), item);
    dispatchAddItemStageEvent(item);
    return item;
}

void Stage::addItemFromBuffer(std::size_t position) {
    if (position >= itemParamsBuffer.size()) return;
    TablePtr params = itemParamsBuffer[position];
    // The record stays in the buffer during this call, so it is still waiting there if creating
    // the item throws.
    addItemToStage(params);
    // The "add" listeners may have changed the buffer: take out that record itself.
    removeParamsFromBuffer(params);
}

void Stage::removeItemFromStage(const Value& item) {
    auto it = std::find(items.begin(), items.end(), item);
    // An item not on the stage is ignored, so a second entry for it in the removal queue does
    // nothing.
    if (it == items.end()) return;
    dispatchRemoveItemStageEvent(item);
    // Searched again because listeners may have changed the list, which would leave the earlier
    // iterator invalid.
    it = std::find(items.begin(), items.end(), item);
    if (it != items.end()) items.erase(it);
    removeItem(*this, item);
    dispatchDidRemoveItemStageEvent(item);
}

void Stage::removeItemsFromStage(std::vector<Value> list) {
    for (std::size_t i = list.size(); i-- > 0;) removeItemFromStage(list[i]);
}

void Stage::removeAllItemsFromStage() {
    // `items` is passed by value, so the walk runs over a copy while the removals shrink the real
    // list.
    removeItemsFromStage(items);
    items.clear();
    itemsToRemove.clear();
    itemParamsBuffer.clear();
}

NKMath::EdgeRect Stage::getItemParamsRect(const TablePtr& params) const {
    double x = triggerNumber(params, "triggerX");
    double y = triggerNumber(params, "triggerY");
    double w = params->get("triggerWidth").asNumber(0);
    double h = params->get("triggerHeight").asNumber(0);
    // The trigger position is the centre of the rectangle: x 100 with width 40 spans 80 to 120 in
    // the group, and 30 to 70 in content if the group is shifted by -50. Without a size the
    // rectangle is a single point.
    nk::Point a = group->localToContent(x - w / 2, y - h / 2);
    nk::Point b = group->localToContent(x + w / 2, y + h / 2);
    return {a.x, b.x, a.y, b.y};
}

NKMath::EdgeRect Stage::getItemRect(const Value& item) const {
    if (auto object = item.as<nk::DisplayObject>()) {
        nk::Bounds b = object->contentBounds();
        // An object without extent is tested as a point at its own origin, so it can still leave
        // the frame.
        if (b.empty()) {
            nk::Point p = object->localToContent(0, 0);
            return {p.x, p.x, p.y, p.y};
        }
        return {b.xMin, b.xMax, b.yMin, b.yMax};
    }
    // A plain table is read like a buffered record: its x and y are the centre, in the group's
    // coordinates.
    if (item.isTable()) {
        double x = item["x"].asNumber(0), y = item["y"].asNumber(0);
        double w = item["contentWidth"].asNumber(0), h = item["contentHeight"].asNumber(0);
        nk::Point a = group->localToContent(x - w / 2, y - h / 2);
        nk::Point b = group->localToContent(x + w / 2, y + h / 2);
        return {a.x, b.x, a.y, b.y};
    }
    return {};
}

NKMath::EdgeRect Stage::getInsertFrameAbsolute() const {
    return {stageOffsetLeft, stageOffsetRight, stageOffsetTop, stageOffsetBottom};
}

NKMath::EdgeRect Stage::getRemoveFrameAbsolute() const {
    // Each edge falls back by itself. An exit frame wider than the insert frame leaves a band
    // where records are not yet added and items are not yet removed.
    return {stageExitOffsetLeft.value_or(stageOffsetLeft), stageExitOffsetRight.value_or(stageOffsetRight),
            stageExitOffsetTop.value_or(stageOffsetTop), stageExitOffsetBottom.value_or(stageOffsetBottom)};
}

NKMath::EdgeRect Stage::toGroup(const NKMath::EdgeRect& content) const {
    nk::Point a = group->contentToLocal(content.left, content.top);
    nk::Point b = group->contentToLocal(content.right, content.bottom);
    return {a.x, b.x, a.y, b.y};
}

// The same frames in the group's own coordinates; the tests below use the absolute ones.
NKMath::EdgeRect Stage::getInsertFrame() const { return toGroup(getInsertFrameAbsolute()); }
NKMath::EdgeRect Stage::getRemoveFrame() const { return toGroup(getRemoveFrameAbsolute()); }

bool Stage::rectIsInFrame(const NKMath::EdgeRect& rect) const {
    return NKMath::rectIntersectsRect(rect, getInsertFrameAbsolute());
}

bool Stage::rectIsOutOfFrame(const NKMath::EdgeRect& rect) const {
    // The second test matters when the exit frame is the smaller one: nothing is removed where it
    // would still be inserted.
    return !NKMath::rectIntersectsRect(rect, getRemoveFrameAbsolute()) && !rectIsInFrame(rect);
}

bool Stage::shouldInsertItemWithParams(const TablePtr& params) {
    bool candidate = rectIsInFrame(getItemParamsRect(params));
    Value wait = params->get("triggerTick");
    if (!wait.isNumber() || !candidate) return candidate;
    // The wait starts when the record is first seen in frame, and the start is kept in the record,
    // so leaving the frame does not reset it. First seen at tick 10 with `triggerTick` 5, it is
    // added at tick 15 if it is in frame then.
    if (!params->get("startingTick").isNumber()) params->set("startingTick", tick);
    return tick - params->get("startingTick").asNumber() >= wait.asNumber();
}

bool Stage::shouldRemoveItemParams(const TablePtr& params) const {
    // A record not marked `isRemovable` stays in the buffer even when it is out of frame.
    return params->get("isRemovable").truthy() && rectIsOutOfFrame(getItemParamsRect(params));
}

bool Stage::shouldRemoveItem(const Value& item) const { return rectIsOutOfFrame(getItemRect(item)); }

// The content origin as the group sees it: an unscaled group moved to x -100 gives x 100.
nk::Point Stage::getStageOffset() const { return group->contentToLocal(0, 0); }

void Stage::dispatchStageEvent(const std::string& phase, const Value& item) {
    // `shared_from_this` needs a stage owned by a shared pointer, as `create` provides; one on the
    // stack could not send events.
    auto event = Table::record({{"name", "stage"}, {"phase", phase}, {"target", Value(shared_from_this())}});
    if (!item.isNil()) event->set("item", item);
    // Sent twice: to the group's listeners first, then to the runtime's, with the same event
    // table.
    if (group) {
        nk::DisplayEvent display;
        display.name = "stage";
        display.phase = phase;
        display.data = Value(event);
        group->dispatchEvent(display);
    }
    nk::rt().service<nk::RuntimeEvents>().dispatchEvent("stage", event);
}

StagePtr create(const TablePtr& given, StagePtr into) {
    TablePtr params = given ? given : Table::make();
    // The default is added to the caller's own table. A stage passed as `into` is filled in place
    // of a new one.
    NKTable::insertDefaultKeys(params, Table::record({{"configuration", Value(defaultConfiguration())}}));
    auto group = params->get("group").as<nk::Group>();
    if (!group) throw nk::Error(nk::errorText(kModule, "new", "missing group"));
    StagePtr stage = into ? std::move(into) : std::make_shared<Stage>();
    stage->group = group;
    stage->addItemParamsToBuffer = params->get("addItemParamsToBuffer");
    stage->update = [](Stage& s, std::optional<double> t) { s.defaultUpdate(t); };
    stage->addItem = [](Stage& s, const TablePtr& p) {
        Value make = p->get("newItem");
        if (!make.isFunction()) throw nk::Error(nk::errorText(kModule, "addItem", "newItem is not a function"));
        // `newItem` gets the record, and only its first result counts. Display objects join the
        // group; other values are merely tracked.
        Value item = nk::arg(make.call({Value(p)}), 0);
        if (auto object = item.as<nk::DisplayObject>()) s.group->insert(object);
        return item;
    };
    stage->removeItem = [](Stage&, const Value& item) {
        if (auto object = item.as<nk::DisplayObject>()) object->removeSelf();
    };
    Value configuration = params->get("configuration");
    // Last on purpose: it ends in `updateBuffer`, which may send an event and call the refill hook
    // before `create` returns, so the group and the other hooks must already be set.
    stage->setConfiguration(configuration.isTable() ? NKTable::copy(configuration.asTable()) : Table::make());
    return stage;
}

Value moduleValue() {
    NKRequire::require("nkquarnlibrary.NKMath");
    const auto& s = NKScreenDimensions::screen();
    // Worked out once, at load: a screen from 0 to 320 gives insert edges of -30 and 350. Later
    // changes of the screen do not reach these numbers.
    nk::rt().service<Defaults>().configuration = Table::record({{"shouldAddItemOnUpdate", true},
                                                                {"minimumBufferSize", 0},
                                                                {"maximumBufferSize", 20},
                                                                {"stageOffsetLeft", s.screenLeft - 30},
                                                                {"stageOffsetRight", s.screenRight + 30},
                                                                {"stageOffsetTop", s.screenTop - 30},
                                                                {"stageOffsetBottom", s.screenBottom + 30}});
    auto m = Table::make();
    m->set("new", Value(nk::makeFunction1([](const nk::Values& args) -> Value {
        Value p = nk::arg(args, 0);
        // An argument that is not a table becomes null, and `create` then stops with "missing
        // group".
        return Value(create(p.isTable() ? p.asTable() : nullptr));
    }, "new")));
    return Value(m);
}

}  // namespace NKStage
