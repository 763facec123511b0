/*
 * Keeps a list of groups sorted by rank and moves them back to the end of the stage's children
 * when something else has got there. The check runs at once when a layer is shown and then from a
 * frame hook, which exists only while there are layers.
 */
#include "engine/native/FrontLayers.hpp"

#include <algorithm>

#include "engine/display/Stage.hpp"

namespace nk {

FrontLayers::FrontLayers(Runtime& runtime) : runtime_(runtime) {
    runtime.service<Stage>();  // made first, so the stage outlives the layers
}

FrontLayers::~FrontLayers() {
    if (hook_) runtime_.removeFrameHook(hook_);
}

void FrontLayers::show(const GroupPtr& layer, Rank rank) {
    // Inserts before the first higher rank: with ranks 0 and 2 held, a 1 goes between them. Among
    // equal ranks the newcomer goes last and so lies on top.
    auto at = std::find_if(layers_.begin(), layers_.end(), [rank](const Entry& e) { return e.rank > rank; });
    layers_.insert(at, {layer, rank});
    runtime_.service<Stage>().root().insert(layer);
    keepInFront();
    if (!hook_) hook_ = runtime_.addFrameHook(FramePhase::Physics, [this](const FrameInfo&) { keepInFront(); });
}

void FrontLayers::remove(const GroupPtr& layer) {
    std::erase_if(layers_, [&](const Entry& e) { return e.layer == layer; });
    layer->removeSelf();
    if (layers_.empty() && hook_) {
        runtime_.removeFrameHook(hook_);
        hook_ = 0;
    }
}

void FrontLayers::keepInFront() {
    const auto& siblings = runtime_.service<Stage>().root().children();
    // With fewer children than layers, the start of the comparison below would lie before the
    // first child.
    if (siblings.size() < layers_.size()) return;
    // Only a changed top of the stage moves anything, so an unchanged display is not redrawn.
    bool inPlace = std::equal(layers_.begin(), layers_.end(), siblings.end() - static_cast<long>(layers_.size()),
                              [](const Entry& e, const DisplayObjectPtr& o) { return e.layer == o; });
    if (inPlace) return;
    // Goes from the lowest layer up: each one passes those before it, so the last in the list ends
    // on top.
    for (const auto& e : layers_) e.layer->toFront();
}

}  // namespace nk
