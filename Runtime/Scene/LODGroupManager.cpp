/*
 * Picks, for a camera, the detail levels each enabled LOD group draws and how far a cross-fade has
 * run. Groups live in a packed array; a group holds its index and its entry points back at it, so
 * both must change together. UpdateEntry turns screen heights into switch distances ahead of time,
 * so the per-camera loops never touch the groups. Culling comes in through the free
 * ComputeLODMasks, which sizes the result arrays and passes them to the manager.
 */
#include "Runtime/Scene/LODGroupManager.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Scene/LODGroup.h"
#include "Runtime/Scene/SceneCulling.h"

#include <algorithm>
#include <cmath>

namespace
{
LODGroupManager* s_LODGroupManager = nullptr;

constexpr float kMinimumTransitionHeight = 0.00001F;
constexpr float kPi = 3.14159265358979F;

// The first level allowed as a bit; 0 when no bit of a byte is left for it.
uint32_t FirstLODBit(int firstLOD)
{
    // Shifting by a negative count or by 32 or more is undefined in C++, hence the range check.
    return firstLOD >= 0 && firstLOD < 32 ? 1U << firstLOD : 0U;
}

// Gives one level, or two while it fades into the next. With a switch distance of 4, a view-scaled
// distance of 3.5 and a fade distance of 1, remaining is 0.5, so level 0 yields mask 3 and fade
// 0.5. For level 7 the second bit falls off the byte.
LODSelection CrossFadeOrSingle(uint32_t bit, float remaining, float fadeDistance)
{
    if (fadeDistance != 0.0F && remaining < fadeDistance)
        return {static_cast<uint8_t>(bit | (bit << 1)), remaining / fadeDistance};
    return {static_cast<uint8_t>(bit), 1.0F};
}

// The rules, inlined into the per-camera loop: a call per entry costs about as much as the
// selection of the many entries beyond their largest distance.
[[gnu::always_inline]] inline LODSelection Perspective(const LODGroupEntry& entry, const Vector3f& position,
                                                       float factor, int firstLOD)
{
    // A forced level overrides distance, first level and fading. The mask is narrowed to a byte,
    // so forcing level 8 to 31 draws nothing.
    if (entry.forcedLODMask != 0)
        return {static_cast<uint8_t>(entry.forcedLODMask), 1.0F};
    // Scaling by the projection factor lets one set of switch distances serve any field of view;
    // comparing squares leaves a single square root, for the level picked.
    const float distanceSqr = factor * factor * SqrMagnitude(entry.worldReferencePoint - position);
    if (distanceSqr > entry.maxDistanceSqr)
        return {};
    // A first level at or past the entry's level count skips the loop, and the group draws
    // nothing.
    const int start = std::max(firstLOD, 0);
    uint32_t bit = FirstLODBit(start);
    for (int i = start; i < entry.lodCount; ++i, bit <<= 1)
    {
        const float switchDistance = entry.distances[i];
        if (distanceSqr < switchDistance * switchDistance)
            return CrossFadeOrSingle(bit, switchDistance - std::sqrt(distanceSqr), entry.fadeDistance);
    }
    return {};
}

// The factor takes the place of the distance and is the same for all entries: orthographic size 5
// with bias 1 gives 10, so the first allowed level with a switch distance above 10 is drawn.
[[gnu::always_inline]] inline LODSelection Orthographic(const LODGroupEntry& entry, float factor, int firstLOD)
{
    if (entry.forcedLODMask != 0)
        return {static_cast<uint8_t>(entry.forcedLODMask), 1.0F};
    const int start = std::max(firstLOD, 0);
    uint32_t bit = FirstLODBit(start);
    for (int i = start; i < entry.lodCount; ++i, bit <<= 1)
    {
        const float switchDistance = entry.distances[i];
        if (switchDistance > factor)
            return CrossFadeOrSingle(bit, switchDistance - factor, entry.fadeDistance);
    }
    return {};
}
} // namespace

LODSelection SelectLODPerspective(const LODGroupEntry& entry, const Vector3f& position, float factor, int firstLOD)
{
    return Perspective(entry, position, factor, firstLOD);
}

LODSelection SelectLODOrthographic(const LODGroupEntry& entry, float factor, int firstLOD)
{
    return Orthographic(entry, factor, firstLOD);
}

LODGroupManager::LODGroupManager() : m_Entries(kMemRenderer)
{
    // Entry 0 is the dummy of disabled groups.
    m_Entries.push_back(LODGroupEntry());
}

void LODGroupManager::AddEntry(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    const int index = static_cast<int>(m_Entries.size());
    VORTA_FAIL_COND(!m_Entries.push_back(LODGroupEntry()), "LODGroup '%s': no memory for its manager entry",
                    group.GetName());
    group.SetLODGroupIndex(index);
    UpdateEntry(index, group, worldReferencePoint, worldSize);
    m_Entries[static_cast<size_t>(index)].forcedLODMask = 0;
}

