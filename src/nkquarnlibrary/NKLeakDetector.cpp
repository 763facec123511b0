/*
 * Lists tracked objects that are still alive to the console, once per timer period or on demand.
 * load() wraps each Detector in a record of functions, start() picks the printer and sets the
 * timer, and each tick calls report(), which gathers the weak table's keys through alive() and
 * prints them between two stamped lines. Tracking works whether or not the timer runs, since both
 * use only the shared table.
 */
#include "nkquarnlibrary/NKLeakDetector.hpp"

#include <cstdio>

#include "engine/core/Runtime.hpp"

namespace NKLeakDetector {

namespace {

std::string wallClockText() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", nk::rt().wallTime());
    return buf;
}

void consolePrint(const nk::Value& v) { nk::rt().console().print(v.toString()); }

}  // namespace

// Only a number for `delay` and a function for `print` are taken; other kinds leave the defaults,
// so {delay = "2"} still reports every 500 ms.
Config Config::fromRecord(const nk::Value& config) {
    Config c;
    nk::Value delay = nk::get(config, "delay");
    if (delay.isNumber()) c.delay = delay.asNumber();
    nk::Value print = nk::get(config, "print");
    if (print.isFunction()) {
        c.print = [fn = print.asFunction()](const nk::Value& v) { fn->fn({v}); };
    }
    return c;
}

std::shared_ptr<Detector> Detector::create() { return std::make_shared<Detector>(); }

void Detector::start(const Config& config) {
    if (started_) return;
    started_ = true;
    print_ = config.print ? config.print : Print(consolePrint);
    // The timer's callback holds the detector weakly, so a running timer does not keep it alive;
    // once it is gone, a tick does nothing.
    std::weak_ptr<nk::Object> weak = weak_from_this();
    startTimer(nk::Value(kTimerId), config.delay, [weak](const NKPausableTimer::TimerEvent&) {
        if (auto self = std::static_pointer_cast<Detector>(weak.lock())) self->report();
    }, 0);
}

// The tracked objects and the printer stay, so a later start() goes on with the same table.
void Detector::stop() {
    if (!started_) return;
    started_ = false;
    stopTimer(nk::Value(kTimerId));
}

void Detector::track(const nk::Value& object) {
    // Values without an identity are ignored. Tracking an object twice sets the same key, so it is
    // listed once.
    if (object.identity()) tracker_->set(object, true);
}
void Detector::untrack(const nk::Value& object) {
    if (object.identity()) tracker_->set(object, nk::Value());
}
void Detector::untrackAll() { tracker_ = nk::Table::make(nk::Table::Weakness::Keys); }

nk::Values Detector::alive() {
    nk::Values out;
    tracker_->forEach([&](const nk::Value& key, const nk::Value&) { out.push_back(key); });
    return out;
}

std::size_t Detector::report() {
    auto& console = nk::rt().console();
    // shared_from_this() needs a detector owned by a shared_ptr, as create() gives.
    const std::string self = nk::Value(shared_from_this()).toString();
    console.print("= NKLeakDetector START = : \t" + self + "\t" + wallClockText());
    // Printing walks this separate list, so a print routine may track or untrack objects without
    // disturbing the walk.
    const nk::Values objects = alive();
    const Print& print = print_ ? print_ : Print(consolePrint);
    for (const auto& object : objects) print(object);
    console.print("Script objects tracked:\t" + std::to_string(objects.size()));
    console.print("= NKLeakDetector  END  = : \t" + self + "\t" + wallClockText());
    return objects.size();
}

nk::Value load() {
    auto value = nk::Table::make();
    value->set("new", nk::makeFunction1([](const nk::Values&) {
        auto detector = Detector::create();
        auto record = nk::Table::make();
        record->set("detector", nk::Value(detector));
        // `record` is captured by reference only for the calls below; the stored functions keep
        // just `fn`, so the record does not own itself through them.
        auto method = [&record](const char* name, std::function<void(const nk::Values&)> fn) {
            record->set(name, nk::makeFunction([fn](const nk::Values& args) { fn(args); return nk::Values{}; }, name));
        };
        // Method calls pass the record first; the argument that matters comes after it.
        auto last = [](const nk::Values& args) { return args.size() > 1 ? args[1] : nk::arg(args, 0); };
        method("start", [detector, last](const nk::Values& a) { detector->start(Detector::Config::fromRecord(last(a))); });
        method("stop", [detector](const nk::Values&) { detector->stop(); });
        method("track", [detector, last](const nk::Values& a) { detector->track(last(a)); });
        method("untrack", [detector, last](const nk::Values& a) { detector->untrack(last(a)); });
        method("untrackAll", [detector](const nk::Values&) { detector->untrackAll(); });
        return nk::Value(record);
    }, "new"));
    return value;
}

}  // namespace NKLeakDetector
