#pragma once

#include <string>
#include <vector>

class AwakeQueue;
class Object;

enum ManagerSlot
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot = 1,
    kTagManagerSlot = 2,
    kAudioManagerSlot = 3,
    kScriptMapperSlot = 4,
    kMonoManagerSlot = 5,
    kGraphicsSettingsSlot = 6,
    kTimeManagerSlot = 7,
    kDelayedCallManagerSlot = 8,
    kPhysicsManagerSlot = 9,
    kBuildSettingsSlot = 10,
    kQualitySettingsSlot = 11,
    kResourceManagerSlot = 12,
    kNetworkManagerSlot = 13,
    kMasterServerInterfaceSlot = 14,
    kNavMeshLayersSlot = 15,
    kPhysics2DSettingsSlot = 16,
    kSceneSettingsSlot = 17,
    kRenderSettingsSlot = 18,
    kHaloManagerSlot = 19,
    kLightmapSettingsSlot = 20,
    kNavMeshSettingsSlot = 21,
    kManagerSlotCount = 22,
    kGlobalManagerSlotCount = 17,
};

// The 22 numbered manager slots. Slots 0-16 hold global managers, 17-21 per-level ones.
class ManagerTable
{
public:
    static Object* GetManager(int slot);
    static void SetManager(int slot, Object* manager);
    // -1 when the slot's class is not registered; such slots are skipped by every loader.
    static int GetClassID(int slot);
    static const char* GetSlotClassName(int slot);
    // Clears the slots that hold the manager.
    static void ForgetManager(const Object* manager);
};

void InitializeManagerTableClassIDs();
// Error texts are empty on success.
std::string PreloadGlobalManagers(const std::string& path);
std::string PlayerLoadGlobalManagers(const std::string& path);
std::string ValidateManagerSlots();
void BindLevelManagers(AwakeQueue& queue);
void CollectLevelManagerIDs(std::vector<int>& instanceIDs);
void DestroyLevelManagers();

// The process always runs as a playing player.
inline bool IsPlayingFlagSet()
{
    return true;
}
