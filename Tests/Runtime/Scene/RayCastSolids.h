#pragma once

// The ray cast the shadow tests model their pictures and maps by: axis-aligned solid boxes, and
// the first of them a ray meets.
#include "Runtime/Core/Math/Vector3.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// A box or a plane of the scene, for the ray cast.
struct Solid
{
    Vector3f minimum;
    Vector3f maximum;
};

// The first hit of the ray o + t d (t >= 0) with the solids: the solid's index and t; -1 none.
inline int CastRay(const std::vector<Solid>& solids, const Vector3f& o, const Vector3f& d, float& outT)
{
    int hit = -1;
    outT = std::numeric_limits<float>::infinity();
    for (size_t s = 0; s < solids.size(); ++s)
    {
        float t0 = 0.0F, t1 = std::numeric_limits<float>::infinity();
        bool miss = false;
        for (int axis = 0; axis < 3 && !miss; ++axis)
        {
            const float lo = solids[s].minimum[axis], hi = solids[s].maximum[axis];
            if (std::fabs(d[axis]) < 1e-9F)
            {
                miss = o[axis] < lo || o[axis] > hi;
                continue;
            }
            float a = (lo - o[axis]) / d[axis], b = (hi - o[axis]) / d[axis];
            if (a > b)
                std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            miss = t0 > t1;
        }
        if (!miss && t0 < outT)
        {
            outT = t0;
            hit = static_cast<int>(s);
        }
    }
    return hit;
}
