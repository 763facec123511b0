#include "engine/native/RatePopup.hpp"

#include "engine/core/Runtime.hpp"

namespace nk {

bool NativeRatePopup::show(const Value& options) {
    requests_.push_back(options);
    (void)runtime_;
    return available_ && shows_;
}

}  // namespace nk
