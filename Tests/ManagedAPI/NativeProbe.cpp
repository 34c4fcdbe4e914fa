// Internal calls that only the managed tests use, to see the binding frame from C#.

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Platform/Host/FrameClock.h"
#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/Player.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/WebCache.h"
#include "Runtime/Shading/Shader.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/FallbackShaders.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>
#include <string>

namespace
{
int s_GuardsDestroyed = 0;

struct FrameGuard
{
    ~FrameGuard() { ++s_GuardsDestroyed; }
};

int NativeProbe_GuardsDestroyed() { return s_GuardsDestroyed; }

// Raises with a guard alive in the frame: the guard must be destroyed before C# sees the
// exception.
int NativeProbe_RaiseNullReferenceNoMessage()
{
    FrameGuard guard;
    RaiseNullReferenceExceptionNoMessage();
    return 0;
}

void NativeProbe_RaiseVortaException(MonoString* message)
{
    FrameGuard guard;
    RaiseVortaException("%s", ScriptingStringToUTF8(message).c_str());
}

void NativeProbe_RaiseArgumentExceptionRepeated(MonoString* piece, int count)
{
    std::string text;
    std::string unit = ScriptingStringToUTF8(piece);
    for (int i = 0; i < count; ++i)
        text += unit;
    RaiseArgumentException("%s", text.c_str());
}

void NativeProbe_RaiseIndexOutOfRange(int index) { RaiseIndexOutOfRangeException("index %d", index); }
void NativeProbe_RaiseSecurity() { RaiseSecurityException("not allowed"); }
void NativeProbe_RaiseSystem(MonoString* klass) { RaiseSystemException(ScriptingStringToUTF8(klass).c_str(), "raised by name"); }

intptr_t NativeProbe_CheckNotNull(intptr_t value)
{
    return CheckNotNullOrRaiseInt(value);
}

int NativeProbe_BoolToInt(MonoBoolean value) { return ScriptingBoolToBool(value) ? 1 : 0; }
MonoBoolean NativeProbe_IsPositive(int value) { return BoolToScriptingBool(value > 0); }
int NativeProbe_DisplayLinkFrameInterval() { return GetHostFrameClock().GetFrameInterval(); }

MonoString* NativeProbe_RoundTripString(MonoString* text)
{
    return NewScriptingStringFromStdString(ScriptingStringToUTF8(text));
}

MonoObject* NativeProbe_ArrayElement(MonoArray* array, int index)
{
    return GetScriptingArrayElement(array, static_cast<size_t>(index));
}

LogCapture* s_Capture = nullptr;

void NativeProbe_StartConsoleCapture()
{
    delete s_Capture;
    s_Capture = new LogCapture();
}

MonoString* NativeProbe_StopConsoleCapture()
{
    if (s_Capture == nullptr)
        return NewScriptingString("");
    const std::string text = s_Capture->Text();
    delete s_Capture;
    s_Capture = nullptr;
    return NewScriptingStringFromStdString(text);
}

// A named native object with a managed VortaEngine.Object handle bound to it.
MonoObject* NativeProbe_CreateNamedObject(MonoString* name)
{
    TextAsset* native = CreateObjectFromCode<TextAsset>();
    native->SetName(ScriptingStringToUTF8(name).c_str());
    MonoObject* handle = InstantiateScriptingObject(GetMonoManager().GetEngineClass("Object", false));
    SetManagedObjectInstanceID(handle, native->GetInstanceID());
    SetManagedObjectCachedPtr(handle, static_cast<Object*>(native));
    native->LinkManagedObject(reinterpret_cast<ScriptingObjectPtr>(handle));
    return handle;
}

// A second handle on the same native object that knows only the instance ID.
MonoObject* NativeProbe_HandleByInstanceID(int instanceID)
{
    MonoObject* handle = InstantiateScriptingObject(GetMonoManager().GetEngineClass("Object", false));
    SetManagedObjectInstanceID(handle, instanceID);
    return handle;
}

MonoString* NativeProbe_NativeName(int instanceID)
{
    Object* native = Object::FindLoaded(instanceID);
    return NewScriptingString(native != nullptr ? native->GetName() : "(gone)");
}

void NativeProbe_DestroyNative(int instanceID)
{
    DestroyObjectByInstanceID(instanceID);
}

// Marks the object as one of a stored file (a prefab's, say) or as a scene object again.
void NativeProbe_MarkStored(int instanceID, MonoBoolean stored)
{
    if (Object* object = Object::FindLoaded(instanceID))
        object->SetIsPersistent(stored != 0);
}

// A component of the named engine class that belongs to no game object.
MonoObject* NativeProbe_CreateDetachedComponent(MonoString* className)
{
    int classID = Object::ClassIDOfName(ScriptingStringToUTF8(className));
    Object* component = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (component == nullptr)
        return nullptr;
    Object::AssignNewRuntimeInstanceID(component);
    component->Reset();
    component->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    return GetManagedWrapperForObject(component);
}

MonoBoolean NativeProbe_IsBehaviourEnabled(MonoObject* behaviour)
{
    Behaviour* native = ScriptingObjectToNative<Behaviour>(&behaviour);
    return native != nullptr && native->GetEnabled() ? 1 : 0;
}

// The delayed-call passes of one frame at the current game time.
void NativeProbe_RunDelayedCalls()
{
    GetDelayedCallManager().Update(kRunFixedFrameRate | kRunDynamicFrameRate);
}

// Whether the object is on the list of objects that survive level loads, and the list's length.
MonoBoolean NativeProbe_IsKeptAcrossLevelLoads(int instanceID)
{
    const std::vector<int32_t>& survivors = GetPlayerState().survivors;
    return std::find(survivors.begin(), survivors.end(), instanceID) != survivors.end() ? 1 : 0;
}

int NativeProbe_LevelLoadSurvivorCount()
{
    return static_cast<int>(GetPlayerState().survivors.size());
}

// "path|factor" of the pending screenshot, or "" when none is pending; the request is taken.
MonoString* NativeProbe_TakeScreenshotRequest()
{
    ScreenshotRequest request;
    if (!TakeScreenshotRequest(request))
        return NewScriptingString("");
    return NewScriptingStringFromStdString(request.path + "|" + std::to_string(request.superSize));
}

// Build and player settings in their manager slots, as "mainData" would give them, until
// RemoveSettings takes them out again (tests after the one installing them expect none).
std::map<int, int> s_InstalledSettings; // slot -> instance ID of the probe's settings object

void RemoveInstalledSettings(int slot)
{
    auto installed = s_InstalledSettings.find(slot);
    if (installed == s_InstalledSettings.end())
        return;
    Object* settings = Object::FindLoaded(installed->second);
    if (settings != nullptr && ManagerTable::GetManager(slot) == settings)
        ManagerTable::SetManager(slot, nullptr);
    if (settings != nullptr)
        DestroyObjectNow(settings);
    s_InstalledSettings.erase(installed);
}

void InstallSettings(int slot, Object* settings)
{
    RemoveInstalledSettings(slot);
    ManagerTable::SetManager(slot, settings);
    s_InstalledSettings[slot] = settings->GetInstanceID();
}

void NativeProbe_InstallBuildSettings(MonoArray* scenePaths)
{
    BuildSettings* settings = CreateObjectFromCode<BuildSettings>();
    for (uintptr_t i = 0; scenePaths != nullptr && i < mono_array_length(scenePaths); ++i)
        settings->levels.push_back(ScriptingStringToUTF8(mono_array_get(scenePaths, MonoString*, i)));
    settings->m_VersionNumber = 0x04301010;
    InstallSettings(kBuildSettingsSlot, settings);
}

void NativeProbe_InstallPlayerSettings(MonoString* srcValue, MonoString* absoluteURL)
{
    PlayerSettings* settings = CreateObjectFromCode<PlayerSettings>();
    settings->SetSrcValue(ScriptingStringToUTF8(srcValue));
    settings->SetAbsoluteURL(ScriptingStringToUTF8(absoluteURL));
    InstallSettings(kPlayerSettingsSlot, settings);
}

// Player settings that render in the given colour space, on a device that has what linear
// rendering needs; RemoveSettings takes them away and the capability with them.
void NativeProbe_InstallColorSpace(int colorSpace)
{
    PlayerSettings* settings = CreateObjectFromCode<PlayerSettings>();
    settings->m_ActiveColorSpace = colorSpace;
    PlayerSettingsGraphicsQueries queries;
    queries.hasColorSpaceCapability = [] { return true; };
    SetPlayerSettingsGraphicsQueries(queries);
    InstallSettings(kPlayerSettingsSlot, settings);
}

// The project's sorting layers, in order: names and their IDs (0 is the default layer, put
// first when missing). The tags and layers stay as they are; empty arrays leave the default only.
void NativeProbe_SetSortingLayers(MonoArray* names, MonoArray* ids)
{
    TagManager* manager = GetTagManagerPtr();
    if (manager == nullptr)
    {
        manager = CreateObjectFromCode<TagManager>();
        ManagerTable::SetManager(kTagManagerSlot, manager);
    }
    TagManager::StoredData data = manager->CollectStoredData();
    data.sortingLayers.clear();
    const uintptr_t count = names != nullptr ? mono_array_length(names) : 0;
    for (uintptr_t i = 0; i < count; ++i)
    {
        const uint32_t id = static_cast<uint32_t>(mono_array_get(ids, int32_t, i));
        data.sortingLayers.push_back({ScriptingStringToUTF8(mono_array_get(names, MonoString*, i)), id, id});
    }
    manager->ApplyStoredData(data);
}

void NativeProbe_RemoveSettings()
{
    SetPlayerSettingsGraphicsQueries(PlayerSettingsGraphicsQueries());
    RemoveInstalledSettings(kBuildSettingsSlot);
    RemoveInstalledSettings(kPlayerSettingsSlot);
}

int NativeProbe_PlayerPauseState()
{
    return GetPauseState();
}

void NativeProbe_SetPlayerPauseState(int state)
{
    SetPauseState(state);
}

// Answers only the instance IDs of objects in the built-in resource file, from a table.
class BuiltinFileLocations : public NoFilesPersistentManager
{
public:
    std::map<int64_t, int> instanceIDs;

