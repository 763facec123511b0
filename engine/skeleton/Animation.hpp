#pragma once
// Animations: key-framed timelines over bones, slots, the draw order and
// events. Applying an animation at a time mixes each keyed value into the
// skeleton with a weight `alpha` (1 replaces the value).
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nk::skeleton {

class Skeleton;
struct EventData;

// A key-framed event as fired: its declaration and the values of the key.
struct Event {
    const EventData* data = nullptr;
    int intValue = 0;
    double floatValue = 0;
    std::string stringValue;
};

// How the value runs from one key to the next.
class Curves {
public:
    enum class Kind { Linear, Stepped, Bezier };
    struct Curve {
        Kind kind = Kind::Linear;
        double cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    };
    void resize(std::size_t keys) { curves_.resize(keys); }
    void set(std::size_t key, Curve c) { curves_[key] = c; }
    // The eased fraction for `percent` (0..1) of the way from key `key` to the next.
    double apply(std::size_t key, double percent) const;

private:
    std::vector<Curve> curves_;
};

class Timeline {
public:
    virtual ~Timeline() = default;
    // `lastTime` is the time applied before (-1 at the start); events keyed in
    // (lastTime, time] are appended to `events` when it is given.
    virtual void apply(Skeleton& skeleton, double lastTime, double time, std::vector<const Event*>* events,
                       double alpha) const = 0;
    virtual double duration() const = 0;
};

// Rotation, translation or scale of one bone, keyed as (time, x[, y]).
class BoneTimeline : public Timeline {
public:
    enum class Property { Rotate, Translate, Scale };
    BoneTimeline(Property property, int bone) : property_(property), bone_(bone) {}
    void addKey(double time, double x, double y, Curves::Curve curve);
    void apply(Skeleton& skeleton, double lastTime, double time, std::vector<const Event*>* events,
               double alpha) const override;
    double duration() const override { return times_.empty() ? 0 : times_.back(); }

private:
    Property property_;
    int bone_;
    std::vector<double> times_, xs_, ys_;
    Curves curves_;
};

// The flip of one bone in x or y: each key holds until the next.
class FlipTimeline : public Timeline {
public:
    FlipTimeline(int bone, bool alongX) : bone_(bone), alongX_(alongX) {}
    void addKey(double time, bool flip);
    void apply(Skeleton& skeleton, double lastTime, double time, std::vector<const Event*>* events,
               double alpha) const override;
    double duration() const override { return times_.empty() ? 0 : times_.back(); }

private:
    int bone_;
    bool alongX_;
    std::vector<double> times_;
    std::vector<bool> flips_;
};

class ColorTimeline : public Timeline {
public:
    explicit ColorTimeline(int slot) : slot_(slot) {}
    void addKey(double time, float r, float g, float b, float a, Curves::Curve curve);
    void apply(Skeleton& skeleton, double lastTime, double time, std::vector<const Event*>* events,
               double alpha) const override;
    double duration() const override { return times_.empty() ? 0 : times_.back(); }

private:
    int slot_;
    std::vector<double> times_;
    std::vector<float> rgba_;
    Curves curves_;
};

// The attachment of one slot by name (none: the slot shows nothing).
class AttachmentTimeline : public Timeline {
public:
    explicit AttachmentTimeline(int slot) : slot_(slot) {}
    void addKey(double time, std::optional<std::string> name);
    void apply(Skeleton& skeleton, double lastTime, double time, std::vector<const Event*>* events,
               double alpha) const override;
    double duration() const override { return times_.empty() ? 0 : times_.back(); }

private:
    int slot_;
    std::vector<double> times_;
    std::vector<std::optional<std::string>> names_;
};

// Each key is a whole draw order (slot indices bottom to top); none: the setup order.
class DrawOrderTimeline : public Timeline {
public:
    void addKey(double time, std::optional<std::vector<int>> order);
    void apply(Skeleton& skeleton, double lastTime, double time, std::vector<const Event*>* events,
               double alpha) const override;
    double duration() const override { return times_.empty() ? 0 : times_.back(); }

private:
    std::vector<double> times_;
    std::vector<std::optional<std::vector<int>>> orders_;
};

class EventTimeline : public Timeline {
public:
    void addKey(double time, Event event);
    void apply(Skeleton& skeleton, double lastTime, double time, std::vector<const Event*>* events,
               double alpha) const override;
    double duration() const override { return times_.empty() ? 0 : times_.back(); }

private:
    void fire(double from, double to, std::vector<const Event*>& events) const;
    std::vector<double> times_;
    std::vector<Event> events_;
};

class Animation {
public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines);
    const std::string& name() const { return name_; }
    double duration() const { return duration_; }
    // Applies the timelines at `time`; a looping animation wraps both times
    // into its duration.
    void apply(Skeleton& skeleton, double lastTime, double time, bool loop, std::vector<const Event*>* events,
               double alpha = 1) const;

private:
    std::string name_;
    std::vector<std::unique_ptr<Timeline>> timelines_;
    double duration_ = 0;
};

}  // namespace nk::skeleton
