#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Terrain/TerrainData.h"

void DetailDatabase::ValidateLoadedPatches()
{
    const char* name = m_TerrainData != nullptr ? m_TerrainData->GetName() : "";
    const int ownerID = m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0;
    const bool sizesValid = m_PatchCount >= 0 && m_PatchCount <= kMaximumPatchCount && m_PatchSamples >= 1 &&
                            m_PatchSamples <= kMaximumPatchSamples;
    if (!sizesValid || m_Patches.size() != static_cast<size_t>(m_PatchCount) * static_cast<size_t>(m_PatchCount))
    {
        VORTA_ERROR_OBJECT(ownerID,
                           "Terrain data \"%s\": the stored detail grid of %d x %d patches of %d samples holds %zu "
                           "patches; the detail layers are emptied.",
                           name, m_PatchCount, m_PatchCount, m_PatchSamples, m_Patches.size());
        m_Patches.clear();
        m_PatchCount = 0;
        if (!sizesValid)
            m_PatchSamples = 8;
        return;
    }
    const size_t block = static_cast<size_t>(m_PatchSamples) * static_cast<size_t>(m_PatchSamples);
    int emptied = 0;
    for (DetailPatch& patch : m_Patches)
    {
        if (patch.numberOfObjects.size() == patch.layerIndices.size() * block)
            continue;
        patch.layerIndices.clear();
        patch.numberOfObjects.clear();
        ++emptied;
    }
    if (emptied != 0)
        VORTA_ERROR_OBJECT(ownerID,
                           "Terrain data \"%s\": the stored detail counts of %d patches are not %zu per layer; those "
                           "patches are emptied.",
                           name, emptied, block);
}
