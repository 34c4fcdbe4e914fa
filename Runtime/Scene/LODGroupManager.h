#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class LODGroup;
struct CullingParameters;
struct CullResults;

// What the manager keeps of one enabled group, for the per-camera selection.
struct LODGroupEntry
{
    static constexpr int kMaximumLODs = 8;

    Vector3f worldReferencePoint;
    // The largest switch distance squared: beyond it (perspective) nothing is drawn.
    float maxDistanceSqr = 0.0F;
    // Level i is drawn while the view-scaled distance is below distances[i] (the group's world
    // size over the level's screen-relative height).
    float distances[kMaximumLODs] = {};
    int lodCount = 0;
    // The band below a switch distance in which a level cross-fades into the next one; 0 none.
    float fadeDistance = 0.0F;
    LODGroup* group = nullptr;
    // Bit n forces level n; 0 forces none.
    uint32_t forcedLODMask = 0;
};

// The selection of one entry: the levels to draw (bit i: level i) and the fade of the first.
struct LODSelection
{
    uint8_t mask = 0;
    float fade = 0.0F;
};

// The selection rule for one entry, perspective: `factor` is the projection factor (2 tan(fov/2)
// over the LOD bias), `position` the camera's LOD position; `firstLOD` the first level allowed.
LODSelection SelectLODPerspective(const LODGroupEntry& entry, const Vector3f& position, float factor, int firstLOD);
// Orthographic: `factor` is twice the orthographic size over the bias; no distance limit.
LODSelection SelectLODOrthographic(const LODGroupEntry& entry, float factor, int firstLOD);

// The entries of the enabled LOD groups and the quality level's bias and first level. Entry 0 is
// a dummy that never selects anything: renderers of disabled groups point at it. Created when the
// LOD group class initialises, destroyed with its cleanup. Main thread only.
class LODGroupManager
{
public:
    LODGroupManager();

    // Appends an entry for the group and gives the group its index.
    void AddEntry(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // The last entry moves into the group's slot (its group is told the new index); the group's
    // index becomes -1.
    void RemoveEntry(LODGroup& group);
    // Recomputes the entry's distances from the group's levels; the forced mask stays.
    void UpdateEntry(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void UpdateReferencePoint(int index, const Vector3f& worldReferencePoint);
    // 1 << level, or 0 (no forcing) for a negative level or one of 32 or more. The group must own
    // an entry.
    void ForceLOD(const LODGroup& group, int level);

    // One mask and one fade per entry (the arrays hold GetEntryCount() values).
    void ComputeLODMasks(const CullingParameters& parameters, uint8_t* masks, float* fades) const;

    size_t GetEntryCount() const { return m_Entries.size(); }
    const LODGroupEntry& GetEntry(size_t index) const { return m_Entries[index]; }

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }

private:
    dynamic_array<LODGroupEntry> m_Entries;
    float m_LODBias = 1.0F;
    int m_MaximumLODLevel = 0;
};

// Null before the LOD group class initialises and after its cleanup.
LODGroupManager* GetLODGroupManagerPtr();
void CreateLODGroupManager();
void DestroyLODGroupManager();

// Sizes the results' LOD masks and fades to the manager's entries and fills them from the results'
// culling parameters; without a manager (or memory) no entry shows anything.
void ComputeLODMasks(CullResults& results);
