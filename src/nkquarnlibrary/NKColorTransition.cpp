/*
 * Fades a display object's fill from one colour to another by letting the platform animate a
 * single number. colorTransition reduces the two colours to a start and a difference per channel,
 * hands them to a Progress proxy and starts a transition that takes the proxy to 1. Each value the
 * transition writes becomes start + value * difference and goes to fill. ColorRecord and
 * Transitionable reach the same fill directly; they hold their target weakly, so once it is gone
 * their writes change only the stored colour.
 */
#include "nkquarnlibrary/NKColorTransition.hpp"

#include <string_view>

#include "engine/core/Runtime.hpp"
#include "engine/display/DisplayObject.hpp"

namespace NKColorTransition {
namespace {

struct State {
    Starter start = [](const std::shared_ptr<nk::PropertyTarget>& proxy, nk::TransitionParams params, double) {
        return nk::rt().service<nk::Transitions>().to(proxy, std::move(params));
    };
};

// A channel the list does not hold counts as 0, so colours of unequal length can be subtracted and
// blended.
double at(const Color& c, std::size_t i) { return i < c.size() ? c[i] : 0; }

// Reads of any property give the progress; writes of any but `step` recolour.
class Progress : public nk::PropertyTarget {
public:
    Progress(std::weak_ptr<nk::DisplayObject> obj, Color from, Color difference, bool withAlpha)
        : obj_(std::move(obj)), from_(std::move(from)), difference_(std::move(difference)), withAlpha_(withAlpha) {}

    bool getNumber(std::string_view, double& out) const override {
        out = step_;
        return true;
    }
    bool setNumber(std::string_view name, double v) override {
        if (name != "step") {
            if (auto obj = obj_.lock()) {
                Color now(withAlpha_ ? 4 : 3);
                // From red 1 to red 0 the difference is -1, so a write of 0.25 gives 1 + 0.25 * -1
                // = 0.75.
                for (std::size_t i = 0; i < now.size(); ++i) now[i] = at(from_, i) + v * at(difference_, i);
                fill(*obj, now);
            }
        }
        step_ = v;
        return true;
    }

private:
    std::weak_ptr<nk::DisplayObject> obj_;
    Color from_, difference_;
    bool withAlpha_;
    double step_ = 0;
};

}  // namespace

Starter& callback() { return nk::rt().service<State>().start; }

bool fill(nk::DisplayObject& obj, const Color& c) {
    nk::Color color{static_cast<float>(at(c, 0)), static_cast<float>(at(c, 1)), static_cast<float>(at(c, 2)),
                    c.size() >= 4 ? static_cast<float>(c[3]) : 1.0f};
    return obj.setFillColor(color);
}

nk::TransitionHandlePtr colorTransition(const std::shared_ptr<nk::DisplayObject>& obj, std::optional<Color> from,
                                        std::optional<Color> to, double time, double delay, nk::EasingFunction ease,
                                        std::function<void()> onComplete) {
    Color a = from.value_or(Color{1, 1, 1, 1});
    Color b = to.value_or(Color{0, 0, 0, 1});
    bool bothAlpha = a.size() >= 4 && b.size() >= 4;
    // With a `from` alpha of 0.5 and a three-channel `to`, the alpha difference is 0 and the fill
    // keeps 0.5 throughout.
    Color difference{at(b, 0) - at(a, 0), at(b, 1) - at(a, 1), at(b, 2) - at(a, 2), bothAlpha ? b[3] - a[3] : 0};
    // Read here because `a` is moved into the proxy on the next line.
    bool withAlpha = a.size() >= 4;
    auto proxy = std::make_shared<Progress>(obj, std::move(a), std::move(difference), withAlpha);
    nk::TransitionParams params;
    params.time = time;
    params.delay = delay;
    params.transition = std::move(ease);
    params.onComplete = std::move(onComplete);
    // What counts about this name is that it is not `step`: writes under it recolour the object.
    params.set("colorScale", 1);
    Starter start = callback();  // a copy: the starter may replace itself
    return start(proxy, std::move(params), 1);
}

std::optional<double> ColorRecord::channel(int position) const {
    if (position < 1 || position > static_cast<int>(color_.size())) return std::nullopt;
    return color_[position - 1];
}

void ColorRecord::setChannel(int position, double value) {
    if (position < 1 || position > 4) return;
    // Channels skipped over become 1: setting channel 4 of a two-channel colour also gives it a
    // channel 3 of 1.
    if (static_cast<int>(color_.size()) < position) color_.resize(position, 1);
    color_[position - 1] = value;
    if (auto target = target_.lock()) fill(*target, color_);
}

void Transitionable::setColor(double r, double g, double b, std::optional<double> a) {
    Color c{r, g, b};
    if (a) c.push_back(*a);
    colorTransition.setColorList(c);
    if (auto target = colorTransition.target_.lock()) fill(*target, c);
}

// Replaces the whole record, so a colour set earlier returns to opaque white; the target's fill
// changes only with the next write.
void addFeaturesTo(Transitionable& transitionable, const std::shared_ptr<nk::DisplayObject>& target) {
    transitionable.colorTransition = ColorRecord{};
    transitionable.colorTransition.target_ = target;
}

}  // namespace NKColorTransition
