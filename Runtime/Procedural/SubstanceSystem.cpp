/*
 * Generates procedural materials' textures on one worker thread, which the player loop wakes and
 * whose results it uploads. A material first waits in the init queue until the worker links it.
 * Its work then travels as a SubstanceRequest through the unqueued inputs, the generation queue,
 * the current request and the finished list, until Update uploads and destroys it. Each stage has
 * its own mutex, and a request enters the next before leaving the last, so a search of the stages
 * in that order does not miss it. Cancelling walks the same path and waits for a running
 * computation.
 */
#include "Runtime/Procedural/SubstanceSystem.h"

#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralModule.h"
#include "Runtime/Procedural/ProceduralTexture.h"

#include <algorithm>
#include <atomic>

namespace
{
// Requests made and not yet destroyed, in any list or in the worker's hands. While it and the
// init queue read 0, every list is empty and a frame's update has nothing to do.
std::atomic<size_t> s_LiveRequests{0};

SubstanceSystem* s_Instance = nullptr;
constexpr uint64_t kMinimumWorkingBudget = 134217728;
// The kit hands a finished output over with these flags, one output at a time.
constexpr uint32_t kOutputRetrieveFlags = 2;

// Output pixels are handed over allocated with the procedural label; integration and every drop
// free them the same way.
void FreeOutputPixels(SubstanceSystem::OutputMap& outputs)
{
    for (auto& [texture, output] : outputs)
    {
        if (output.pixels != nullptr)
            VORTA_FREE(kMemSubstance, output.pixels);
        output.pixels = nullptr;
    }
}

void StoreValue(SubstanceRequest& request, const std::string& name, const SubstanceInputValue& value)
{
    // A later value for the same name replaces the earlier one: setting 0.2 and then 0.7 before
    // the rebuild computes once, with 0.7.
    request.values[name] = value;
}

bool IsMaterialInList(const std::vector<ProceduralMaterial*>& list, const ProceduralMaterial* material)
{
    return std::find(list.begin(), list.end(), material) != list.end();
}

// The material named by a cancel's key: a comparison of pointers only.
bool IsMaterial(ProceduralMaterial* material, const void* key)
{
    return material == key;
}
} // namespace

SubstanceSystem* SubstanceSystem::Get()
{
    return s_Instance;
}

void SubstanceSystem::CreateInstance(ISubstanceKit* kit, BatchLinker linker)
{
    if (s_Instance != nullptr)
        return;
    s_Instance = new SubstanceSystem(kit, linker);
    // First in every iteration of the player loop; the device's reloads regenerate procedural
    // textures.
    GetPlayerLoopSubsystemCalls().updateProceduralMaterials = [] {
        if (s_Instance != nullptr)
            s_Instance->Update(false);
    };
    Texture::SetProceduralMaterialReload(ProceduralMaterial::ReloadAll);
    PreloadIntegrationHooks& loading = GetPreloadIntegrationHooks();
    loading.beginProceduralLoad = [] {
        if (s_Instance != nullptr)
            s_Instance->IncrementLoadGeneration();
    };
    loading.waitForProceduralLoad = [](LoadProgress* progress) {
        if (s_Instance != nullptr)
            s_Instance->WaitForGeneration(progress);
    };
    loading.isProceduralLoadDone = [] { return s_Instance == nullptr || s_Instance->IsGenerationDone(); };
    loading.updateProcedural = [](bool dropQueued) {
        if (s_Instance != nullptr)
            s_Instance->Update(dropQueued);
    };
    PublishProceduralModule(true);
}

void SubstanceSystem::DestroyInstance()
{
    if (s_Instance == nullptr)
        return;
    // The hooks go first, so that no player loop iteration or load starts a call into an instance
    // being deleted.
    PublishProceduralModule(false);
    GetPlayerLoopSubsystemCalls().updateProceduralMaterials = nullptr;
    Texture::SetProceduralMaterialReload(nullptr);
    PreloadIntegrationHooks& loading = GetPreloadIntegrationHooks();
    loading.beginProceduralLoad = nullptr;
    loading.waitForProceduralLoad = nullptr;
    loading.isProceduralLoadDone = nullptr;
    loading.updateProcedural = nullptr;
    // The worker still reaches the instance through Get until the destructor has joined it.
    delete s_Instance;
    s_Instance = nullptr;
}

// Each level from 0 to 2 doubles the budget, level 3 gives 0, and anything else, negative levels
// included, gives 1. SetMemoryBudget tests for exactly this 1 when a material is being computed,
// so the two places have to change together.
uint64_t SubstanceSystem::CacheSizeToBudget(int level)
{
    switch (level)
    {
    case 0:
        return 134217728;
    case 1:
        return 268435456;
    case 2:
        return 536870912;
    case 3:
        return 0;
    default:
        return 1;
    }
}

