/*
 * Answers rating requests from two flags, which the scenario may set at construction, and traces
 * each call with its result.
 */
#include "engine/native/RatePopup.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "engine/native/ServiceTrace.hpp"

namespace nk {

namespace {
constexpr const char* kName = "rateApp";
}  // namespace

NativeRatePopup::NativeRatePopup(Runtime& runtime) : runtime_(runtime) {
    Value section = runtime.service<ServiceScenario>().section(kName);
    if (section["available"].isBoolean()) available_ = section["available"].asBool();
    if (section["shown"].isBoolean()) shows_ = section["shown"].asBool();
}

bool NativeRatePopup::available() const {
    auto& trace = runtime_.service<ServiceTrace>();
    trace.call(kName, "available", {});
    trace.report(kName, "available", available_);
    return available_;
}

bool NativeRatePopup::show(const Value& options) {
    auto& trace = runtime_.service<ServiceTrace>();
    trace.call(kName, "show", {options});
    requests_.push_back(options);
    // Both flags must hold: a pop-up that is available but set not to show answers false. The
    // request is recorded above in either case.
    bool shown = available_ && shows_;
    trace.report(kName, shown ? "shown" : "notShown", options["androidAppPackageName"]);
    return shown;
}

}  // namespace nk
