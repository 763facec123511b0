#pragma once
// The connectivity probe: loading the module sends one GET request to the
// probe address; its answer decides, for the rest of the run, whether the
// internet is reachable (the global `internet`) and runs the callbacks that
// waited for it, the most recently queued first. Loading it also wraps the
// platform's web popup: in placeholder mode (a simulator) a plain rectangle
// stands in the popup's frame.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace NKInternet {

// The probe address: "internetProbeAddress" of the build settings, else a reliably reachable address.
inline constexpr const char* kProbeSetting = "internetProbeAddress";
inline constexpr const char* kDefaultProbeAddress = "https://www.example.com/";
std::string probeAddress();

using Callback = std::function<void()>;
// Internet known reachable: calls `yes` and answers true; known unreachable:
// calls `no` and answers false; not known yet: queues both and answers nothing.
std::optional<bool> executeIfInternet(Callback yes, Callback no);
// The probe's answer, nothing until it came.
std::optional<bool> internet();

// The module's load-time work: the probe and the web-popup wrappers, and the
// globals `executeIfInternet` and (once answered) `internet`.
nk::Value moduleValue();

}  // namespace NKInternet