SubstanceSystem::SubstanceSystem(ISubstanceKit* kit, BatchLinker linker) : m_Kit(kit), m_Linker(linker)
{
    if (m_Kit != nullptr && m_Kit->CreateContext(&m_Context, this, ISubstanceKit::kContextVersion, 0) != 0)
    {
        VORTA_ERROR("Failed to create the procedural texture kit's context: procedural materials are not generated");
        m_Context = nullptr;
    }
    if (m_Context != nullptr)
    {
        // One Callback object serves all six registrations: the entry point is assigned just
        // before the SetCallback whose kind names it. The `this` given to CreateContext is what
        // the callbacks cast back from their user data.
        ISubstanceKit::Callback callback;
        callback.allocate = OnMalloc;
        m_Kit->SetCallback(m_Context, ISubstanceKit::kCallbackMalloc, callback);
        callback.release = OnFree;
        m_Kit->SetCallback(m_Context, ISubstanceKit::kCallbackFree, callback);
        callback.inputImage = OnInputImage;
        m_Kit->SetCallback(m_Context, ISubstanceKit::kCallbackInputImage, callback);
        callback.imageReleased = [](void*, SubstanceHandle*, uint32_t) {};
        m_Kit->SetCallback(m_Context, ISubstanceKit::kCallbackImageReleased, callback);
        callback.moreMemory = OnBudgetTooSmall;
        m_Kit->SetCallback(m_Context, ISubstanceKit::kCallbackMoreMemory, callback);
        callback.outputCompleted = OnOutputCompleted;
        m_Kit->SetCallback(m_Context, ISubstanceKit::kCallbackOutputCompleted, callback);
    }
    m_Thread.SetName("VortaSubstanceThread");
    if (!m_Thread.Run(ThreadLoop, this))
        VORTA_ERROR("Could not start the procedural texture worker thread");
    SetProcessorUsage(kUsageOne);
}

SubstanceSystem::~SubstanceSystem()
{
    if (m_Thread.IsRunning())
    {
        // The quit request must be up before the wake-up, or the worker could sleep again.
        m_Quit.store(true, std::memory_order_release);
        {
            Mutex::AutoLock lock(m_SemaphoreMutex);
            m_Semaphore.Signal();
        }
        m_Thread.StopAndJoin(true);
    }
    // Only after the join: a computation on the worker still uses the context, and the lists below
    // are walked without their locks.
    if (m_Context != nullptr)
        m_Kit->ReleaseContext(m_Context);
    for (RequestList* list : {&m_UnqueuedInputs, &m_GenerationQueue, &m_Finished})
    {
        for (SubstanceRequest* request : *list)
            DestroyRequest(request);
        list->clear();
    }
    DestroyRequest(m_CurrentRequest);
    m_CurrentRequest = nullptr;
}

// Sleeps until Update or the destructor signals, then makes up to kRequestsPerWakeUp passes. Work
// beyond that stays queued until a later Update finds the system not idle and signals again.
uint32_t SubstanceSystem::ThreadLoop(void* userData)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(userData);
    while (!system.m_Quit.load(std::memory_order_acquire))
    {
        system.m_Semaphore.WaitForSignal();
        {
            // Signals given while the worker computed count as one wake-up.
            Mutex::AutoLock lock(system.m_SemaphoreMutex);
            system.m_Semaphore.Reset();
        }
        if (system.m_Quit.load(std::memory_order_acquire))
            break;
        for (int i = 0; i < kRequestsPerWakeUp; ++i)
            system.ProcessOne();
    }
    return 0;
}

// One step of the worker: links whatever waits for a handle, then takes the oldest generation
// request through its input values, budget and computation. Linking comes first because
// ProcessInitQueue queues rebuilds for the materials it linked, so one of them can be computed in
// the same step.
void SubstanceSystem::ProcessOne()
{
    bool initPending;
    {
        // Released before ProcessInitQueue, which takes the processing lock first and this one
        // inside it; holding it across the call would reverse that order.
        Mutex::AutoLock lock(m_InitQueueMutex);
        initPending = !m_InitQueue.empty();
    }
    if (initPending)
        ProcessInitQueue();

    SubstanceRequest* request;
    {
        Mutex::AutoLock queueLock(m_GenerationQueueMutex);
        if (m_GenerationQueue.empty())
            return;
        request = m_GenerationQueue.front();
        Mutex::AutoLock currentLock(m_CurrentMutex);
        m_CurrentRequest = request;
        m_GenerationQueue.pop_front();
        // A texture being destroyed forgets itself in every list first, then waits while the
        // current request's copy lists it: the copy is taken in the same span as the request
        // becomes current.
        Mutex::AutoLock listsLock(ProceduralMaterial::GetLoadedTexturesMutex());
        request->textures = request->material->GetLoadedTextures();
    }
    ProceduralMaterial* material = request->material;
    {
        // A fixed "$outputsize" or "$randomseed" links the material again here; links read the
        // texture lists under this lock, which a texture's destruction takes to forget itself.
        Mutex::AutoLock processingLock(m_InitProcessingMutex);
        for (const auto& [name, value] : request->values)
            material->ApplyInputValue(name, value);
    }
    // The reset is used up once: the first request of the noted material clears the pointer under
    // the lock, then sets its handle to the budget of its cache level before computing.
    bool resetBudget;
    {
        Mutex::AutoLock lock(m_ActiveBudgetMutex);
        resetBudget = material == m_BudgetResetMaterial;
        if (resetBudget)
            m_BudgetResetMaterial = nullptr;
    }
    if (resetBudget)
        SetMemoryBudget(material, false, false);
    // Emptied so that OnOutputCompleted cannot match an output identifier to a texture of the
    // previous computation.
    m_OutputMap.clear();
    const bool started = material->StartComputation(*request);
    {
        // The request stops being current as it becomes finished: once in the finished list,
        // Update may destroy it, and nothing may reach it as the current one after that.
        Mutex::AutoLock currentLock(m_CurrentMutex);
        if (started)
        {
            Mutex::AutoLock lock(m_FinishedMutex);
            m_Finished.push_back(request);
        }
        m_CurrentRequest = nullptr;
    }
    // A request that did not start was never put into the finished list, so it still belongs to
    // this function. It is destroyed only once it is no longer current.
    if (!started)
        DestroyRequest(request);
}

