#pragma once
// Tweens the fill colour of a display object with the platform's transitions:
// a transition drives one progress value from 0 to 1 on a proxy, and every
// write of it recolours the object. Also a colour whose channels can be
// written one at a time, each write recolouring a target.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/transitions/Transitions.hpp"

namespace nk {
class DisplayObject;
}

namespace NKColorTransition {

class Transitionable;

// Red, green, blue and an optional alpha, fractions from 0 to 1.
using Color = std::vector<double>;

// Starts a transition on the progress proxy: (proxy, params, 1) -> handle.
using Starter = std::function<nk::TransitionHandlePtr(const std::shared_ptr<nk::PropertyTarget>& proxy,
                                                      nk::TransitionParams params, double argument)>;
// The module's `callback`, the platform's transition start by default;
// replacing it changes how every later colour transition starts.
Starter& callback();

// From `from` (default opaque white) to `to` (default opaque black). The
// alpha moves only when both colours have one; a three-channel `from` always
// sets three channels (the fill's alpha stays opaque, the object's alpha as
// it is). An object that takes no fill colour is left as it is.
nk::TransitionHandlePtr colorTransition(const std::shared_ptr<nk::DisplayObject>& obj,
                                        std::optional<Color> from = std::nullopt,
                                        std::optional<Color> to = std::nullopt, double time = 1000,
                                        double delay = 0, nk::EasingFunction ease = nk::easing::linear,
                                        std::function<void()> onComplete = {});

// A colour of one to four channels driving a target's fill colour.
class ColorRecord {
public:
    const Color& color() const { return color_; }
    void setColorList(Color c) { color_ = std::move(c); }
    // Channel 1 to 4; nothing past the list's end.
    std::optional<double> channel(int position) const;
    // Stores channel 1 to 4 and recolours the target with every channel held;
    // other positions are dropped.
    void setChannel(int position, double value);

private:
    friend class Transitionable;
    friend void addFeaturesTo(Transitionable&, const std::shared_ptr<nk::DisplayObject>&);
    Color color_{1, 1, 1, 1};
    std::weak_ptr<nk::DisplayObject> target_;
};

// What `addFeaturesTo` installs: the colour record and `setColor`.
class Transitionable {
public:
    ColorRecord colorTransition;
    // Three or four channels: the record's colour becomes exactly these and
    // the target takes them as its fill.
    void setColor(double r, double g, double b, std::optional<double> a = std::nullopt);
};

void addFeaturesTo(Transitionable& transitionable, const std::shared_ptr<nk::DisplayObject>& target);

// Sets the fill of `obj` from three (opaque) or four channels; false when it takes none.
bool fill(nk::DisplayObject& obj, const Color& channels);

}  // namespace NKColorTransition