void LODGroupManager::RemoveEntry(LODGroup& group)
{
    // The back pointer is checked as well as the range, so a stale index cannot remove another
    // group's entry.
    const int index = group.GetLODGroupIndex();
    VORTA_FAIL_COND(index <= 0 || static_cast<size_t>(index) >= m_Entries.size() ||
                        m_Entries[static_cast<size_t>(index)].group != &group,
                    "LODGroup '%s': entry %d is not its own", group.GetName(), index);
    const size_t last = m_Entries.size() - 1;
    if (static_cast<size_t>(index) != last)
    {
        // With entries 0 to 4, removing 2 copies entry 4 into slot 2 and tells its group before
        // the tail is popped. The call goes through the stored pointer, so a group must outlive
        // its entry.
        m_Entries[static_cast<size_t>(index)] = m_Entries[last];
        m_Entries[static_cast<size_t>(index)].group->SetLODGroupIndex(index);
    }
    m_Entries.pop_back();
    group.SetLODGroupIndex(-1);
}

void LODGroupManager::UpdateEntry(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize)
{
    VORTA_FAIL_COND(index <= 0 || static_cast<size_t>(index) >= m_Entries.size(),
                    "LODGroup '%s': entry %d is out of range (%zu entries)", group.GetName(), index, m_Entries.size());
    LODGroupEntry& entry = m_Entries[static_cast<size_t>(index)];
    entry.worldReferencePoint = worldReferencePoint;
    entry.group = &group;
    entry.lodCount = std::min(group.GetLODCount(), LODGroupEntry::kMaximumLODs);
    float largest = 0.0F;
    for (int i = 0; i < LODGroupEntry::kMaximumLODs; ++i)
    {
        entry.distances[i] = i < entry.lodCount ? worldSize / group.GetLOD(i).screenRelativeHeight : 0.0F;
        if (i < entry.lodCount)
            largest = std::max(largest, entry.distances[i]);
    }
    // Taken from the largest distance, not the last, so the early reject holds even when the
    // heights are not in falling order.
    entry.maxDistanceSqr = largest * largest;
    const float transition = group.GetScreenRelativeTransitionHeight();
    if (transition > kMinimumTransitionHeight && entry.lodCount > 0)
    {
        const float h0 = group.GetLOD(0).screenRelativeHeight;
        // The distance gained when the height drops from h0 by the transition: world size 2, h0
        // 0.5 and transition 0.1 give 5 - 4 = 1. This band, derived from level 0, serves all
        // levels of the entry.
        entry.fadeDistance = worldSize / (h0 - transition) - worldSize / h0;
    }
    else
    {
        entry.fadeDistance = 0.0F;
    }
}

void LODGroupManager::UpdateReferencePoint(int index, const Vector3f& worldReferencePoint)
{
    if (index > 0 && static_cast<size_t>(index) < m_Entries.size())
        m_Entries[static_cast<size_t>(index)].worldReferencePoint = worldReferencePoint;
}

void LODGroupManager::ForceLOD(const LODGroup& group, int level)
{
    const int index = group.GetLODGroupIndex();
    VORTA_FAIL_COND(index <= 0 || static_cast<size_t>(index) >= m_Entries.size(),
                    "LODGroup '%s' has no manager entry to force a level in", group.GetName());
    m_Entries[static_cast<size_t>(index)].forcedLODMask = level >= 0 && level < 32 ? 1U << level : 0U;
}

void LODGroupManager::ComputeLODMasks(const CullingParameters& parameters, uint8_t* masks, float* fades) const
{
    const size_t count = m_Entries.size();
    if (count == 0)
        return;
    // Pi / 360 halves the angle in degrees and converts it to radians: 60 degrees give 2 tan(30) =
    // 1.155.
    float factor = parameters.orthographic ? 2.0F * parameters.orthographicSize
                                           : 2.0F * std::tan(parameters.fieldOfView * kPi / 360.0F);
    // A bias of 2 halves the factor, so levels switch at twice the distance.
    factor /= m_LODBias;
    masks[0] = 0;
    fades[0] = 0.0F;
    const int first = m_MaximumLODLevel;
    const LODGroupEntry* entries = m_Entries.data();
    if (parameters.orthographic)
    {
        for (size_t e = 1; e < count; ++e)
        {
            const LODSelection selection = Orthographic(entries[e], factor, first);
            masks[e] = selection.mask;
            fades[e] = selection.fade;
        }
        return;
    }
    const Vector3f position = parameters.lodPosition;
    for (size_t e = 1; e < count; ++e)
    {
        const LODSelection selection = Perspective(entries[e], position, factor, first);
        masks[e] = selection.mask;
        fades[e] = selection.fade;
    }
}

void ComputeLODMasks(CullResults& results)
{
    // Cleared first, so a missing manager or a failed resize leaves no masks from an earlier
    // camera.
    results.lodMasks = nullptr;
    results.lodMaskCount = 0;
    const LODGroupManager* manager = s_LODGroupManager;
    if (manager == nullptr)
        return;
    const size_t count = manager->GetEntryCount();
    if (!results.lodMaskStorage.resize_uninitialized(count) || !results.lodFades.resize_uninitialized(count))
        return;
    manager->ComputeLODMasks(results.parameters, results.lodMaskStorage.data(), results.lodFades.data());
    // Points into the results' own storage, so it holds only until that storage is resized or
    // freed.
    results.lodMasks = results.lodMaskStorage.data();
    results.lodMaskCount = count;
}

LODGroupManager* GetLODGroupManagerPtr()
{
    return s_LODGroupManager;
}

void CreateLODGroupManager()
{
    if (s_LODGroupManager == nullptr)
        s_LODGroupManager = new LODGroupManager();
}

void DestroyLODGroupManager()
{
    delete s_LODGroupManager;
    s_LODGroupManager = nullptr;
}
