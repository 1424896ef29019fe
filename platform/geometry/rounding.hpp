#pragma once
// Rounding as the layouts of the system did it. Some layouts round in single
// precision, so those helpers take and give float and must stay float.

#include <cmath>

namespace platform {

inline float roundF(float v) { return std::round(v); }   // halves away from zero
inline float floorF(float v) { return std::floor(v); }
inline float ceilF(float v) { return std::ceil(v); }
inline double roundHalfAway(double v) { return std::round(v); }

}  // namespace platform
