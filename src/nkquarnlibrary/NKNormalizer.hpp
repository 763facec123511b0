#pragma once
// Rounds values onto a ladder of levels, so reported values fall into a small
// set of buckets.
#include <vector>

namespace NKNormalizer {

// 1 to 20 by 1, 25 to 50 by 5, 60 to 100 by 10, 120 to 200 by 20, 300 to 1000 by 100.
const std::vector<double>& defaultLevels();

// The first level L with value / scale <= L, times scale; the top level when above it.
double normalizeCeil(double value, double scale = 1, const std::vector<double>& levels = defaultLevels());
// The level L with L <= value / scale < the next level, times scale; 0 below
// the first level; the top level at or above it.
double normalizeFloor(double value, double scale = 1, const std::vector<double>& levels = defaultLevels());

}  // namespace NKNormalizer
