#pragma once
// The engine's own transitions: numeric properties of any PropertyTarget
// (display objects, records through TableProperties, proxy records) moved
// from their values toward targets over time, advanced in the
// `FramePhase::Transitions` slot of every frame.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/InlineList.hpp"
#include "engine/core/ListenerList.hpp"
#include "engine/core/Properties.hpp"
#include "engine/core/ShortText.hpp"
#include "engine/core/Value.hpp"
#include "engine/transitions/Easing.hpp"

namespace nk {

class Runtime;
class DisplayObject;
class SlotPool;

// The properties of one transition, kept in place: building parameters and
// starting a transition allocate nothing for them.
constexpr std::size_t kMaxTransitionProperties = 8;
constexpr std::size_t kMaxPropertyName = 31;
using PropertyName = ShortText<kMaxPropertyName>;

// Easing in the (time, duration, start, change) order.
using EasingFunction = std::function<double(double t, double d, double b, double c)>;

struct TransitionParams {
    // End values, or changes with `delta`.
    InlineList<std::pair<PropertyName, double>, kMaxTransitionProperties> properties;
    double time = 500;   // duration of one iteration, in ms
    double delay = 0;    // before the start, in ms
    EasingFunction transition = easing::linear;
    int iterations = 1;  // -1 (any negative count): without end
    bool delta = false;  // the property values are changes from the start values
    std::function<void()> onStart;     // when the delay has passed
    std::function<void()> onComplete;  // after the last iteration, values at their ends
    std::function<void()> onCancel;    // when cancelled before completing
    std::function<void()> onRepeat;    // at the end of every iteration but the last

    // A property past the last place, or with a name longer than
    // `kMaxPropertyName`, is left out with a warning naming it.
    TransitionParams& set(std::string_view property, double value);
    // From a parameter record: every numeric field other than `time`, `delay`,
    // `iterations` is a property; `transition` is a function value (t, d, b, c)
    // or an easing name; `delta` a boolean; the listeners are function values,
    // called with `listenerArgument` (the transition's target as a value).
    static TransitionParams fromTable(const TablePtr& params, const Value& listenerArgument = {});
};

class TransitionHandle : public Object {
public:
    std::string typeName() const override { return "transition"; }
    bool finished() const { return completed_ || cancelled_; }
    bool completed() const { return completed_; }
    bool cancelled() const { return cancelled_; }
    bool paused() const { return paused_; }
    bool started() const { return started_; }
    int iteration() const { return iteration_; }  // iterations completed

private:
    friend class Transitions;
    struct Property {
        PropertyName name;
        double given = 0;  // the params value
        double start = 0, change = 0;
    };
    TransitionParams params_;
    InlineList<Property, kMaxTransitionProperties> properties_;
    std::shared_ptr<PropertyTarget> strongTarget_;
    std::weak_ptr<PropertyTarget> weakTarget_;
    const DisplayObject* display_ = nullptr;  // the target, when it is a display object
    bool from_ = false;
    double createdAt_ = 0;
    double pausedTotal_ = 0, pausedAt_ = 0;
    int iteration_ = 0;
    bool started_ = false, paused_ = false, completed_ = false, cancelled_ = false;
};
using TransitionHandlePtr = std::shared_ptr<TransitionHandle>;

class Transitions {
public:
    using Tween = std::function<TransitionHandlePtr(const std::shared_ptr<PropertyTarget>& target,
                                                    TransitionParams params)>;
    using Dissolve = std::function<TransitionHandlePtr(const std::shared_ptr<DisplayObject>& src,
                                                       const std::shared_ptr<DisplayObject>& dst, double duration,
                                                       double delay)>;
    using Cancel = std::function<void(TransitionHandle& handle)>;

    explicit Transitions(Runtime& runtime);
    ~Transitions();
    Transitions(const Transitions&) = delete;
    Transitions& operator=(const Transitions&) = delete;

    // Toward the values in `params`. A target that is an nk::Object (a display
    // object) is held weakly: once it has gone, or has been removed from the
    // display, its transition ends without a call. Any other target (a
    // record's adaptor) is held by the transition.
    TransitionHandlePtr to(const std::shared_ptr<PropertyTarget>& target, TransitionParams params) {
        return to_(target, std::move(params));
    }
    // From the values in `params` to the target's current values; the target
    // takes the `params` values at once.
    TransitionHandlePtr from(const std::shared_ptr<PropertyTarget>& target, TransitionParams params) {
        return from_(target, std::move(params));
    }
    // The cross-dissolve: `src`'s alpha to 0 and `dst`'s to 1 over `duration`
    // ms after `delay` ms, as one transition (either object may be missing;
    // one that has gone is left alone).
    TransitionHandlePtr dissolve(const std::shared_ptr<DisplayObject>& src, const std::shared_ptr<DisplayObject>& dst,
                                 double duration, double delay = 0) {
        return dissolve_(src, dst, duration, delay);
    }

    // Ended or cancelled transitions ignore these.
    void pause(TransitionHandle& handle);
    void resume(TransitionHandle& handle);
    void cancel(TransitionHandle& handle) { cancel_(handle); }  // calls onCancel
    void discard(TransitionHandle& handle);  // ends it without any call

    // The operations as they stand (the platform's own until replaced), so
    // the library can wrap them; every caller of to, from, dissolve and
    // cancel goes through them.
    const Tween& toOperation() const { return to_; }
    const Tween& fromOperation() const { return from_; }
    const Dissolve& dissolveOperation() const { return dissolve_; }
    const Cancel& cancelOperation() const { return cancel_; }
    void replace(Tween to, Tween from, Dissolve dissolve, Cancel cancel);

    std::size_t activeCount() const;
    void advance(double now);

private:
    TransitionHandlePtr start(const std::shared_ptr<PropertyTarget>& target, TransitionParams params, bool from);
    TransitionHandlePtr startDissolve(const std::shared_ptr<DisplayObject>& src,
                                      const std::shared_ptr<DisplayObject>& dst, double duration, double delay);
    void cancelNow(TransitionHandle& h);
    void step(TransitionHandle& h, double now);

    Tween to_, from_;
    Dissolve dissolve_;
    Cancel cancel_;

    Runtime& runtime_;
    std::uint64_t hook_;
    // The handles' blocks: a transition started when an ended one has gone takes its place.
    std::shared_ptr<SlotPool> handleSlots_;
    // Creation order; the engine keeps running ones alive. Transitions started
    // by the listeners of a frame wait for the next frame.
    ListenerList<TransitionHandlePtr> running_;
};

}  // namespace nk
