// Internal calls through which the managed tests load levels: a build of their own (level files
// in a temporary Data folder, listed by build settings in the manager table), survivors of
// single loads and waiting for the loading thread.

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/ScriptingTestRuntime.h"
#include "Tests/Support/TemporaryFolder.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct InstalledBuild
{
    TemporaryFolder folder;
    // A level load rebinds the global managers from the loaded ones, so only one build settings
    // object may exist: others that earlier tests left are destroyed, and one in its slot gets
    // the levels for the test and its own back afterwards.
    BuildSettings* buildSettings = nullptr;
    int buildSettingsID = 0;
    bool created = false;
    std::vector<std::string> previousLevels;
    // The other slots as the test found them (instance IDs): a load fills empty ones with
    // managers made from code, which the tests after this one must not find.
    int managerIDs[kManagerSlotCount] = {};
};

std::unique_ptr<InstalledBuild> s_Build;

void LevelProbe_Uninstall();

// Level files exist but hold no objects: this host has no persistent manager to read them,
// so a level brings nothing of its own and the load is the operation's work alone.
void LevelProbe_InstallLevels(MonoArray* scenePaths)
{
    LevelProbe_Uninstall();
    s_Build = std::make_unique<InstalledBuild>();
    BuildSettings* settings = GetBuildSettingsPtr();
    std::vector<Object*> loose;
    Object::FindObjectsOfTypeArray(BuildSettings::kClassID, &loose, 0);
    for (Object* other : loose)
        if (other != settings)
            DestroyObjectNow(other);
    if (settings == nullptr)
    {
        settings = CreateObjectFromCode<BuildSettings>();
        ManagerTable::SetManager(kBuildSettingsSlot, settings);
        s_Build->created = true;
    }
    s_Build->buildSettings = settings;
    s_Build->buildSettingsID = settings->GetInstanceID();
    s_Build->previousLevels = settings->levels;
    settings->levels.clear();
    const size_t count = GetScriptingArrayLength(scenePaths);
    for (size_t i = 0; i < count; ++i)
        settings->levels.push_back(ScriptingStringToUTF8(reinterpret_cast<MonoString*>(GetScriptingArrayElement(scenePaths, i))));
    settings->AwakeAfterLoad(0);
    for (size_t i = 0; i < count; ++i)
        std::ofstream(s_Build->folder / settings->GetLevelPathName(static_cast<int>(i)));
    SetBaseFolder(s_Build->folder.Path());
    GetPlayerState().Reset(0);
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        if (Object* manager = ManagerTable::GetManager(slot))
            s_Build->managerIDs[slot] = manager->GetInstanceID();
}

void RestoreManagerSlots(const InstalledBuild& build)
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
    {
        if (slot == kBuildSettingsSlot)
            continue;
        Object* before = Object::FindLoaded(build.managerIDs[slot]);
        Object* now = ManagerTable::GetManager(slot);
        if (now == before)
            continue;
        ManagerTable::SetManager(slot, before);
        if (now != nullptr)
            DestroyObjectNow(now);
    }
}

void LevelProbe_Uninstall()
{
    DestroyPreloadManager();
    if (s_Build == nullptr)
        return;
    RestoreManagerSlots(*s_Build);
    if (s_Build->created)
    {
        ManagerTable::SetManager(kBuildSettingsSlot, nullptr);
        if (Object* created = Object::FindLoaded(s_Build->buildSettingsID))
            DestroyObjectNow(created);
    }
    else if (Object::FindLoaded(s_Build->buildSettingsID) == s_Build->buildSettings)
    {
        s_Build->buildSettings->levels = s_Build->previousLevels;
        s_Build->buildSettings->AwakeAfterLoad(0);
    }
    SetBaseFolder(GetTestDataFolder());
    GetPlayerState().Reset(-1);
    s_Build.reset();
}

void LevelProbe_KeepAcrossLoads(MonoObject* object)
{
    if (Object* native = static_cast<Object*>(GetManagedObjectCachedPtr(object)))
        DontDestroyOnLoad(native);
}

// Gives the loading thread time between frames.
void LevelProbe_Pause(float seconds)
{
    Thread::Sleep(seconds);
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
} // namespace

void RegisterLevelProbeInternalCalls()
{
    Add("VortaEngineTests.LevelProbe::InstallLevels", reinterpret_cast<const void*>(&LevelProbe_InstallLevels));
    Add("VortaEngineTests.LevelProbe::Uninstall", reinterpret_cast<const void*>(&LevelProbe_Uninstall));
    Add("VortaEngineTests.LevelProbe::KeepAcrossLoads", reinterpret_cast<const void*>(&LevelProbe_KeepAcrossLoads));
    Add("VortaEngineTests.LevelProbe::Pause", reinterpret_cast<const void*>(&LevelProbe_Pause));
}
