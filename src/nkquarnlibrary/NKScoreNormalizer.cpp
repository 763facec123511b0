/*
 * Turns raw scores and play counts into coarse buckets by handing them to NKNormalizer, scores
 * rounded up with the configured scale and counts rounded down on a ladder of their own. The scale
 * is read from the global on each call, so a changed setting takes effect at once.
 */
#include "nkquarnlibrary/NKScoreNormalizer.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNormalizer.hpp"

namespace NKScoreNormalizer {

namespace {

const std::vector<double>& playCountLevels() {
    static const std::vector<double> levels = [] {
        std::vector<double> l;
        for (int i = 1; i <= 20; ++i) l.push_back(i);
        for (int i = 25; i <= 50; i += 5) l.push_back(i);
        l.push_back(100);
        return l;
    }();
    return levels;
}

double scale() {
    nk::Value s = nk::get(nk::rt().global("configNKScore"), "scale");
    // A missing, zero, negative or non-finite scale falls back to 1.
    return s.isNumber() && std::isfinite(s.asNumber()) && s.asNumber() > 0 ? s.asNumber() : 1;
}

}  // namespace

double normalize(double score) { return NKNormalizer::normalizeCeil(score, scale()); }

nk::Value normalizePlayCount(double count) {
    double bucket = NKNormalizer::normalizeFloor(count, 1, playCountLevels());
    // From 20 up the result changes type from number to text: 19 stays 19, 23 becomes "20+" and 37
    // becomes "35+".
    if (bucket < 20) return bucket;
    return std::to_string(static_cast<long long>(bucket)) + "+";
}

nk::Value moduleValue() {
    return nk::Table::record({{"normalize", nk::makeFunction1([](const nk::Values& a) {
                                   return nk::Value(normalize(nk::arg(a, 0).asNumber(0)));
                               }, "NKScoreNormalizer.normalize")},
                              {"normalizePlayCount", nk::makeFunction1([](const nk::Values& a) {
                                   return normalizePlayCount(nk::arg(a, 0).asNumber(0));
                               }, "NKScoreNormalizer.normalizePlayCount")}});
}

}  // namespace NKScoreNormalizer
