#pragma once

#include <cmath>
#include <limits>

// Keys that sorts over scene data compare. A value a script made NaN compares false with
// everything, which no sort takes as an order; it sorts as the lowest value instead (the farthest
// distance, the least important light, the deepest GUI element).
inline float SortKeyWithNaNLowest(float value)
{
    return std::isnan(value) ? -std::numeric_limits<float>::infinity() : value;
}
