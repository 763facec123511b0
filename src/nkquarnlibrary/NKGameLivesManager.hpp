#pragma once
// NKGameLivesManager: an in-memory lives counter between bounds that announces
// every change as the runtime event "lives" (phase "changed", with
// `increased`) and reaching the floor as phase "ended", also when the count
// stays there.
#include <memory>

#include "engine/core/Value.hpp"

namespace NKGameLivesManager {

inline constexpr const char* kLivesEvent = "lives";
inline constexpr const char* kLivesEventPhaseChanged = "changed";
inline constexpr const char* kLivesEventPhaseEnded = "ended";

class Counter : public nk::Object {
public:
    // Completes `params` in place: lives (1), maxLives (unbounded), minLives (0);
    // then sets the count to `lives`, which may send events at once.
    static std::shared_ptr<Counter> create(const nk::Value& params = {});
    std::string typeName() const override { return "NKGameLivesManager"; }

    void setLives(double value);
    void increaseLives(double n = 1) { setLives(lives_ + n); }
    void decreaseLives(double n = 1) { increaseLives(-n); }
    void resetLives() { setLives(initialLives_); }

    double lives() const { return lives_; }
    double initialLives() const { return initialLives_; }
    double maxLives() const { return maxLives_; }
    double minLives() const { return minLives_; }

    Counter(double lives, double maxLives, double minLives);

private:
    void send(const char* phase, const nk::Value& increased);

    double lives_, initialLives_, maxLives_, minLives_;
};

using CounterPtr = std::shared_ptr<Counter>;

// {new(params)}; loading also defines the globals kLivesEvent,
// kLivesEventPhaseChanged and kLivesEventPhaseEnded.
nk::Value moduleValue();

}  // namespace NKGameLivesManager
