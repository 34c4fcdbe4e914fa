#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace Vorta
{
class Component;
} // namespace Vorta

// One level of detail as the scripts hand it over: its screen-relative height, already clamped
// to [0, 1] and below the level before it, and the instance IDs of its renderers (0 where the
// script's entry was missing or destroyed).
struct LOD
{
    float screenRelativeHeight = 0.0F;
    std::vector<int32_t> renderers;
};

// What the script bindings ask of the level-of-detail module: the LOD group component's own
// operations and its registration with the LOD group manager. The group passed is always a
// live component of class LODGroup (205). The module publishes one object through the holder
// below in its initialiser and clears it in its cleanup; while the holder is null the bindings
// report that the module is missing and change nothing.
class ILODGroupModule
{
public:
    static constexpr int kLODGroupClassID = 205;
    static constexpr int kMaximumLODs = 8;

    virtual ~ILODGroupModule() = default;

    virtual Vector3f GetLocalReferencePoint(Vorta::Component& group) = 0;
    // Stores the value and refreshes the group's registration with the manager.
    virtual void SetLocalReferencePoint(Vorta::Component& group, const Vector3f& point) = 0;
    virtual float GetSize(Vorta::Component& group) = 0;
    virtual void SetSize(Vorta::Component& group, float size) = 0;
    virtual int GetLODCount(Vorta::Component& group) = 0;
    virtual bool GetEnabled(Vorta::Component& group) = 0;
    // A change re-registers the group.
    virtual void SetEnabled(Vorta::Component& group, bool enabled) = 0;
    virtual void RecalculateBounds(Vorta::Component& group) = 0;
    // At most kMaximumLODs levels, highest detail first.
    virtual void SetLODs(Vorta::Component& group, const std::vector<LOD>& lods) = 0;
    // Warns about an index beyond the levels or a group the manager does not hold; a negative
    // index, or one of 32 or more, removes the forcing.
    virtual void ForceLOD(Vorta::Component& group, int index) = 0;
};

// Null until the level-of-detail module's initialiser runs and after its cleanup.
ILODGroupModule* GetILODGroupModule();
void SetILODGroupModule(ILODGroupModule* module);
