#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/ComponentRequirements.h"
#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/metadata.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

std::string GetTestDataFolder()
{
    return TestDataFolder();
}

MonoManager& StartScriptingTestRuntime(const std::vector<std::string>& assemblyNames)
{
    static MonoManager* manager = nullptr;
    if (manager != nullptr)
        return *manager;

    RegisterModules();
    SetConsoleFile(stderr);
    SetBaseFolder(GetTestDataFolder());
    std::string managedFolder = JoinPathComponents(GetTestDataFolder(), "Managed");
    if (!InitializeScriptingRuntime({managedFolder}, managedFolder))
    {
        fprintf(stderr, "mono intialization failed\n");
        std::exit(1);
    }
    Object::StaticInitialize();
    InitializeTagTables();
    InitializeComponentRequirementTable();
    RegisterScriptingClasses();
    RegisterAllCoreClasses();
    // The modules' own classes (textures, lights, ...) in place of the core's stand-ins.
    EnrolModuleClasses();
    TimeManager::EnrolClass();
    InputManager::EnrolClass();
    BuildSettings::EnrolClass();
    AssetBundle::EnrolClass();
    // The player loop asks the input manager for its frame; a level load makes one from code.
    InputManager::EnrolClass();
    // Settings objects for the bindings' tests; their field-name conversions belong to a
    // persistent manager, which this runtime does not have.
    Object::ReplaceClassCallbacks(PlayerSettings::kClassID, PlayerSettings::RegisterClass, nullptr, nullptr, nullptr);
    // A level load applies the quality settings.
    QualitySettings::EnrolClass();
    MonoBehaviour::EnrolClass();
    // Renderers, cameras and render textures for the scene bindings' tests.
    Renderer::EnrolClass();
    MeshRenderer::EnrolClass();
    MeshFilter::EnrolClass();
    Camera::EnrolClass();
    RenderTexture::EnrolClass();
    Object::RegisterAllClassTypes();
    InitializeManagerTableClassIDs();
    // The class initialisers create the active game-object lists and register the field-name
    // conversions of their stored forms, whose registry the engine's start-up makes first. The
    // runtime lasts as long as the process.
    MessageDispatchTable::Create();
    SerializationRenames::Create();
    Object::CallClassInitializers();
    Object::CallClassPostInitializers();
    GetMessageDispatchTable().Finalize();
    ManagerTable::SetManager(kTimeManagerSlot, CreateObjectFromCode<TimeManager>());
    ManagerTable::SetManager(kInputManagerSlot, CreateObjectFromCode<InputManager>());
    // What a loaded tag manager would register; tests have no "mainData".
    RegisterBuiltinTagsAndLayers();
    ManagerTable::SetManager(kDelayedCallManagerSlot, CreateObjectFromCode<DelayedCallManager>());
    manager = CreateObjectFromCode<MonoManager>();
    manager->SetAssemblyNames(assemblyNames);
    manager->AwakeAfterLoad(0);
    SetConsoleFile(nullptr);
    return *manager;
}

MonoImage* FindLoadedImage(const char* assemblyName)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return nullptr;
    int index = manager->GetAssemblyIndex(assemblyName);
    return index >= 0 ? manager->GetImage(static_cast<size_t>(index)) : nullptr;
}

MonoMethod* FindInternalCallMember(MonoClass* klass, const char* name)
{
    constexpr uint32_t kMethodImplInternalCall = 0x1000;
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        uint32_t implementation = 0;
        mono_method_get_flags(method, &implementation);
        if ((implementation & kMethodImplInternalCall) != 0 && std::string(mono_method_get_name(method)) == name)
            return method;
    }
    return nullptr;
}
