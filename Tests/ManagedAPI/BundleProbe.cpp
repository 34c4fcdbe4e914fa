// Internal calls through which the managed tests reach the asset bundles the bundle content
// builds, read through a persistent manager of their own: the host has none otherwise.

#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/ScriptingTestRuntime.h"

namespace
{
MonoString* BundleProbe_DataFolder()
{
    return mono_string_new(mono_domain_get(), JoinPathComponents(GetTestDataFolder(), "BundleData").c_str());
}

// Objects loaded from bundles are gone again when the manager stops: the tests unload them.
void BundleProbe_StartPersistentManager()
{
    CreatePersistentManager();
}

void BundleProbe_StopPersistentManager()
{
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->WaitForAllOperations();
    DestroyPersistentManager();
}

MonoBoolean BundleProbe_IsFileOpen(MonoString* name)
{
    PersistentManager* manager = GetPersistentManagerIfExists();
    return manager != nullptr && manager->IsFileOpen(ScriptingStringToUTF8(name));
}
} // namespace

void RegisterBundleProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.BundleProbe::DataFolder",
                           reinterpret_cast<const void*>(&BundleProbe_DataFolder));
    mono_add_internal_call("VortaEngineTests.BundleProbe::StartPersistentManager",
                           reinterpret_cast<const void*>(&BundleProbe_StartPersistentManager));
    mono_add_internal_call("VortaEngineTests.BundleProbe::StopPersistentManager",
                           reinterpret_cast<const void*>(&BundleProbe_StopPersistentManager));
    mono_add_internal_call("VortaEngineTests.BundleProbe::IsFileOpen",
                           reinterpret_cast<const void*>(&BundleProbe_IsFileOpen));
}