// Links the waiting materials as one batch. The processing lock is held throughout, so
// SetInputValue and the cancel functions wait until both the link and the queuing after it are
// done.
void SubstanceSystem::ProcessInitQueue()
{
    Mutex::AutoLock processingLock(m_InitProcessingMutex);
    std::vector<ProceduralMaterial*> batch;
    {
        Mutex::AutoLock lock(m_InitQueueMutex);
        // A copy, because the queue's own lock is not held while linking: materials added
        // meanwhile stay for the next batch. The linked ones remain in the queue until each is
        // handled below, so the waiting functions still find them there.
        batch = m_InitQueue;
    }
    LinkBatch(batch);
    for (ProceduralMaterial* material : batch)
    {
        // A material that is to do nothing on load is linked but not computed, unless QueueRebuild
        // marked it on demand while it had no handle.
        if (!material->IsInvalid() &&
            (material->HasFlag(ProceduralMaterial::kFlagOnDemand) || material->GetLoadingBehavior() != ProceduralMaterial::kDoNothing))
        {
            QueueRebuild(material);
            SetBudgetResetMaterial(material);
        }
        Mutex::AutoLock lock(m_InitQueueMutex);
        auto found = std::find(m_InitQueue.begin(), m_InitQueue.end(), material);
        if (found != m_InitQueue.end())
            m_InitQueue.erase(found);
        m_InitQueued.store(m_InitQueue.size(), std::memory_order_release);
    }
}

// Wakes the worker, discards unclaimed input values, advances animated materials and uploads a
// limited number of finished requests. With dropQueued the animation is skipped and the generation
// queue is emptied at the end, but finished requests are still uploaded.
void SubstanceSystem::Update(bool dropQueued)
{
    if (!dropQueued && NothingQueued() && m_AnimatedCount.load(std::memory_order_acquire) == 0)
        return;
    if (!IsIdle())
    {
        Mutex::AutoLock lock(m_SemaphoreMutex);
        m_Semaphore.Signal();
    }
    {
        // SetInputValue collects values here until QueueRebuild moves them to the generation
        // queue. What is still here when Update runs is discarded without reaching the material,
        // so a value takes effect only if its rebuild is queued before the next Update.
        Mutex::AutoLock lock(m_UnqueuedInputMutex);
        for (SubstanceRequest* request : m_UnqueuedInputs)
            DestroyRequest(request);
        m_UnqueuedInputs.clear();
    }
    // While some thread waits for generation, animation could keep adding work for that wait to
    // sit through, so it pauses.
    if (!m_Waiting.load(std::memory_order_acquire) && !dropQueued)
    {
        TimeManager* time = GetTimeManagerPtr();
        const float now = time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0F;
        Mutex::AutoLock lock(m_AnimatedMutex);
        // A material's update may re-link it, which never touches this list; copying keeps the
        // walk safe anyway should an update register or cancel another material.
        const std::vector<ProceduralMaterial*> animated = m_Animated;
        for (ProceduralMaterial* material : animated)
            material->UpdateAnimation(now);
    }
    // The limit bounds the uploads of one call. Requests left over keep s_LiveRequests above 0, so
    // the next Update does not return early and goes on with them.
    for (int i = 0; i < kIntegrationsPerUpdate; ++i)
    {
        SubstanceRequest* request;
        {
            Mutex::AutoLock lock(m_FinishedMutex);
            if (m_Finished.empty())
                break;
            request = m_Finished.front();
            m_Finished.pop_front();
        }
        for (auto& [texture, output] : request->outputs)
            texture->UploadSubstanceOutput(output);
        DestroyRequest(request);
    }
    if (dropQueued)
        StopRebuilds();
}

void SubstanceSystem::LinkBatch(std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    if (m_Linker != nullptr && m_Context != nullptr)
    {
        m_Linker(materials);
        return;
    }
    VORTA_ERROR("Procedural materials cannot be linked: %s", m_Context == nullptr ? "the procedural texture kit is missing" : "no linker is installed");
    // The flag makes QueueRebuild, QueueForInit and SetInputValue turn these materials away, so
    // they are not queued for linking again.
    for (ProceduralMaterial* material : materials)
        material->SetFlags(material->GetFlags() | ProceduralMaterial::kFlagInvalid);
}

