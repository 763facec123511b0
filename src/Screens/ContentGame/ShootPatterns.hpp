#pragma once
// The eighteen shoot patterns of the weapons: for each pattern id, the volleys
// of one shot (when each comes, which sound it plays, how many bullets at
// which angles and speed). Speeds in points per second, angles in radians
// (y grows downward), times in ms.
#include <span>
#include <string_view>
#include <vector>

namespace ContentGame {

struct ShootPattern {
    std::string_view id{};
    // Played once per volley; `soundIfBullet` picks `sound` for that bullet
    // asset and `otherSound` for any other. Empty: no sound.
    std::string_view sound{}, soundIfBullet{}, otherSound{};
    bool soundOnce = false;  // once per shot, with its first volley
    double speed = 0;
    double firstDelay = 0;     // before the first volley; 0: at once
    std::vector<double> gaps{};  // before each following volley
    bool gapsOfShootDelay = false;  // the gaps are fractions of the weapon's `shootDelay`
    // The bullets of each volley, in firing order; one list serves every volley.
    std::vector<std::vector<double>> angles{};
    double jitter = 0;  // each angle moves by a uniform draw in [-jitter, jitter)
    bool spinning = false;
    bool flame = false;  // its bullets grow and fade (the flame transition)

    std::size_t volleys() const { return gaps.size() + 1; }
    const std::vector<double>& anglesOf(std::size_t volley) const {
        return angles[angles.size() == 1 ? 0 : volley];
    }
};

std::span<const ShootPattern> shootPatterns();
// The pattern of an id; null for an id that is none of the eighteen.
const ShootPattern* findShootPattern(std::string_view id);

}  // namespace ContentGame
