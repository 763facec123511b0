#pragma once
// The shared set-up of the tests of the optional controls: a runtime prepared
// as start-up leaves it before the first screen (every module registered, the
// registry installed, `widget` redirected, the library path set), frames of
// 1000/60 ms on the virtual clock, touch paths that run frames between their
// moves (a touch's time is the run's clock), and an event recorder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "tests/src/nkquarnlibrary/StyleFixture.hpp"

namespace testsupport {

// Names of calls in the order they happened.
class EventRecorder {
public:
    void add(std::string entry) { entries_.push_back(std::move(entry)); }
    // A function value that records `name` and answers `answer`.
    nk::Value call(const std::string& name, nk::Value answer = {}) {
        return nk::Value(nk::makeFunction([this, name, answer](const nk::Values&) {
            add(name);
            return answer.isNil() ? nk::Values{} : nk::Values{answer};
        }));
    }
    // A function value that records `name` followed by what `describe` makes of the arguments.
    nk::Value call(const std::string& name, std::function<std::string(const nk::Values&)> describe) {
        return nk::Value(nk::makeFunction([this, name, describe](const nk::Values& a) {
            add(name + describe(a));
            return nk::Values{};
        }));
    }
    const std::vector<std::string>& entries() const { return entries_; }
    // The entries so far, forgotten.
    std::vector<std::string> take() { return std::exchange(entries_, {}); }

private:
    std::vector<std::string> entries_;
};

class ControlsHarness : public ::testing::Test {
protected:
    static constexpr double kFrameMs = 1000.0 / 60.0;

    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    EventRecorder recorder;

    void SetUp() override { prepareStyleRuntime(runtime); }

    nk::Stage& stage() { return runtime.service<nk::Stage>(); }
    nk::TouchInput& touches() { return runtime.service<nk::TouchInput>(); }
    template <class T>
    std::shared_ptr<T> onStage(std::shared_ptr<T> object) {
        stage().root().insert(object);
        return object;
    }

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) runtime.frame(kFrameMs);
    }
    // Frames of 1000/60 ms until `ms` have passed (the last one shorter).
    void runFor(double ms) { runtime.runFor(ms, kFrameMs); }

    // One touch along `points`: it begins at the first, moves through the
    // others and ends at the last, with `msBetween` of frames before each step.
    void touchPath(const std::vector<std::pair<double, double>>& points, double msBetween = kFrameMs,
                   nk::TouchId id = 0) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            auto phase = i == 0 ? nk::TouchPhase::Began : nk::TouchPhase::Moved;
            touches().touch(phase, points[i].first, points[i].second, id);
            runFor(msBetween);
        }
        touches().touch(nk::TouchPhase::Ended, points.back().first, points.back().second, id);
        frames();
    }
    // A touch that begins and ends at one point, a frame apart (also a tap).
    void tapAt(double x, double y) { touchPath({{x, y}}); }

    // The message a call stops with ("" when it does not stop).
    static std::string failure(const std::function<void()>& f) {
        try {
            f();
        } catch (const nk::Error& e) {
            return e.what();
        }
        return "";
    }
    // An image builder making w x h rectangles.
    static nk::Value rects(double w, double h) {
        return nk::Value(nk::makeFunction1([w, h](const nk::Values&) { return nk::Value(nk::Rect::create(w, h)); }));
    }
    // A push-button record over a plain rectangle style.
    static nk::TablePtr shapeLook(const std::string& label, double w = 80, double h = 30) {
        return nk::Table::record(
            {{"style", nk::Table::record({{"shape", "rect"}, {"width", w}, {"height", h}})}, {"label", label}});
    }
};

}  // namespace testsupport
