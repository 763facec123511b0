#pragma once
// The native +1 plugin "NKNGooglePlus", as a stand-in: `init(bundle)`,
// `createPlusOneButton(x, y, size, annotation)` with the button's top-left
// corner in native units, `removePlusOneButton()`. The button is a native
// view (FrontLayers::NativeViews) of the size the codes give, a white
// rounded plate with "+1"; at most one is shown, a new one replaces it. Calls
// are traced as "NKNGooglePlus".
#include <optional>

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"
#include "engine/display/Group.hpp"

namespace nk {

class Runtime;

class PlusOnePlugin {
public:
    static constexpr const char* kName = "NKNGooglePlus";
    // The button's size in points at 160 dots per inch for a size code
    // (0 small, 1 medium, 2 tall, 3 standard) and an annotation code (0 none,
    // 1 bubble, 2 inline); unknown codes count as standard and none.
    struct Size {
        double width, height;
    };
    static Size buttonSize(int size, int annotation);

    explicit PlusOnePlugin(Runtime& runtime) : runtime_(runtime) {}
    ~PlusOnePlugin();
    PlusOnePlugin(const PlusOnePlugin&) = delete;
    PlusOnePlugin& operator=(const PlusOnePlugin&) = delete;

    // The shown button's bounds in content points, or nothing.
    std::optional<Bounds> shownBounds() const { return bounds_; }
    Value moduleValue();

private:
    void create(double x, double y, int size, int annotation);
    void remove();

    Runtime& runtime_;
    GroupPtr view_;
    std::optional<Bounds> bounds_;
};

}  // namespace nk
