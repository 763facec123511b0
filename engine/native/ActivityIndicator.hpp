#pragma once
// The platform's activity indicator, as a substitute drawn by the engine (a
// service): while shown, a spinner sits in the middle of the screen above the
// display list (a front layer, under the native alerts) and the screen takes
// no touches. Showing it twice shows it once; hiding it when hidden does nothing.
#include "engine/core/Runtime.hpp"
#include "engine/display/Group.hpp"

namespace nk {

class ActivityIndicator {
public:
    explicit ActivityIndicator(Runtime& runtime);
    ActivityIndicator(const ActivityIndicator&) = delete;
    ActivityIndicator& operator=(const ActivityIndicator&) = delete;

    void show();
    void hide();
    bool visible() const { return overlay_ != nullptr; }

private:
    Runtime& runtime_;
    GroupPtr overlay_;
};

}  // namespace nk
