/*
 * Rounds a value up or down to a level of an ascending list, after dividing by a scale that is
 * multiplied back into the result.
 */
#include "nkquarnlibrary/NKNormalizer.hpp"

namespace NKNormalizer {

const std::vector<double>& defaultLevels() {
    static const std::vector<double> levels = [] {
        std::vector<double> l;
        auto steps = [&l](double from, double to, double step) {
            // Bounds and steps are whole numbers, which doubles add exactly, so the upper bound is
            // included.
            for (double v = from; v <= to; v += step) l.push_back(v);
        };
        steps(1, 20, 1);
        steps(25, 50, 5);
        steps(60, 100, 10);
        steps(120, 200, 20);
        steps(300, 1000, 100);
        return l;
    }();
    return levels;
}

// With scale 100, 2100 becomes 21, rounds up to level 25 and gives 2500. Zero and negative values
// give the first level.
double normalizeCeil(double value, double scale, const std::vector<double>& levels) {
    if (levels.empty()) return 0;
    double v = value / scale;
    for (double level : levels) {
        if (v <= level) return level * scale;
    }
    return levels.back() * scale;
}

// With scale 100, 2400 becomes 24, lies between levels 20 and 25 and gives 2000.
double normalizeFloor(double value, double scale, const std::vector<double>& levels) {
    if (levels.empty()) return 0;
    double v = value / scale;
    if (v < levels.front()) return 0;
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        if (v < levels[i + 1]) return levels[i] * scale;
    }
    return levels.back() * scale;
}

}  // namespace NKNormalizer
