#pragma once
// A leak tracker for development: objects are tracked weakly (tracking keeps
// nothing alive), and while started a repeating timer lists every tracked
// object that is still alive, so an object that outlived its removal shows.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKTimer.hpp"

namespace NKLeakDetector {

inline constexpr const char* kTimerId = "kLeakDetector";

using Print = std::function<void(const nk::Value&)>;

struct Config {
    double delay = 500;  // ms between reports
    Print print;         // empty: the console print of the object's text form
    // From a record with `delay` and `print` (a function value); nil: defaults.
    static Config fromRecord(const nk::Value& config);
};

class Detector : public nk::Object, public NKTimer::TimerControls {
public:
    using Config = NKLeakDetector::Config;
    using Print = NKLeakDetector::Print;

    static std::shared_ptr<Detector> create();
    std::string typeName() const override { return "NKLeakDetector"; }

    // Unless started: starts the repeating report.
    void start(const Config& config = {});
    void stop();
    bool started() const { return started_; }

    void track(const nk::Value& object);
    void untrack(const nk::Value& object);
    void untrackAll();
    // The tracked objects still alive, in tracking order.
    nk::Values alive();
    // One report; returns how many objects it listed.
    std::size_t report();

private:
    nk::TablePtr tracker_ = nk::Table::make(nk::Table::Weakness::Keys);
    bool started_ = false;
    Print print_;
};

// The module's value: {new}, and detectors as records of their operations.
nk::Value load();

}  // namespace NKLeakDetector
