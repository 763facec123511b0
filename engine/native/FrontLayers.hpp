#pragma once
// The layers the platform draws above the whole display list (native text
// boxes, the activity indicator, the native alerts), a service. Objects inserted into the stage
// later would cover them, so before each drawing they go back to the top of
// the stage, lower ranks below higher ones.
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Group.hpp"

namespace nk {

class FrontLayers {
public:
    enum Rank { NativeViews = 0, ActivityIndicator = 1, Alert = 2 };

    explicit FrontLayers(Runtime& runtime);
    ~FrontLayers();
    FrontLayers(const FrontLayers&) = delete;
    FrontLayers& operator=(const FrontLayers&) = delete;

    // Puts the group on the stage, above everything of a lower rank.
    void show(const GroupPtr& layer, Rank rank);
    // Removes the group from the stage for good.
    void remove(const GroupPtr& layer);

private:
    void keepInFront();

    struct Entry {
        GroupPtr layer;
        Rank rank;
    };
    Runtime& runtime_;
    std::vector<Entry> layers_;  // in drawing order
    Runtime::HookId hook_ = 0;
};

}  // namespace nk
