/*
 * Counts each request before tracing it, so the traced number starts at 1.
 */
#include "engine/native/Vibrator.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/ServiceTrace.hpp"

namespace nk {

void Vibrator::vibrate() {
    ++count_;
    runtime_.service<ServiceTrace>().call(kName, "vibrate", {static_cast<double>(count_)});
}

}  // namespace nk
