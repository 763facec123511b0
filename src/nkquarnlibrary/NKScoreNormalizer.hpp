#pragma once
// NKScoreNormalizer: scores and play counts on coarse buckets, for labels that
// must take few distinct values. The scale is `configNKScore.scale` (1 without it).
#include "engine/core/Value.hpp"

namespace NKScoreNormalizer {

// The score rounded up onto the score ladder (1 to 1000), times the scale.
double normalize(double score);
// The count rounded down onto the play-count ladder (1 to 20, 25 to 50 by 5,
// 100): a number below 20, else the text "<bucket>+".
nk::Value normalizePlayCount(double count);

nk::Value moduleValue();

}  // namespace NKScoreNormalizer
