#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Scene/FrustumGeometry.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <algorithm>
#include <cstdint>

// VortaEngine.GeometryUtility: frustum planes of a matrix and boxes against planes.

namespace
{
using InternalCalls::Add;

// An array too short for the six planes is refused rather than written past.
void GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes(MonoArray* planes, const Matrix4x4f* worldToClip)
{
    if (planes == nullptr || mono_array_length(planes) < 6)
    {
        RaiseArgumentException("The planes array must hold at least 6 planes");
        return;
    }
    Plane extracted[6];
    ExtractFrustumPlanes(*worldToClip, extracted);
    Plane* out = reinterpret_cast<Plane*>(mono_array_addr_with_size(planes, sizeof(Plane), 0));
    std::copy(extracted, extracted + 6, out);
}

// At most the first 32 planes count; no planes (or none at all) keep the box.
MonoBoolean GeometryUtility_INTERNAL_CALL_TestPlanesAABB(MonoArray* planes, const AABB* bounds)
{
    const int count = planes != nullptr ? static_cast<int>(mono_array_length(planes)) : 0;
    if (count == 0)
        return 1;
    const int tested = std::min(count, 32);
    const uint32_t mask = tested == 32 ? 0xFFFFFFFFU : (1U << tested) - 1U;
    const Plane* first = reinterpret_cast<const Plane*>(mono_array_addr_with_size(planes, sizeof(Plane), 0));
    return IntersectAABBPlanesMasked(*bounds, first, mask) ? 1 : 0;
}
} // namespace

void RegisterGeometryUtilityBindings()
{
    Add("VortaEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes",
        reinterpret_cast<const void*>(&GeometryUtility_INTERNAL_CALL_Internal_ExtractPlanes));
    Add("VortaEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB",
        reinterpret_cast<const void*>(&GeometryUtility_INTERNAL_CALL_TestPlanesAABB));
}