bool SubstanceSystem::IsIdle()
{
    if (NothingQueued())
        return true;
    {
        // The lists are read in the order a request moves through them, one lock at a time.
        // Reading the current request before the generation queue could miss a request that
        // becomes current between the two reads.
        Mutex::AutoLock lock(m_InitQueueMutex);
        if (!m_InitQueue.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_UnqueuedInputMutex);
        if (!m_UnqueuedInputs.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_GenerationQueueMutex);
        if (!m_GenerationQueue.empty())
            return false;
    }
    {
        Mutex::AutoLock lock(m_CurrentMutex);
        if (m_CurrentRequest != nullptr)
            return false;
    }
    Mutex::AutoLock lock(m_FinishedMutex);
    return m_Finished.empty();
}

bool SubstanceSystem::NothingQueued() const
{
    return s_LiveRequests.load(std::memory_order_acquire) == 0 && m_InitQueued.load(std::memory_order_acquire) == 0;
}

// Frees the pixels still held by the outputs and lowers the count that NothingQueued reads.
// Deleting a request directly would leave that count above 0 for good, and Update would lose its
// early return. Taking the request out of its list is up to the caller.
void SubstanceSystem::DestroyRequest(SubstanceRequest* request)
{
    if (request == nullptr)
        return;
    FreeOutputPixels(request->outputs);
    delete request;
    s_LiveRequests.fetch_sub(1, std::memory_order_release);
}

// The caller holds the lock of the list it passes in, and keeps it for as long as it uses the
// request found.
SubstanceRequest* SubstanceSystem::FindRequest(RequestList& list, ProceduralMaterial* material)
{
    for (SubstanceRequest* request : list)
    {
        if (request->material == material)
            return request;
    }
    return nullptr;
}

bool SubstanceSystem::IsGenerationDone()
{
    if (NothingQueued())
        return true;
    // Only materials stamped with the current load generation count: if it is 5, a queued material
    // from generation 4 does not hold the load up.
    const int generation = GetLoadGeneration();
    auto ofGeneration = [generation](const ProceduralMaterial* material) { return material->GetLoadGeneration() == generation; };
    auto listHas = [&](Mutex& mutex, const RequestList& list) {
        Mutex::AutoLock lock(mutex);
        return std::any_of(list.begin(), list.end(), [&](const SubstanceRequest* r) { return ofGeneration(r->material); });
    };
    {
        Mutex::AutoLock lock(m_InitQueueMutex);
        if (std::any_of(m_InitQueue.begin(), m_InitQueue.end(), ofGeneration))
            return false;
    }
    if (listHas(m_UnqueuedInputMutex, m_UnqueuedInputs) || listHas(m_GenerationQueueMutex, m_GenerationQueue))
        return false;
    {
        Mutex::AutoLock lock(m_CurrentMutex);
        if (m_CurrentRequest != nullptr && ofGeneration(m_CurrentRequest->material))
            return false;
    }
    return !listHas(m_FinishedMutex, m_Finished);
}

void SubstanceSystem::WaitForGeneration(LoadProgress* progress)
{
    m_Waiting.store(true, std::memory_order_release);
    size_t waiting;
    {
        Mutex::AutoLock lock(m_InitQueueMutex);
        waiting = m_InitQueue.size();
    }
    if (progress != nullptr)
        progress->AddTotal(static_cast<float>(waiting));
    while (!IsGenerationDone())
    {
        // Any other thread only sleeps here: it depends on the main thread's own Updates to signal
        // the worker and to empty the finished list, without which the wait does not end.
        if (CurrentThreadIsMainThread())
            Update(false);
        if (progress != nullptr)
        {
            size_t now;
            {
                Mutex::AutoLock lock(m_InitQueueMutex);
                now = m_InitQueue.size();
            }
            // Progress follows the init queue alone. With 5 materials queued the total grows by 5;
            // when 3 remain, the step is 2. The sizes are converted before subtracting because
            // they are unsigned and the queue may have grown, which makes the step negative.
            progress->Step(static_cast<float>(waiting) - static_cast<float>(now));
            waiting = now;
        }
        Thread::Sleep(0.001);
    }
    m_Waiting.store(false, std::memory_order_release);
}

// Unqueued inputs do not count as busy: until a QueueRebuild moves them the worker does not get
// them, so waiting for them would be pointless.
bool SubstanceSystem::IsMaterialBusy(ProceduralMaterial* material)
{
    {
        Mutex::AutoLock lock(m_InitQueueMutex);
        if (IsMaterialInList(m_InitQueue, material))
            return true;
    }
    {
        Mutex::AutoLock lock(m_GenerationQueueMutex);
        if (FindRequest(m_GenerationQueue, material) != nullptr)
            return true;
    }
    {
        Mutex::AutoLock lock(m_CurrentMutex);
        if (m_CurrentRequest != nullptr && m_CurrentRequest->material == material)
            return true;
    }
    Mutex::AutoLock lock(m_FinishedMutex);
    return FindRequest(m_Finished, material) != nullptr;
}

