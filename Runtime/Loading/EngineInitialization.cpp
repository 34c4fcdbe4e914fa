/*
 * Starts the engine in two stages and takes it down again. InitializeEngine registers the classes
 * and creates the tables and managers that InitializeEngineGraphics builds on when it adds the job
 * scheduler, shaders and built-in resources. CleanupEngine destroys the objects first and the
 * services around them afterwards. Other subsystems take part through optional hooks and class
 * enrolments, which must be in place before the stage that runs them.
 */
#include "Runtime/Loading/EngineInitialization.h"

#include "Runtime/Core/CoreClassList.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Loading/LevelCompletion.h"
#include "Runtime/Loading/LoadingClassList.h"
#include "Runtime/Loading/ResourceManager.h"

#include <ctime>
#include <vector>

namespace
{
bool s_GraphicsInitialized = false;

// A hook nobody filled in is null and its step is skipped.
void RunStep(EngineSubsystemHooks::Step step)
{
    if (step != nullptr)
        step();
}

constexpr int kHideFlagDontUnload = 4;

bool HasDontUnloadFlag(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagDontUnload) != 0;
}

// Instance IDs rather than pointers: destroying one object may take others with it.
std::vector<int> LoadedInstanceIDs(int classID)
{
    std::vector<int> ids;
    Object::FindObjectsOfType(classID, &ids, 0);
    return ids;
}
std::vector<ModuleClassEnrolment>& ModuleClassEnrolments()
{
    // Built on first use, so a static initializer in another source file can enrol before this
    // file's own globals are constructed.
    static std::vector<ModuleClassEnrolment> enrolments;
    return enrolments;
}
} // namespace

void AddModuleClassEnrolment(ModuleClassEnrolment enrol)
{
    ModuleClassEnrolments().push_back(enrol);
}

EngineSubsystemHooks& GetEngineSubsystemHooks()
{
    static EngineSubsystemHooks hooks;
    return hooks;
}

void EnrolModuleClasses()
{
    for (ModuleClassEnrolment enrol : ModuleClassEnrolments())
        enrol();
}

bool InitializeEngine()
{
    EngineSubsystemHooks& hooks = GetEngineSubsystemHooks();
    RecordMainThread();

    // The enrolments all come before RegisterAllClassTypes, so that module classes are there when
    // it runs.
    RegisterAllCoreClasses();
    RegisterAllLoadingClasses();
    EnrolModuleClasses();
    Object::RegisterAllClassTypes();

    MessageDispatchTable::Create();
    InitializeManagerTableClassIDs();

    RunStep(hooks.createRenderTexturePool);
    RunStep(hooks.createScreenManager);
    RunStep(hooks.createGUIManager);

    Object::CallClassInitializers();
    return true;
}

bool InitializeEngineGraphics()
{
    // A repeated call succeeds without creating a second scheduler or invoking the callback again.
    if (s_GraphicsInitialized)
        return true;
    EngineSubsystemHooks& hooks = GetEngineSubsystemHooks();
    PrintConsole("Initialize engine version: %s\n", kEngineVersionText);

    CreateJobScheduler();
    RunStep(hooks.createShaderGlobalState);

    Object::CallClassPostInitializers();
    GetMessageDispatchTable().Finalize();

    ResourceManager::RegisterBuiltinResources();
    RunStep(hooks.createDefaultShader);

    // Set before the callback, so that a listener asking IsEngineGraphicsInitialized gets true and
    // a nested call returns at once.
    s_GraphicsInitialized = true;
    GlobalCallbacks::Get().initializedGraphics.Invoke();
    return true;
}

bool IsEngineGraphicsInitialized()
{
    return s_GraphicsInitialized;
}

void CleanupAllObjects()
{
    EngineSubsystemHooks& hooks = GetEngineSubsystemHooks();

    // Scene objects first, through the checked path so that their components are told.
    std::vector<int> sceneObjects;
    CollectSceneGameObjectIDs(sceneObjects);
    for (int id : sceneObjects)
        DestroyObjectImmediateChecked(Object::FindLoaded(id), false);
    // Takes game objects the scene collection did not list. Persistent ones are left for the
    // passes below.
    for (int id : LoadedInstanceIDs(Vorta::GameObject::kClassID))
    {
        Object* object = Object::FindLoaded(id);
        if (object != nullptr && !object->IsPersistent())
            DestroyObjectImmediateChecked(object, false);
    }

    // Held until the end of the function, so that nothing destroyed in between can bring new
    // objects into being.
    LockObjectCreation();
    RunStep(hooks.clearTextMeshCache);
    RunStep(hooks.releaseAllTemporaryRenderTextures);
    RunStep(hooks.forgetCurrentFrameTemporaryRenderTextures);

    // The first pass spares objects with the flag and the second takes them: hide flags 5 contain
    // 4 and wait, hide flags 3 do not and go at once. Game managers outlast both passes, so they
    // are still there while other objects are destroyed.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int id : LoadedInstanceIDs(Object::kClassID))
        {
            Object* object = Object::FindLoaded(id);
            if (object == nullptr || object->IsDerivedFromClass(GameManager::kClassID))
                continue;
            if (pass == 0 && HasDontUnloadFlag(*object))
                continue;
            DestroyObjectUnlocked(object);
        }
    }

    // The player settings (slot 0) go with the rest below.
    PersistentManagerInterface* persistentManager = GetPersistentManagerPtr();
    for (int slot = kManagerSlotCount - 1; slot >= 1; --slot)
    {
        Object* manager = ManagerTable::GetManager(slot);
        if (manager == nullptr)
            continue;
        // Detaching needs the instance ID, so it comes before the destruction; clearing the slot
        // afterwards keeps the table from returning a dead pointer.
        if (persistentManager != nullptr)
            persistentManager->DetachObjectFromFile(manager->GetInstanceID(), 0);
        DestroyObjectUnlocked(manager);
        ManagerTable::SetManager(slot, nullptr);
    }

    // No filter this time: whatever is still loaded goes, managers outside the table included.
    for (int id : LoadedInstanceIDs(Object::kClassID))
        DestroyObjectUnlocked(Object::FindLoaded(id));

    RunStep(hooks.cleanupMaterialsAtShutdown);
    RunStep(hooks.stopScreenshotWriter);
    UnlockObjectCreation();
}

void CleanupEngine()
{
    EngineSubsystemHooks& hooks = GetEngineSubsystemHooks();
    RunStep(hooks.finishGraphicsDeviceRendering);
    RunStep(hooks.clearTextMeshCache);
    CleanupAllObjects();

    FreeMessageDescriptorList();
    Object::CallClassCleanups();
    RunStep(hooks.destroyShaderGlobalState);
    RunStep(hooks.destroyRenderTexturePool);
    RunStep(hooks.destroyGUIManager);
    DestroyJobScheduler();
    MessageDispatchTable::Destroy();
    RunStep(hooks.destroyScreenManager);
    CleanupLogListeners();
    // Lets a later InitializeEngineGraphics do its work again instead of returning early.
    s_GraphicsInitialized = false;
}

uint64_t GetHostClockTicks()
{
    // The monotonic clock does not follow changes of the wall clock, so only differences between
    // readings mean anything. A reading of 2 s and 5 ns gives 2000000005.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    // The monotonic clock counts nanoseconds: the host's tick ratio is 1 / 1.
    constexpr uint64_t kNumerator = 1;
    constexpr uint64_t kDenominator = 1;
    return ticks * kNumerator / kDenominator;
}
