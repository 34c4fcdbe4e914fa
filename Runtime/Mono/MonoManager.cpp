/*
 * Loads the script assemblies into the managed runtime and answers lookups that lead from names or
 * class IDs to managed classes and script assets. A load has two steps: BeginReloadAssembly
 * releases what is tied to the old classes and loads the assembly at index 0, then
 * EndReloadAssembly loads the others and rebuilds the class tables. Assembly names, images and
 * mask entries share one index, and a null image marks an assembly that is not loaded. Script
 * lookups walk a set of instance IDs that AddScript fills.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/Core/GlobalCallbacks.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingMethodFactory_Mono.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/File.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Loading/PreloadManager.h"

#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr int kLogModeAssemblyLoadError = 0x44;
constexpr int kMonoBehaviourClassID = 114;
}

MonoManager* GetMonoManagerPtr()
{
    return dynamic_cast<MonoManager*>(ManagerTable::GetManager(kMonoManagerSlot));
}

// Requires an existing manager. Code that may run without one uses GetMonoManagerPtr or
// IsScriptingRuntimeAvailable instead.
MonoManager& GetMonoManager()
{
    return *GetMonoManagerPtr();
}

bool IsScriptingRuntimeAvailable()
{
    return GetMonoManagerPtr() != nullptr;
}

void MonoManager::RegisterClass()
{
    // The parent is registered first, unless that has been done already, because the registration
    // below refers to it by class ID.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "MonoManager", sizeof(MonoManager),
                              ProduceObject<MonoManager>, false);
}

MonoManager::MonoManager(MemLabelId label, int mode)
    : ScriptingManager(label, mode, this, new ScriptingMethodFactory_Mono)
{
}

MonoManager::~MonoManager()
{
    SetLogPreprocessHook(nullptr);
}

void MonoManager::AwakeAfterLoad(int awakeMode)
{
    // Tools that write data start the engine without the managed runtime: nothing to load into.
    if (GetScriptingRootDomain() == nullptr)
        return;
    ReloadAssemblies(GetAvailableAssemblyMask());
}

// Index 0 is marked without a look at the disk, so a missing file shows up as a failed load
// instead of being passed over. Index 1 stays unmarked, and the rest depend on their files: with
// five names and only the fourth file missing, the mask is true, false, true, false, true.
std::vector<bool> MonoManager::GetAvailableAssemblyMask() const
{
    std::vector<bool> mask(m_AssemblyNames.size(), false);
    if (mask.empty())
        return mask;
    mask[0] = true;
    for (size_t i = 2; i < m_AssemblyNames.size(); ++i)
        mask[i] = FileExists(PathToAbsolutePath(GetAssemblyPath(i)));
    return mask;
}

int MonoManager::ReloadAssemblies(const std::vector<bool>& mask)
{
    double startTime = 0.0;
    // Without the engine assembly the others are not attempted, and EndReloadAssembly must not
    // run.
    if (BeginReloadAssembly(startTime) == kReloadEngineAssemblyFailed)
        return kReloadEngineAssemblyFailed;
    return EndReloadAssembly(startTime, mask);
}

int MonoManager::BeginReloadAssembly(double& startTime)
{
    PrintConsole("Begin MonoManager ReloadAssembly\n");
    // The loading thread runs managed code (script fields, awake calls) and must not meet the
    // assemblies half replaced.
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->WaitForAllOperations();
    StopPreloadThread();
    startTime = HostTimeSinceStartup();
    RemoveLogEntriesWithIdentifier(GetInstanceID());
    m_FailedAssemblies.clear();
    if (!m_Images.empty())
        VORTA_ERROR("Reload Assembly may not be called multiple times in the player");
    // Native tables that refer to the old script classes go before the classes do.
    GlobalCallbacks::Get().terrainRegistration.Invoke();

    std::vector<Object*> behaviours;
    Object::FindObjectsOfTypeArray(kMonoBehaviourClassID, &behaviours, 0);
    // Pairs sort by execution order first and instance ID second, which makes the release order
    // repeatable: (-10, 7) comes before (0, 3), and that before (0, 5).
    std::vector<std::pair<int, int>> releaseOrder;
    releaseOrder.reserve(behaviours.size());
    for (Object* behaviour : behaviours)
        releaseOrder.emplace_back(ScriptExecutionOrderOf(behaviour->GetInstanceID()), behaviour->GetInstanceID());
    std::sort(releaseOrder.begin(), releaseOrder.end());
    // Looked up again by ID, so a behaviour destroyed by an earlier release is skipped.
    for (const std::pair<int, int>& entry : releaseOrder)
        if (MonoBehaviour* behaviour = ObjectCast<MonoBehaviour>(Object::FindLoaded(entry.second)))
            behaviour->ReleaseScriptInstance();

    // Every other engine object with a managed counterpart drops it too, so that no native
    // object keeps a managed object of the old assemblies.
    std::vector<Object*> objects;
    Object::FindObjectsOfTypeArray(Object::kClassID, &objects, 0);
    for (Object* object : objects)
        if (object->GetManagedObject() != nullptr)
            object->LinkManagedObject(nullptr);

    // The cached classes, methods and types point into the old images, so they are dropped before
    // the images are.
    ClearCommonScriptingClasses(m_CommonScriptingClasses);
    m_MethodRegistry->Clear();
    m_TypeRegistry->Clear();

    // An all-false mask loads nothing and just clears the images at 0 and 1. Without this, the
    // next LoadAssemblies call would find the old engine image still set and skip loading it.
    LoadAssemblies(std::vector<bool>{false, false});
    ConfigureRuntimeForScripts();
    // Only index 0 is requested, so a failure here can only be that of the engine assembly.
    bool engineFailed = LoadAssemblies(std::vector<bool>{true, false});
    mono_gc_collect(mono_gc_max_generation());

    // All images and class tables are emptied, so that GetClassVTable returns null and FindClass
    // is left with corlib, rather than either handing out classes from an earlier load.
    if (engineFailed)
    {
        for (MonoImage*& image : m_Images)
            image = nullptr;
        m_ClassIDToMonoClass.clear();
        m_ScriptingClassToClassID.clear();
        m_ClassVTables.clear();
        ClearCommonScriptingClasses(m_CommonScriptingClasses);
        return kReloadEngineAssemblyFailed;
    }
    return kReloadSucceeded;
}

int MonoManager::EndReloadAssembly(double startTime, std::vector<bool> mask)
{
    // Index 0 already has its image from BeginReloadAssembly and is skipped. The mask must still
    // mark it, because a false entry would clear that image again.
    bool failed = LoadAssemblies(mask);
    SetManagedObjectFieldOffsets(GetEngineClass("Object", true));
    RebuildClassIDToScriptingClass();
    AfterAssembliesLoaded();
    // Behaviours and scripts are expected to load after the assemblies. Finding one already here
    // is logged but does not fail the reload.
    if (Object::FindObjectsOfType(kMonoBehaviourClassID, nullptr, 0) != 0)
        VORTA_ERROR("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0");
    if (Object::FindObjectsOfType(MonoScript::kClassID, nullptr, 0) != 0)
        VORTA_ERROR("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0");
    PrintConsole("- Completed reload, in %6.3f seconds\n", static_cast<float>(HostTimeSinceStartup() - startTime));
    return failed ? kReloadOtherAssemblyFailed : kReloadSucceeded;
}

// Goes only as far as the shorter of the name list and the mask, so a mask of two entries leaves
// the images from index 2 on untouched. One failure does not stop the rest: the result is true if
// at least one marked assembly failed.
bool MonoManager::LoadAssemblies(std::vector<bool> mask)
{
    bool anyFailed = false;
    bool processedFirstTwo = false;
    for (size_t i = 0; i < m_AssemblyNames.size() && i < mask.size(); ++i)
    {
        if (!mask[i])
        {
            if (i < m_Images.size())
                m_Images[i] = nullptr;
            continue;
        }
        if (m_Images.size() <= i)
            m_Images.resize(i + 1, nullptr);
        // The first two assemblies are kept once loaded, while later ones are loaded afresh each
        // time they are marked.
        if (i < 2 && m_Images[i] != nullptr)
            continue;

        m_Images[i] = nullptr;
        std::string relativePath = GetAssemblyPath(i);
        std::string absolutePath = PathToAbsolutePath(relativePath);
        if (i < 2)
            processedFirstTwo = true;

        bool failed = true;
        TempString bytes;
        // Mono takes the size as a 32-bit number, so a larger file counts as failed instead of
        // being cut short by the cast.
        if (ReadWholeFile(bytes, absolutePath) && bytes.size() <= 0xFFFFFFFFu)
        {
            MonoImageOpenStatus status = MONO_IMAGE_OK;
            // The true after the size makes Mono copy the data, which it needs because bytes is
            // destroyed at the end of this iteration.
            MonoImage* image = mono_image_open_from_data_with_name(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                                   true, &status, false, absolutePath.c_str());
            if (image == nullptr || status != MONO_IMAGE_OK)
            {
                PrintConsole("Failed loading assembly %s\n", relativePath.c_str());
            }
            else
            {
                PrintConsole("Loading %s into Vorta Child Domain\n", absolutePath.c_str());
                MonoAssembly* assembly = mono_assembly_load_from_full(image, absolutePath.c_str(), &status, false);
                // The loaded assembly holds its own reference to the image, so the one from
                // opening it is given up whether or not the load succeeded.
                mono_image_close(image);
                if (assembly == nullptr)
                {
                    PrintConsole("Failed loading assembly '%s'\n", relativePath.c_str());
                }
                else
                {
                    // Taken from the assembly, because the reference behind the pointer opened
                    // above has just been released.
                    m_Images[i] = mono_assembly_get_image(assembly);
                    failed = false;
                }
            }
        }

        if (failed || m_Images[i] == nullptr)
        {
            std::string message = "Loading script assembly \"" + relativePath + "\" failed!";
            LogMessage(message.c_str(), 0, "Runtime/Mono/MonoManager", __LINE__, kLogModeAssemblyLoadError, 0,
                       GetInstanceID());
            m_FailedAssemblies.push_back(relativePath);
            anyFailed = true;
        }
    }

    // True once a load of index 0 or 1 was attempted, even if it failed. A call that handles only
    // later assemblies does not register the catcher again.
    if (processedFirstTwo)
        CallStaticMethodByClassName("UnhandledExceptionHandler", "RegisterUECatcher", nullptr);
    return anyFailed;
}

std::string MonoManager::GetAssemblyPath(size_t index) const
{
    return JoinPathComponents("Managed", m_AssemblyNames[index]);
}

int MonoManager::GetAssemblyIndex(const std::string& name) const
{
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
        if (m_AssemblyNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

// Expects a non-null image, since unloaded slots hold null and would match it.
int MonoManager::GetImageIndex(MonoImage* image) const
{
    for (size_t i = 0; i < m_Images.size(); ++i)
        if (m_Images[i] == image)
            return static_cast<int>(i);
    return -1;
}

MonoClass* MonoManager::FindClass(const char* ns, const char* name)
{
    // Corlib is asked first and then the images in index order, so when a name occurs twice the
    // earliest assembly wins.
    MonoClass* klass = mono_class_from_name(mono_get_corlib(), ns, name);
    if (klass != nullptr)
        return klass;
    for (MonoImage* image : m_Images)
    {
        if (image == nullptr)
            continue;
        klass = mono_class_from_name(image, ns, name);
        if (klass != nullptr)
            return klass;
    }
    return nullptr;
}

MonoClass* MonoManager::GetEngineClass(const char* name, bool optional)
{
    MonoImage* image = GetEngineImage();
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "VortaEngine", name) : nullptr;
    // The result is null in either case; optional only decides whether the missing class is
    // logged.
    if (klass == nullptr && !optional)
        VORTA_ERROR("Mono Class %s couldn't be found! This might lead to random crashes later on!", name);
    return klass;
}

MonoClass* MonoManager::FindScriptClass(const char* className, const char* ns, const char* assemblyName)
{
    if (GetScriptingRootDomain() == nullptr)
        return nullptr;
    MonoImage* image = nullptr;
    int index = GetAssemblyIndex(assemblyName);
    // A listed assembly is answered from its own slot alone, so one that failed to load is not
    // searched for elsewhere.
    if (index >= 0)
    {
        image = GetImage(static_cast<size_t>(index));
    }
    else
    {
        MonoAssemblyName* parsed = mono_assembly_name_new(assemblyName);
        if (parsed != nullptr)
        {
            // Finds only assemblies that Mono has loaded already, and does not load one.
            MonoAssembly* assembly = mono_assembly_loaded(parsed);
            if (assembly != nullptr)
                image = mono_assembly_get_image(assembly);
            // This call releases the strings inside the name and mono_free the structure itself,
            // so both are needed.
            mono_assembly_name_free(parsed);
            mono_free(parsed);
        }
    }
    if (image == nullptr)
        return nullptr;
    return mono_class_from_name(image, ns, className);
}

MonoVTable* MonoManager::GetClassVTable(int classID) const
{
    // A negative or too large ID gives null, as does one whose class has no managed counterpart.
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassVTables.size())
        return nullptr;
    return m_ClassVTables[static_cast<size_t>(classID)];
}

void MonoManager::AfterAssembliesLoaded()
{
    LookUpEngineManagedClasses(m_CommonScriptingClasses, *this);
    LookUpCoroutineFieldOffsets();
    if (m_CommonScriptingClasses.setProjectFolder == nullptr)
        return;
    // Creating the string and invoking the method both touch the managed heap, which requires a
    // thread attached to the runtime.
    if (!CheckCurrentThreadAttachedToScripting())
        return;
    std::string folder = GetBaseFolder();
    // An empty folder stays empty, as a lone slash would mean the root of the file system.
    if (!folder.empty())
        folder += "/";
    void* arguments[1] = {NewScriptingStringFromStdString(folder)};
    MonoObject* exception = nullptr;
    // The method is called without an instance. An exception it throws lands in the last argument
    // and is logged, so the load carries on.
    mono_runtime_invoke(m_CommonScriptingClasses.setProjectFolder->monoMethod, nullptr, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, "");
}

void MonoManager::RebuildClassIDToScriptingClass()
{
    // The base version goes first because it fills the class table from which the vtables are
    // made. Both tables then have the same size and are indexed by class ID.
    ScriptingManager::RebuildClassIDToScriptingClass();
    m_ClassVTables.assign(m_ClassIDToMonoClass.size(), nullptr);
    for (size_t classID = 0; classID < m_ClassIDToMonoClass.size(); ++classID)
        if (m_ClassIDToMonoClass[classID] != nullptr)
            m_ClassVTables[classID] = mono_class_vtable(mono_domain_get(), m_ClassIDToMonoClass[classID]);
}

void MonoManager::AddScript(const MonoScript* script)
{
    // The set holds IDs rather than pointers, so adding a script twice changes nothing. A null
    // script is entered as 0.
    m_Scripts.insert(script != nullptr ? script->GetInstanceID() : 0);
}

namespace
{
// Walks the scripts in instance-ID order, dropping those that can no longer be loaded, until
// the test accepts one.
template <typename Test>
MonoScript* FindInScripts(std::set<int>& scripts, Test test)
{
    for (auto it = scripts.begin(); it != scripts.end();)
    {
        MonoScript* script = PPtr<MonoScript>(*it).Deref();
        if (script == nullptr)
        {
            // Erasing yields the next position, which is why the loop advances by hand.
            it = scripts.erase(it);
            continue;
        }
        if (test(*script))
            return script;
        ++it;
    }
    return nullptr;
}
}

MonoScript* MonoManager::FindScriptByClassName(const std::string& className)
{
    // Compares the bare class name only, so with two scripts of that name in different namespaces
    // the one with the lower instance ID is returned.
    if (MonoScript* found = FindInScripts(m_Scripts, [&](MonoScript& script) { return script.GetScriptClassName() == className; }))
        return found;
    // A build holds scripts only for the classes its scenes use. A behaviour or scriptable
    // object class of a loaded assembly named at run time gets its script made on first use,
    // as adding a component by type does.
    MonoClass* klass = FindScriptAssemblyClass(className);
    if (klass == nullptr)
        return nullptr;
    // A namespaced name does not match the script's class name alone.
    if (MonoScript* found = FindLoadedScriptForClass(klass))
        return found;
    return CreateMonoScriptForClass(klass);
}

MonoClass* MonoManager::FindScriptAssemblyClass(const std::string& className)
{
    // The last dot separates the two parts: "Game.UI.Panel" gives "Game.UI" and "Panel", while a
    // plain "Panel" gets an empty namespace.
    const size_t dot = className.rfind('.');
    const std::string ns = dot == std::string::npos ? std::string() : className.substr(0, dot);
    const std::string name = dot == std::string::npos ? className : className.substr(dot + 1);
    MonoClass* behaviour = GetEngineClass("MonoBehaviour", true);
    MonoClass* scriptable = GetEngineClass("ScriptableObject", true);
    auto scriptClass = [&](MonoImage* image, const char* inNamespace) -> MonoClass* {
        MonoClass* klass = image != nullptr ? mono_class_from_name(image, inNamespace, name.c_str()) : nullptr;
        if (klass == nullptr)
            return nullptr;
        // A class of the right name that derives from neither base is turned down, and the search
        // moves on to the next image.
        if ((behaviour != nullptr && mono_class_is_subclass_of(klass, behaviour, false)) ||
            (scriptable != nullptr && mono_class_is_subclass_of(klass, scriptable, false)))
            return klass;
        return nullptr;
    };
    for (MonoImage* image : m_Images)
        if (MonoClass* klass = scriptClass(image, ns.c_str()))
            return klass;
    // The engine's own behaviours and scriptable objects (the skin, the authorization dialog) go
    // by their bare names too, as its native components do; a script class of that name wins.
    return ns.empty() ? scriptClass(GetEngineImage(), "VortaEngine") : nullptr;
}

// All three parts must match, and unlike FindScriptByClassName this creates no script when none
// does.
MonoScript* MonoManager::FindScript(const std::string& className, const std::string& ns, const std::string& assemblyName)
{
    return FindInScripts(m_Scripts, [&](MonoScript& script) {
        return script.GetScriptClassName() == className && script.GetNameSpace() == ns &&
               script.GetAssemblyName() == assemblyName;
    });
}

MonoScript* MonoManager::FindLoadedScriptForClass(MonoClass* klass)
{
    // Mono keeps one MonoClass for a loaded type, so comparing pointers is enough to tell classes
    // apart, namespaces included.
    return FindInScripts(m_Scripts, [&](MonoScript& script) { return script.GetClass() == klass; });
}
