#pragma once
// The device's vibration, as a stand-in ("vibrator"): each request is
// counted and traced.
#include <cstddef>

namespace nk {

class Runtime;

class Vibrator {
public:
    static constexpr const char* kName = "vibrator";
    explicit Vibrator(Runtime& runtime) : runtime_(runtime) {}
    void vibrate();
    std::size_t count() const { return count_; }

private:
    Runtime& runtime_;
    std::size_t count_ = 0;
};

}  // namespace nk
