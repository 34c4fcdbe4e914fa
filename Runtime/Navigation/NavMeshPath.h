#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Navigation/NavStatus.h"

#include <cstdint>

// A polygon path and its end points, calculated by a mesh query or copied from an agent. Each
// managed path object owns one (made and freed by the bindings).
struct NavMeshPath
{
    static constexpr int kMaxPolygons = 256;
    enum Status : int32_t
    {
        kComplete = 0,
        // Ends short of the requested end, at the last polygon's point nearest to it.
        kPartial = 1,
        kInvalid = 2,
    };

    // The tile mesh's change stamp when the path was calculated.
    uint32_t stamp = 0;
    int32_t status = kInvalid;
    NavPolyRef polygons[kMaxPolygons] = {};
    int32_t count = 0;
    Vector3f source = Vector3f(0.0F, 0.0F, 0.0F);
    Vector3f target = Vector3f(0.0F, 0.0F, 0.0F);
};
