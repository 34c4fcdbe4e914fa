// Internal calls through which the managed tests give layers their names, read the cursor the
// engine recorded, fill a resource table of their own, make test classes known as scripts and
// follow an operation's references after its handle is gone.

#include "Runtime/Core/CursorState.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <map>
#include <string>

namespace
{
void ServicesProbe_NameLayer(int layer, MonoString* name)
{
    InitializeTagTables();
    RegisterDefaultLayer(layer, ScriptingStringToUTF8(name));
}

// "<texture instance ID> <hot spot x> <hot spot y>".
MonoString* ServicesProbe_CurrentCursor()
{
    const CursorState::Entry& cursor = CursorState::Get().GetCurrentCursor();
    return NewScriptingStringFromStdString(std::to_string(cursor.textureInstanceID) + " " +
                                           std::to_string(static_cast<int>(cursor.hotspotX)) + " " +
                                           std::to_string(static_cast<int>(cursor.hotspotY)));
}
int s_ResourceManager = 0;

// A resource table in the manager slot, empty, until RemoveResources.
void ServicesProbe_InstallResources()
{
    ResourceManager* resources = CreateObjectFromCode<ResourceManager>();
    ManagerTable::SetManager(kResourceManagerSlot, resources);
    s_ResourceManager = resources->GetInstanceID();
}

void ServicesProbe_AddResource(MonoString* path, MonoObject* target)
{
    if (ResourceManager* resources = GetResourceManagerPtr())
        resources->AddAsset(ScriptingStringToUTF8(path), PPtr<Object>(GetManagedObjectInstanceID(target)));
}

void ServicesProbe_RemoveResources()
{
    Object* resources = Object::FindLoaded(s_ResourceManager);
    if (resources != nullptr && ManagerTable::GetManager(kResourceManagerSlot) == resources)
        ManagerTable::SetManager(kResourceManagerSlot, nullptr);
    if (resources != nullptr)
        DestroyObjectByInstanceID(s_ResourceManager);
    s_ResourceManager = 0;
}

// The scripting host knows a test class (or an engine class, or a class of the game scripts or of
// the game's tests, which have no namespace) as a script once a script asset names it; kept for the whole process, so that
// unused-asset collections leave it.
MonoBoolean ServicesProbe_MakeScript(MonoString* className)
{
    static std::map<std::string, MonoScript*> scripts;
    const std::string name = ScriptingStringToUTF8(className);
    MonoScript*& script = scripts[name];
    MonoClass* klass = nullptr;
    if (script == nullptr)
        klass = mono_class_from_name(FindLoadedImage("VortaEngineTests.dll"), "VortaEngineTests", name.c_str());
    if (script == nullptr && klass == nullptr)
        if (MonoImage* engine = FindLoadedImage("VortaEngine.dll"))
            klass = mono_class_from_name(engine, "VortaEngine", name.c_str());
    // The game's classes are named with their namespace when they have one ("Ovx.EffectLayer").
    const std::string::size_type dot = name.rfind('.');
    const std::string gameNamespace = dot == std::string::npos ? std::string() : name.substr(0, dot);
    const std::string gameName = dot == std::string::npos ? name : name.substr(dot + 1);
    if (script == nullptr && klass == nullptr)
        if (MonoImage* gameScripts = FindLoadedImage("Assembly-CSharp.dll"))
            klass = mono_class_from_name(gameScripts, gameNamespace.c_str(), gameName.c_str());
    if (script == nullptr && klass == nullptr)
        if (MonoImage* gameTests = FindLoadedImage("GameTests.dll"))
            klass = mono_class_from_name(gameTests, gameNamespace.c_str(), gameName.c_str());
    if (klass != nullptr)
        script = CreateMonoScriptForClass(klass);
    if (script == nullptr)
        return 0;
    script->SetHideFlags(script->GetHideFlags() | 4);
    return 1;
}

// The test holds one more reference on a handle's operation, so that the operation outlives the
// handle and the references the engine drops can be counted; the answer names the operation in
// the calls below until LetGoOfOperation.
void* ServicesProbe_HoldOperation(MonoObject* handle)
{
    AsyncOperation* operation =
        handle != nullptr ? static_cast<PreloadManagerOperation*>(GetAsyncOperationNativePointer(handle)) : nullptr;
    if (operation != nullptr)
        operation->Retain();
    return operation;
}

int ServicesProbe_OperationReferences(void* held)
{
    return held != nullptr ? static_cast<AsyncOperation*>(held)->GetRetainCount() : 0;
}

MonoBoolean ServicesProbe_OperationReleaseIsQueued(void* held)
{
    return IsAsyncOperationReleaseQueued(static_cast<AsyncOperation*>(held)) ? 1 : 0;
}

void ServicesProbe_LetGoOfOperation(void* held)
{
    if (held != nullptr)
        static_cast<AsyncOperation*>(held)->Release();
}
} // namespace

void RegisterServicesProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.ServicesProbe::HoldOperation", reinterpret_cast<const void*>(&ServicesProbe_HoldOperation));
    mono_add_internal_call("VortaEngineTests.ServicesProbe::OperationReferences",
                           reinterpret_cast<const void*>(&ServicesProbe_OperationReferences));
    mono_add_internal_call("VortaEngineTests.ServicesProbe::OperationReleaseIsQueued",
                           reinterpret_cast<const void*>(&ServicesProbe_OperationReleaseIsQueued));
    mono_add_internal_call("VortaEngineTests.ServicesProbe::LetGoOfOperation",
                           reinterpret_cast<const void*>(&ServicesProbe_LetGoOfOperation));
    mono_add_internal_call("VortaEngineTests.ServicesProbe::InstallResources",
                           reinterpret_cast<const void*>(&ServicesProbe_InstallResources));
    mono_add_internal_call("VortaEngineTests.ServicesProbe::AddResource", reinterpret_cast<const void*>(&ServicesProbe_AddResource));
    mono_add_internal_call("VortaEngineTests.ServicesProbe::RemoveResources",
                           reinterpret_cast<const void*>(&ServicesProbe_RemoveResources));
    mono_add_internal_call("VortaEngineTests.ServicesProbe::MakeScript", reinterpret_cast<const void*>(&ServicesProbe_MakeScript));
    mono_add_internal_call("VortaEngineTests.ServicesProbe::NameLayer", reinterpret_cast<const void*>(&ServicesProbe_NameLayer));
    mono_add_internal_call("VortaEngineTests.ServicesProbe::CurrentCursor",
                           reinterpret_cast<const void*>(&ServicesProbe_CurrentCursor));
}