// On the main thread this returns with the material's results uploaded, because the finished list
// counts as busy and Update is what empties it.
void SubstanceSystem::WaitForMaterial(ProceduralMaterial* material)
{
    m_Waiting.store(true, std::memory_order_release);
    while (IsMaterialBusy(material))
    {
        if (CurrentThreadIsMainThread())
            Update(false);
        Thread::Sleep(0.001);
    }
    m_Waiting.store(false, std::memory_order_release);
}

void SubstanceSystem::SetInputValue(ProceduralMaterial* material, const std::string& name, const SubstanceInputValue& value)
{
    if (material == nullptr)
        return;
    // The worker links the materials of the init queue under this lock, writing their inputs,
    // flags and handle record; a value applied directly, or the question whether the material
    // has a handle yet, must not run beside that. The worker takes the queue locks below while
    // holding this one, so it is taken first; callers hold no material's inputs lock, which the
    // worker may take while it holds this one.
    Mutex::AutoLock processingLock(m_InitProcessingMutex);
    if (material->IsInvalid())
        return;
    // Without a handle there is nothing to recompute yet, so the value goes straight into the
    // material, where the later link finds it.
    if (!material->HasSubstanceHandle())
    {
        material->ApplyInputValue(name, value);
        return;
    }
    {
        Mutex::AutoLock lock(m_GenerationQueueMutex);
        // A request not yet started takes the value along. One already being computed has left
        // this queue and is not altered; the value then goes into a separate request below.
        if (SubstanceRequest* queued = FindRequest(m_GenerationQueue, material))
        {
            StoreValue(*queued, name, value);
            return;
        }
    }
    Mutex::AutoLock lock(m_UnqueuedInputMutex);
    if (SubstanceRequest* unqueued = FindRequest(m_UnqueuedInputs, material))
    {
        StoreValue(*unqueued, name, value);
        return;
    }
    bool waitingForHandle;
    {
        Mutex::AutoLock initLock(m_InitQueueMutex);
        waitingForHandle = IsMaterialInList(m_InitQueue, material);
    }
    if (waitingForHandle)
    {
        material->ApplyInputValue(name, value);
        return;
    }
    SubstanceRequest* request = new SubstanceRequest;
    s_LiveRequests.fetch_add(1, std::memory_order_release);
    request->material = material;
    StoreValue(*request, name, value);
    m_UnqueuedInputs.push_back(request);
}

void SubstanceSystem::QueueRebuild(ProceduralMaterial* material)
{
    if (material == nullptr || material->IsInvalid())
        return;
    if (!material->HasSubstanceHandle())
    {
        // ProcessInitQueue would link a material with this loading behavior and then leave it
        // alone; the flag records that a rebuild was asked for.
        if (material->GetLoadingBehavior() == ProceduralMaterial::kDoNothing)
            material->SetFlags(material->GetFlags() | ProceduralMaterial::kFlagOnDemand);
        QueueForInit(material);
        return;
    }
    // Both locks are held from the search to the move, so Update cannot discard the unqueued
    // request between the two steps. Where the two nest, the unqueued lock comes first.
    Mutex::AutoLock unqueuedLock(m_UnqueuedInputMutex);
    Mutex::AutoLock queueLock(m_GenerationQueueMutex);
    // One queued request per material is enough, since SetInputValue adds later values to it.
    if (FindRequest(m_GenerationQueue, material) != nullptr)
        return;
    auto unqueued = std::find_if(m_UnqueuedInputs.begin(), m_UnqueuedInputs.end(),
                                 [material](const SubstanceRequest* r) { return r->material == material; });
    if (unqueued != m_UnqueuedInputs.end())
    {
        m_GenerationQueue.push_back(*unqueued);
        m_UnqueuedInputs.erase(unqueued);
        return;
    }
    // A request without values recomputes the material with the inputs it already has.
    SubstanceRequest* request = new SubstanceRequest;
    s_LiveRequests.fetch_add(1, std::memory_order_release);
    request->material = material;
    m_GenerationQueue.push_back(request);
}

void SubstanceSystem::QueueForInit(ProceduralMaterial* material)
{
    if (material == nullptr || material->IsInvalid() || material->HasSubstanceHandle())
        return;
    SubstanceRequest* unqueued = nullptr;
    {
        Mutex::AutoLock lock(m_UnqueuedInputMutex);
        auto found = std::find_if(m_UnqueuedInputs.begin(), m_UnqueuedInputs.end(),
                                  [material](const SubstanceRequest* r) { return r->material == material; });
        if (found != m_UnqueuedInputs.end())
        {
            unqueued = *found;
            m_UnqueuedInputs.erase(found);
        }
    }
    // Collected values are written into the material before it is queued, because the worker may
    // start the link as soon as it finds the material there.
    if (unqueued != nullptr)
    {
        for (const auto& [name, value] : unqueued->values)
            material->ApplyInputValue(name, value);
        DestroyRequest(unqueued);
    }
    Mutex::AutoLock lock(m_InitQueueMutex);
    if (!IsMaterialInList(m_InitQueue, material))
        m_InitQueue.push_back(material);
    // Has to follow each change of the queue, under the queue's lock: NothingQueued reads this
    // count instead of the queue itself.
    m_InitQueued.store(m_InitQueue.size(), std::memory_order_release);
}

