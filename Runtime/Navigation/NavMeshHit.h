#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <limits>

// The answer of a point query on the navigation mesh, laid out as the managed value type of the
// same name (36 bytes).
struct NavMeshHit
{
    Vector3f position;
    // The wall found or hit; zero when there is none.
    Vector3f normal;
    // From the query's source point to the position.
    float distance;
    // The flags of the polygon concerned (1 << its layer).
    int32_t mask;
    int32_t hit;

    // Nothing found: position and distance +infinity, the rest zero.
    void Reset()
    {
        const float inf = std::numeric_limits<float>::infinity();
        position = Vector3f(inf, inf, inf);
        normal = Vector3f(0.0F, 0.0F, 0.0F);
        distance = inf;
        mask = 0;
        hit = 0;
    }
};
static_assert(sizeof(NavMeshHit) == 36, "shared with scripts field for field");
