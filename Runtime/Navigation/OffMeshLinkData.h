#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// An off-mesh link as an agent sees it, exchanged with scripts by value (40 bytes).
struct OffMeshLinkData
{
    int32_t valid;
    // Open: always for a connection added at run time, for a baked one while its flags are not 0.
    int32_t activated;
    // Instance ID of the owning OffMeshLink component, 0 for none.
    int32_t owner;
    // As the tile mesh reports it; 0 for a connection added at run time.
    int32_t linkType;
    Vector3f start;
    Vector3f end;
};
static_assert(sizeof(OffMeshLinkData) == 40, "shared with scripts field for field");