void SubstanceSystem::RegisterAnimated(ProceduralMaterial* material)
{
    if (material == nullptr || !material->HasFlag(ProceduralMaterial::kFlagAnimated))
        return;
    Mutex::AutoLock lock(m_AnimatedMutex);
    if (!IsMaterialInList(m_Animated, material))
        m_Animated.push_back(material);
    m_AnimatedCount.store(m_Animated.size(), std::memory_order_release);
}

// Removes the work of the materials `matches` accepts, stage by stage in the order requests
// travel, so that work under way cannot slip into a stage already emptied. `computing` decides
// separately which running computation to wait for. This must not run on the worker while its
// current request satisfies `computing`: the loop would wait for itself.
void SubstanceSystem::CancelMatching(bool (*matches)(ProceduralMaterial* material, const void* key), const void* key,
                                     bool (*computing)(ProceduralMaterial* current, const void* key))
{
    {
        Mutex::AutoLock animatedLock(m_AnimatedMutex);
        m_Animated.erase(std::remove_if(m_Animated.begin(), m_Animated.end(), [&](ProceduralMaterial* m) { return matches(m, key); }),
                         m_Animated.end());
        m_AnimatedCount.store(m_Animated.size(), std::memory_order_release);
        // Waits for a link in progress. Without it the worker could still be linking its copied
        // batch, with the material in it, after the queue was cleared.
        Mutex::AutoLock processingLock(m_InitProcessingMutex);
        Mutex::AutoLock initLock(m_InitQueueMutex);
        m_InitQueue.erase(std::remove_if(m_InitQueue.begin(), m_InitQueue.end(), [&](ProceduralMaterial* m) { return matches(m, key); }),
                          m_InitQueue.end());
        m_InitQueued.store(m_InitQueue.size(), std::memory_order_release);
    }
    auto dropFrom = [&](Mutex& mutex, RequestList& list) {
        Mutex::AutoLock lock(mutex);
        for (auto it = list.begin(); it != list.end();)
        {
            if (matches((*it)->material, key))
            {
                DestroyRequest(*it);
                it = list.erase(it);
            }
            else
            {
                ++it;
            }
        }
    };
    dropFrom(m_UnqueuedInputMutex, m_UnqueuedInputs);
    dropFrom(m_GenerationQueueMutex, m_GenerationQueue);
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_CurrentMutex);
            if (m_CurrentRequest == nullptr || !computing(m_CurrentRequest->material, key))
                break;
        }
        Thread::Sleep(0.001);
    }
    // Comes after the wait, because the computation just waited for puts its request into this
    // list as it ends.
    dropFrom(m_FinishedMutex, m_Finished);
    // These pointers outlive the requests, so they are dropped too; otherwise a later budget
    // change would follow a material that may be gone.
    Mutex::AutoLock lock(m_ActiveBudgetMutex);
    if (m_ActiveBudgetMaterial != nullptr && matches(m_ActiveBudgetMaterial, key))
        m_ActiveBudgetMaterial = nullptr;
    if (m_BudgetResetMaterial != nullptr && matches(m_BudgetResetMaterial, key))
        m_BudgetResetMaterial = nullptr;
}

void SubstanceSystem::CancelMaterial(ProceduralMaterial* material)
{
    if (material == nullptr)
        return;
    // The computation in progress of any material sharing the handle record must end first: it
    // uses the record this material is about to release. The worker sets records under the budget
    // mutex, which is taken here under the current-request lock (nothing takes them the other way).
    auto sharesHandle = [](ProceduralMaterial* current, const void* key) {
        // The test is passed as a plain function pointer and cannot capture, so the material
        // arrives as the key and the system is looked up.
        const ProceduralMaterial* cancelled = static_cast<const ProceduralMaterial*>(key);
        if (current == cancelled)
            return true;
        SubstanceSystem* system = SubstanceSystem::Get();
        if (system != nullptr)
            system->GetBudgetMutex().Lock();
        // Two materials that are not linked both have a null record; the null test keeps them from
        // counting as sharing one.
        const bool shares =
            cancelled->GetHandleRecord() != nullptr && current->GetHandleRecord() == cancelled->GetHandleRecord();
        if (system != nullptr)
            system->GetBudgetMutex().Unlock();
        return shares;
    };
    // Only the wait widens to materials sharing the record; their queued and finished requests
    // stay.
    CancelMatching(IsMaterial, material, sharesHandle);
}