    int InstanceIDForPathAndLocalID(const std::string& path, int64_t localIdentifier) override
    {
        auto found = instanceIDs.find(localIdentifier);
        return path == kBuiltinResourceFilePath && found != instanceIDs.end() ? found->second : 0;
    }
};

// The host's built-in resource file: what stands at each local file ID.
BuiltinFileLocations& HostBuiltinFile()
{
    static BuiltinFileLocations locations;
    return locations;
}

// Registers the built-in resource table with the object standing at the local file ID.
void RegisterHostBuiltinResource(int localFileID, int instanceID)
{
    BuiltinFileLocations& locations = HostBuiltinFile();
    locations.instanceIDs[localFileID] = instanceID;
    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    SetPersistentManager(&locations);
    ResourceManager::RegisterBuiltinResources();
    SetPersistentManager(previous);
}

void NativeProbe_RegisterBuiltinResource(int localFileID, MonoObject* target)
{
    RegisterHostBuiltinResource(localFileID, GetManagedObjectInstanceID(target));
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
}

// The built-in shaders the data builder makes for the player from the content folder's texts,
// made here from the same texts and kept for the whole run.
void MakeHostBuiltinResources()
{
    struct BuiltinShader
    {
        int localFileID;
        const char* file;
    };
    // "Internal-GUITextureClip.shader", "-ClipText", "-GUITexture" and "-Blit".
    const BuiltinShader shaders[] = {{9000, "Shaders/Internal-GUITextureClip.shader"},
                                     {9001, "Shaders/Internal-GUITextureClipText.shader"},
                                     {9002, "Shaders/GUI.shader"},
                                     {9003, "Shaders/Internal-GUITextureBlit.shader"}};
    MapFallbackShaders();
    for (const BuiltinShader& builtin : shaders)
    {
        std::string path = ContentFolder();
        path += '/';
        path += builtin.file;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        if (text.str().empty() || !shader->SetScript(LabeledString(text.str())))
        {
            VORTA_ERROR("the host's built-in shader %s did not compile", path.c_str());
            DestroyObjectNow(shader);
            continue;
        }
        // Kept across tests: an unused-asset collection must not take it.
        shader->SetHideFlags(shader->GetHideFlags() | 4);
        RegisterHostBuiltinResource(builtin.localFileID, shader->GetInstanceID());
    }
}

// The download cache's root, for tests that lay out an entry as a download leaves it.
MonoString* NativeProbe_CacheRootFolder()
{
    return NewScriptingStringFromStdString(GetCacheRootFolder());
}

void RegisterNativeProbeInternalCalls()
{
    Add("VortaEngineTests.NativeProbe::CacheRootFolder", reinterpret_cast<const void*>(&NativeProbe_CacheRootFolder));
    Add("VortaEngineTests.NativeProbe::GuardsDestroyed", reinterpret_cast<const void*>(&NativeProbe_GuardsDestroyed));
    Add("VortaEngineTests.NativeProbe::RaiseNullReferenceNoMessage", reinterpret_cast<const void*>(&NativeProbe_RaiseNullReferenceNoMessage));
    Add("VortaEngineTests.NativeProbe::RaiseVortaException", reinterpret_cast<const void*>(&NativeProbe_RaiseVortaException));
    Add("VortaEngineTests.NativeProbe::RaiseArgumentExceptionRepeated", reinterpret_cast<const void*>(&NativeProbe_RaiseArgumentExceptionRepeated));
    Add("VortaEngineTests.NativeProbe::RaiseIndexOutOfRange", reinterpret_cast<const void*>(&NativeProbe_RaiseIndexOutOfRange));
    Add("VortaEngineTests.NativeProbe::RaiseSecurity", reinterpret_cast<const void*>(&NativeProbe_RaiseSecurity));
    Add("VortaEngineTests.NativeProbe::RaiseSystem", reinterpret_cast<const void*>(&NativeProbe_RaiseSystem));
    Add("VortaEngineTests.NativeProbe::CheckNotNull", reinterpret_cast<const void*>(&NativeProbe_CheckNotNull));
    Add("VortaEngineTests.NativeProbe::BoolToInt", reinterpret_cast<const void*>(&NativeProbe_BoolToInt));
    Add("VortaEngineTests.NativeProbe::IsPositive", reinterpret_cast<const void*>(&NativeProbe_IsPositive));
    Add("VortaEngineTests.NativeProbe::DisplayLinkFrameInterval",
        reinterpret_cast<const void*>(&NativeProbe_DisplayLinkFrameInterval));
    Add("VortaEngineTests.NativeProbe::RoundTripString", reinterpret_cast<const void*>(&NativeProbe_RoundTripString));
    Add("VortaEngineTests.NativeProbe::StartConsoleCapture", reinterpret_cast<const void*>(&NativeProbe_StartConsoleCapture));
    Add("VortaEngineTests.NativeProbe::StopConsoleCapture", reinterpret_cast<const void*>(&NativeProbe_StopConsoleCapture));
    Add("VortaEngineTests.NativeProbe::CreateNamedObject", reinterpret_cast<const void*>(&NativeProbe_CreateNamedObject));
    Add("VortaEngineTests.NativeProbe::HandleByInstanceID", reinterpret_cast<const void*>(&NativeProbe_HandleByInstanceID));
    Add("VortaEngineTests.NativeProbe::NativeName", reinterpret_cast<const void*>(&NativeProbe_NativeName));
    Add("VortaEngineTests.NativeProbe::DestroyNative", reinterpret_cast<const void*>(&NativeProbe_DestroyNative));
    Add("VortaEngineTests.NativeProbe::MarkStored", reinterpret_cast<const void*>(&NativeProbe_MarkStored));
    Add("VortaEngineTests.NativeProbe::CreateDetachedComponent", reinterpret_cast<const void*>(&NativeProbe_CreateDetachedComponent));
    Add("VortaEngineTests.NativeProbe::IsBehaviourEnabled", reinterpret_cast<const void*>(&NativeProbe_IsBehaviourEnabled));
    Add("VortaEngineTests.NativeProbe::RunDelayedCalls", reinterpret_cast<const void*>(&NativeProbe_RunDelayedCalls));
    Add("VortaEngineTests.NativeProbe::ArrayElement", reinterpret_cast<const void*>(&NativeProbe_ArrayElement));
    Add("VortaEngineTests.NativeProbe::IsKeptAcrossLevelLoads", reinterpret_cast<const void*>(&NativeProbe_IsKeptAcrossLevelLoads));
    Add("VortaEngineTests.NativeProbe::LevelLoadSurvivorCount", reinterpret_cast<const void*>(&NativeProbe_LevelLoadSurvivorCount));
    Add("VortaEngineTests.NativeProbe::TakeScreenshotRequest", reinterpret_cast<const void*>(&NativeProbe_TakeScreenshotRequest));
    Add("VortaEngineTests.NativeProbe::InstallBuildSettings", reinterpret_cast<const void*>(&NativeProbe_InstallBuildSettings));
    Add("VortaEngineTests.NativeProbe::InstallPlayerSettings", reinterpret_cast<const void*>(&NativeProbe_InstallPlayerSettings));
    Add("VortaEngineTests.NativeProbe::InstallColorSpace", reinterpret_cast<const void*>(&NativeProbe_InstallColorSpace));
    Add("VortaEngineTests.NativeProbe::SetSortingLayers", reinterpret_cast<const void*>(&NativeProbe_SetSortingLayers));
    Add("VortaEngineTests.NativeProbe::RemoveSettings", reinterpret_cast<const void*>(&NativeProbe_RemoveSettings));
    Add("VortaEngineTests.NativeProbe::RegisterBuiltinResource", reinterpret_cast<const void*>(&NativeProbe_RegisterBuiltinResource));
    Add("VortaEngineTests.NativeProbe::PlayerPauseState", reinterpret_cast<const void*>(&NativeProbe_PlayerPauseState));
    Add("VortaEngineTests.NativeProbe::SetPlayerPauseState", reinterpret_cast<const void*>(&NativeProbe_SetPlayerPauseState));
}
