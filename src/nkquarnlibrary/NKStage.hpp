#pragma once
// A stage streams display items into a scrolling group. The owner buffers item
// parameter records, each with a trigger rectangle (`triggerX`, `triggerY`, the
// centre, and `triggerWidth`, `triggerHeight`, in the group's coordinates); each
// `update` tick turns the records whose rectangle touches the insert frame (a
// rectangle around the screen, content coordinates) into items, destroys items
// that left both the insert and the exit frame, drops removable records that
// left both, asks for more records when the buffer runs low, and sends each
// step as a "stage" event (to the group's listeners, then runtime-wide).
//
// Operations that an owner replaces (`update`, `addItem`, `removeItem`) are
// function members: every caller goes through them, so a replacement holds for
// all. The lists are newest first, as owners read them; positions are 0-based.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKMath.hpp"

namespace NKStage {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKStage";

// The visible area (the screen globals' left, top, right and bottom).
nk::Bounds visibleArea();

class Stage : public nk::Object {
public:
    std::string typeName() const override { return "Stage"; }

    // ---- fields ----
    nk::GroupPtr group;
    std::vector<nk::Value> items;                  // live items, newest first
    std::vector<nk::Value> itemsToRemove;          // queued for the next update
    std::vector<nk::TablePtr> itemParamsBuffer;    // waiting records, newest first
    double tick = 0;
    nk::Value addItemParamsToBuffer;               // the constructor parameter, kept as given

    // Configuration (written by setConfiguration).
    bool shouldAddItemOnUpdate = true;
    double minimumBufferSize = 0;
    double maximumBufferSize = 20;
    double stageOffsetLeft = 0, stageOffsetRight = 0, stageOffsetTop = 0, stageOffsetBottom = 0;
    std::optional<double> stageExitOffsetLeft, stageExitOffsetRight, stageExitOffsetTop, stageExitOffsetBottom;

    // Owner hooks: the refill when the buffer is low, and the first step of `finish`.
    std::function<void(Stage&)> addNewItemParamsToBuffer;
    std::function<void(Stage&)> onFinish;

    // ---- replaceable operations ----
    std::function<void(Stage&, std::optional<double> tick)> update;
    // Makes the item of a record; the default calls `newItem(params)` and puts
    // the result on top of the group.
    std::function<nk::Value(Stage&, const nk::TablePtr& params)> addItem;
    // Destroys an item; the default removes a display object from the display.
    std::function<void(Stage&, const nk::Value& item)> removeItem;

    // The stage's own update, for owners that wrap it.
    void defaultUpdate(std::optional<double> newTick);

    // ---- operations ----
    void init() { update(*this, std::nullopt); }
    void finish();
    void setConfiguration(const nk::TablePtr& configuration);
    void updateBuffer();
    void clearBuffer() { itemParamsBuffer.clear(); }
    void addParamsToBuffer(const nk::TablePtr& params);
    void removeParamsFromBuffer(std::size_t position);
    void removeParamsFromBuffer(const nk::TablePtr& params);
    nk::Value addItemToStage(const nk::TablePtr& params);
    void addItemFromBuffer(std::size_t position);
    void removeItemFromStage(const nk::Value& item);
    void removeItemsFromStage(std::vector<nk::Value> list);
    void removeAllItemsFromStage();
    void removeItemOnUpdate(const nk::Value& item) { itemsToRemove.push_back(item); }
    nk::Value firstItem() const { return items.empty() ? nk::Value() : items.back(); }
    nk::Value lastItem() const { return items.empty() ? nk::Value() : items.front(); }

    NKMath::EdgeRect getItemParamsRect(const nk::TablePtr& params) const;
    // The content rectangle an item covers: a display object's bounds, or for a
    // record with `x`, `y`, `contentWidth`, `contentHeight` (a placeholder) that
    // rectangle around its centre in group coordinates.
    NKMath::EdgeRect getItemRect(const nk::Value& item) const;
    NKMath::EdgeRect getInsertFrameAbsolute() const;
    NKMath::EdgeRect getRemoveFrameAbsolute() const;
    NKMath::EdgeRect getInsertFrame() const;
    NKMath::EdgeRect getRemoveFrame() const;
    bool rectIsInFrame(const NKMath::EdgeRect& rect) const;
    bool rectIsOutOfFrame(const NKMath::EdgeRect& rect) const;
    bool shouldInsertItemWithParams(const nk::TablePtr& params);
    bool shouldRemoveItemParams(const nk::TablePtr& params) const;
    bool shouldRemoveItem(const nk::Value& item) const;
    // The content origin in group coordinates: how far the group has scrolled.
    nk::Point getStageOffset() const;

    // ---- events ----
    void dispatchStageEvent(const std::string& phase, const nk::Value& item = {});
    void dispatchLowBufferItemStageEvent() { dispatchStageEvent("lowBuffer"); }
    void dispatchAddItemStageEvent(const nk::Value& item) { dispatchStageEvent("add", item); }
    void dispatchRemoveItemStageEvent(const nk::Value& item) { dispatchStageEvent("remove", item); }
    void dispatchDidRemoveItemStageEvent(const nk::Value& item) { dispatchStageEvent("didRemove", item); }

private:
    NKMath::EdgeRect toGroup(const NKMath::EdgeRect& content) const;
};
using StagePtr = std::shared_ptr<Stage>;

// Builds a stage from {group (required), configuration, addItemParamsToBuffer},
// completing the record and its configuration in place with the defaults of the
// moment the module loaded. Stops with a message without a group. `into`, when
// given, is the (derived) record to set up instead of a new one.
StagePtr create(const nk::TablePtr& params, StagePtr into = nullptr);

// The default configuration record (computed when the module loads).
nk::TablePtr defaultConfiguration();

// The module record {new}; loading it loads NKMath and fixes the defaults.
nk::Value moduleValue();

}  // namespace NKStage