void SubstanceSystem::CancelTexture(ProceduralTexture* texture)
{
    if (texture == nullptr)
        return;
    // A file may give two materials one output texture, and a clone lists its source's textures
    // until its first rebuild. First no list holds the texture any more, so no request that
    // becomes current and no link can pick it up (a link in progress ends first: links run under
    // the init-processing lock); then the computations whose copy still lists it end, and none
    // of the finished requests uploads into it after.
    {
        Mutex::AutoLock processingLock(m_InitProcessingMutex);
        ProceduralMaterial::ForgetTextureEverywhere(texture);
    }
    // The texture's material keeps its handle record, so only its own work goes, not that of the
    // materials sharing the record. Its pointer is found under the creation lock and afterwards
    // only compared, never followed: on the loading thread the main thread may destroy it
    // meanwhile (its destructor then cancels the same work).
    LockObjectCreation();
    ProceduralMaterial* material = texture->GetCachedMaterial();
    UnlockObjectCreation();
    if (material != nullptr)
        CancelMatching(IsMaterial, material, IsMaterial);
    const auto lists = [](const SubstanceRequest& request, const ProceduralTexture* wanted) {
        return std::find(request.textures.begin(), request.textures.end(), wanted) != request.textures.end();
    };
    // The test looks at the copied texture list rather than the material, because another
    // material's request may list the texture as well.
    for (;;)
    {
        {
            Mutex::AutoLock lock(m_CurrentMutex);
            if (m_CurrentRequest == nullptr || !lists(*m_CurrentRequest, texture))
                break;
        }
        Thread::Sleep(0.001);
    }
    Mutex::AutoLock lock(m_FinishedMutex);
    // Only this texture's output is taken out; the request still uploads its other textures.
    for (SubstanceRequest* request : m_Finished)
    {
        auto found = request->outputs.find(texture);
        if (found == request->outputs.end())
            continue;
        if (found->second.pixels != nullptr)
            VORTA_FREE(kMemSubstance, found->second.pixels);
        request->outputs.erase(found);
    }
}

void SubstanceSystem::CancelArchive(SubstanceArchive* package)
{
    if (package == nullptr)
        return;
    // First no material has the package any more, so no link can pick it up (a link in progress
    // ends first: links run under the init-processing lock); then the work of the materials that
    // had it is cancelled.
    std::vector<ProceduralMaterial*> holders;
    {
        Mutex::AutoLock processingLock(m_InitProcessingMutex);
        holders = ProceduralMaterial::ForgetPackageEverywhere(package);
    }
    auto held = [](ProceduralMaterial* m, const void* key) {
        return IsMaterialInList(*static_cast<const std::vector<ProceduralMaterial*>*>(key), m);
    };
    // The key is the address of a local vector, which lasts long enough because CancelMatching
    // finishes before this function returns.
    CancelMatching(held, &holders, held);
}

// Empties only the generation queue. A request already being computed runs on, and a later Update
// uploads its result.
void SubstanceSystem::StopRebuilds()
{
    Mutex::AutoLock lock(m_GenerationQueueMutex);
    for (SubstanceRequest* request : m_GenerationQueue)
        DestroyRequest(request);
    m_GenerationQueue.clear();
}

void SubstanceSystem::FillProcessorBytes(int usage, int processorCount, uint8_t out[32])
{
    // Half is rounded down but is at least 1: 7 processors open entries 0 to 2, and a single
    // processor opens entry 0. From 64 processors on, half covers all 32 entries.
    const int half = std::max(1, processorCount / 2);
    for (int i = 0; i < 32; ++i)
    {
        bool mayUse;
        switch (usage)
        {
        case kUsageOne:
            mayUse = i == 0;
            break;
        case kUsageHalf:
            mayUse = i < half;
            break;
        default:
            mayUse = true;
            break;
        }
        out[i] = mayUse ? SubstanceResources::kProcessorMayUse : SubstanceResources::kProcessorMustNotUse;
    }
}

// The worker's priority changes at once, but a kit handle learns of the new usage only when
// SetMemoryBudget next fills its resources.
void SubstanceSystem::SetProcessorUsage(int usage)
{
    m_ProcessorUsage.store(usage, std::memory_order_release);
    const bool normal = usage == kUsageHalf || usage == kUsageAll;
    m_Thread.SetPriority(normal ? Thread::kNormalPriority : Thread::kLowPriority);
}

// Sends the processor usage and a budget to the material's handle: the working level's budget
// while it is computed, the cache level's otherwise. A null material or one without a record is
// ignored, which MakeActive relies on when there is no current request.
void SubstanceSystem::SetMemoryBudget(ProceduralMaterial* material, bool active, bool raise)
{
    // A script's SetCacheSize writes both levels under this lock; the kit's more-memory callback
    // and a budget reset reach here without it.
    Mutex::AutoLock lock(m_ActiveBudgetMutex);
    if (material == nullptr || m_Kit == nullptr)
        return;
    SubstanceHandleRecord* record = material->GetHandleRecord();
    if (record == nullptr)
        return;
    SubstanceResources resources;
    FillProcessorBytes(GetProcessorUsage(), HostProcessorCount(), resources.processors);
    // Raised before the budget is looked up: going from level 1 to 2 turns 268435456 into
    // 536870912. The level stays raised in the record, so later computations with it begin there.
    if (raise)
        ++record->workingLevel;
    if (active)
    {
        resources.memoryBudget = CacheSizeToBudget(record->workingLevel);
        // A working budget is never the 1 that CacheSizeToBudget gives for other levels; the cache
        // budget below passes it on unchanged.
        if (resources.memoryBudget == 1)
            resources.memoryBudget = kMinimumWorkingBudget;
    }
    else
    {
        resources.memoryBudget = CacheSizeToBudget(record->cacheLevel);
    }
    if (m_Kit->SetResources(record->handle, 0, &resources, 0, 0) != 0)
        VORTA_ERROR_OBJECT(material->GetInstanceID(), "Failed to set substance memory budget");
    // A raise comes from the kit's callback in the middle of a computation, so it only sets the
    // resources and does not start the handle.
    if (!raise && m_Kit->Start(record->handle, 0) != 0)
        VORTA_ERROR_OBJECT(material->GetInstanceID(), "Failed to update substance memory budget");
}

