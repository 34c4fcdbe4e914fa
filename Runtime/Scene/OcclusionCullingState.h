#pragma once

#include <cstdint>
#include <vector>

struct OcclusionData;
class SceneSettings;

// The culling scene's occlusion side: which level's data it uses, the portal gate states its
// visibility queries read, and whether its static nodes must be rebuilt before the next screen
// camera. Main thread only.
class OcclusionCullingState
{
public:
    // Drops the data in use and asks for a rebuild; the culling scene's static nodes become
    // dynamic until then.
    void ClearOcclusionAndRequestRebuild();
    bool IsRebuildRequested() const { return m_RebuildRequested; }
    // Takes the level's data into use (null for none): gate states sized by the kit, all open,
    // then every indexed portal's effective state. Clears the rebuild request.
    void UseOcclusionData(SceneSettings* settings);
    const SceneSettings* GetSceneSettingsInUse() const { return m_Settings; }
    OcclusionData* GetOcclusionData() const { return m_Data; }
    // Logs "Invalid portal index" for an index outside the data's portals.
    void SetPortalOpen(int portalIndex, bool open);
    const std::vector<uint8_t>& GetGateState() const { return m_GateState; }

private:
    SceneSettings* m_Settings = nullptr;
    OcclusionData* m_Data = nullptr;
    std::vector<uint8_t> m_GateState;
    int m_PortalCount = 0;
    bool m_RebuildRequested = false;
};

OcclusionCullingState& GetOcclusionCullingState();