void SubstanceSystem::MakeActive()
{
    ProceduralMaterial* current = m_CurrentRequest != nullptr ? m_CurrentRequest->material : nullptr;
    // The previous handle falls back to its cache budget only when the new material uses another
    // record. With a shared record the call below would overwrite that budget at once.
    if (m_ActiveBudgetMaterial != nullptr && current != nullptr &&
        m_ActiveBudgetMaterial->GetHandleRecord() != current->GetHandleRecord())
        SetMemoryBudget(m_ActiveBudgetMaterial, false, false);
    m_ActiveBudgetMaterial = current;
    SetMemoryBudget(current, true, false);
}

void SubstanceSystem::SetBudgetResetMaterial(ProceduralMaterial* material)
{
    Mutex::AutoLock lock(m_ActiveBudgetMutex);
    m_BudgetResetMaterial = material;
}

SubstanceRequest* SubstanceSystem::GetCurrentRequest()
{
    Mutex::AutoLock lock(m_CurrentMutex);
    return m_CurrentRequest;
}

void SubstanceSystem::SetCurrentOutputs(const OutputMap& outputs)
{
    if (m_CurrentRequest != nullptr)
        m_CurrentRequest->outputs = outputs;
}

void* SubstanceSystem::OnMalloc(void*, size_t size, size_t alignment)
{
    // The alignment is never below 16: a request for 4 gets 16, one for 64 keeps 64. When memory
    // runs out the kit receives null. The label has to match the one OnFree passes.
    void* memory = MallocWithLabelAndOptions(size, std::max<size_t>(alignment, 16), kMemSubstance,
                                             kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        VORTA_ERROR("Could not allocate memory in OnMalloc (SubstanceSystem)");
    return memory;
}

void SubstanceSystem::OnFree(void*, void* pointer)
{
    if (pointer != nullptr)
        VORTA_FREE(kMemSubstance, pointer);
}

void SubstanceSystem::OnOutputCompleted(void* userData, SubstanceHandle* handle, uint32_t outputIndex, size_t)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(userData);
    SubstanceOutputDesc description;
    if (system.m_Kit->GetOutputDesc(handle, outputIndex, &description) != 0)
        return;
    // The map leads from output identifiers to the textures of this computation; an output without
    // an entry has no texture to fill and is skipped.
    auto found = system.m_OutputMap.find(description.outputId);
    if (found == system.m_OutputMap.end() || system.m_CurrentRequest == nullptr)
        return;
    ProceduralTexture* texture = found->second;
    ProceduralMaterial* material = system.m_CurrentRequest->material;
    SubstanceHandleRecord* record = material->GetHandleRecord();
    OutputMap& outputs = system.m_CurrentRequest->outputs;
    // If the same output completes again before the request ends, the earlier pixels are freed and
    // the entry starts over, so the texture gets the latest result.
    auto [entry, created] = outputs.try_emplace(texture);
    if (!created && entry->second.pixels != nullptr)
        VORTA_FREE(kMemSubstance, entry->second.pixels);
    entry->second = SubstanceOutputData();
    if (record == nullptr || system.m_Kit->GetOutput(record->handle, kOutputRetrieveFlags, texture->GetLinkedIdentifier(), 1, &entry->second) != 0 ||
        entry->second.pixels == nullptr)
    {
        // An entry without pixels would be uploaded as an empty texture: the texture keeps what
        // it shows instead.
        outputs.erase(entry);
        VORTA_ERROR_OBJECT(material->GetInstanceID(), "Failed to retrieve substance texture data");
    }
}

void SubstanceSystem::OnBudgetTooSmall(void* userData, SubstanceHandle*)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(userData);
    if (system.m_CurrentRequest == nullptr)
        return;
    ProceduralMaterial* material = system.m_CurrentRequest->material;
    Mutex::AutoLock lock(system.m_ActiveBudgetMutex);
    SubstanceHandleRecord* record = material->GetHandleRecord();
    // Level 3 is the last with a budget of its own and is not raised further. SetMemoryBudget
    // locks the budget mutex again on this thread, so that mutex has to allow nested locking.
    if (record != nullptr && record->workingLevel != 3)
        system.SetMemoryBudget(material, true, true);
}

void SubstanceSystem::OnInputImage(void* userData, SubstanceHandle*, uint32_t inputIndex, SubstanceTextureInputDesc* descriptor)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(userData);
    // The index is the input's position in the kit handle. Without a current request the
    // descriptor stays as the kit passed it.
    if (system.m_CurrentRequest != nullptr)
        system.m_CurrentRequest->material->ApplyTextureInput(inputIndex, descriptor);
}
