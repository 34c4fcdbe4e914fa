#pragma once

#include "Runtime/Core/ISubstanceKit.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Semaphore.h"
#include "Runtime/Core/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class ProceduralMaterial;
class ProceduralTexture;
class SubstanceArchive;
struct LoadProgress;

// The value of one input as a request carries it: four floats, and the instance ID of the
// texture of an image input (0 for none).
struct SubstanceInputValue
{
    float scalar[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    int32_t texture = 0;
};

// One generation request of a material: the input values to apply first (a later value for one
// name replaces the earlier), and the outputs the kit or the disk cache produced for it. The
// request owns the pixels of its outputs (allocated with the procedural label).
struct SubstanceRequest
{
    ProceduralMaterial* material = nullptr;
    std::map<std::string, SubstanceInputValue> values;
    std::map<ProceduralTexture*, SubstanceOutputData> outputs;
    // The material's loaded textures, copied by the worker as the request becomes current: the
    // only list its computation reads. A texture being destroyed waits while the current request
    // lists it.
    std::vector<ProceduralTexture*> textures;
};

// The kit handle that every material linked in one batch shares, with the binary it was made
// from. Levels are cache-size codes (see SubstanceSystem::CacheSizeToBudget). Made by
// PackSubstances; the last material that releases it frees it.
struct SubstanceHandleRecord
{
    const void* linkedData = nullptr;
    SubstanceHandle* handle = nullptr;
    int workingLevel = 0;
    int cacheLevel = 4;
    int referenceCount = 0;
    // True when linkedData is a private copy the record frees (allocated with the procedural
    // label); false when a package keeps the binary.
    bool ownsLinkedData = false;
};

// The one front end between procedural materials and the procedural texture kit. It owns the
// kit context and the worker thread "VortaSubstanceThread", which links the materials waiting
// for a kit handle and computes generation requests; generated pixels reach the device only on
// the main thread, in Update. Created when graphics start (the package class's post-initialize
// callback) and destroyed at shut-down; code that runs outside that span finds no instance and
// skips its procedural work.
//
// Threads: the main thread (scripts, Update, waits), the loading thread (QueueForInit from the
// threaded awake, WaitForGeneration during a level load) and the worker. Lock order where two
// are held: generation queue, then current request, then the materials' texture lists;
// unqueued-input list, then generation queue; animated list, then init processing, then init
// queue; init processing, then the texture lists.
class SubstanceSystem
{
public:
    using OutputMap = std::map<ProceduralTexture*, SubstanceOutputData>;
    // Links a batch of materials: afterwards each has a kit handle record or is invalid. The
    // package module gives its PackSubstances.
    using BatchLinker = void (*)(std::vector<ProceduralMaterial*>& materials);

    // Requests each wake-up computes and each Update integrates, at most.
    static constexpr int kRequestsPerWakeUp = 40;
    static constexpr int kIntegrationsPerUpdate = 40;

    // Processor-usage codes (ProceduralProcessorUsage).
    enum ProcessorUsage
    {
        kUsageAllLowPriority = 0,
        kUsageOne = 1,
        kUsageHalf = 2,
        kUsageAll = 3,
    };

    // Null before the system is created and after it is destroyed.
    static SubstanceSystem* Get();
    // Creates the instance with the host's kit (none when the host installed no kit: the system
    // then links and computes nothing), or destroys it. Called by the package class's
    // post-initialize and cleanup callbacks, and by tests.
    static void CreateInstance(ISubstanceKit* kit, BatchLinker linker);
    static void DestroyInstance();

    // Budgets in bytes of cache levels 0-3 (128, 256, 512 MiB, no limit); 1 for any other level.
    static uint64_t CacheSizeToBudget(int level);

    SubstanceSystem(ISubstanceKit* kit, BatchLinker linker);
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    ISubstanceKit* GetKit() const { return m_Kit; }
    // Null when there is no kit or it would not create a context.
    SubstanceContext* GetContext() const { return m_Context; }
    // Links the batch on the calling thread; without a linker every material of it becomes
    // invalid (logged once per batch).
    void LinkBatch(std::vector<ProceduralMaterial*>& materials);

    // Main thread only. Wakes the worker when there is work, drops values set without a rebuild,
    // drives the animated materials' clock (unless a wait runs or dropQueued), integrates up to
    // kIntegrationsPerUpdate finished requests, and with dropQueued drops the generation queue.
    void Update(bool dropQueued);

    // Requests: see the materials' RebuildTextures, awakes and named setters.
    void QueueRebuild(ProceduralMaterial* material);
    void QueueForInit(ProceduralMaterial* material);
    void SetInputValue(ProceduralMaterial* material, const std::string& name, const SubstanceInputValue& value);
    void RegisterAnimated(ProceduralMaterial* material);

    // Whether the material is waiting for a kit handle, has a queued, current or finished request
    // (values set without a rebuild do not count); waits for that to end, integrating results
    // when called on the main thread.
    bool IsMaterialBusy(ProceduralMaterial* material);
    void WaitForMaterial(ProceduralMaterial* material);

    // The level loader raises the load generation at the start of every load; every material
    // records the value current when it was made. IsGenerationDone is true when no pending work
    // belongs to a material of the current generation; WaitForGeneration waits for that, adding
    // the materials still waiting for a handle to the progress' total and advancing it as they
    // are linked.
    int GetLoadGeneration() const { return m_LoadGeneration.load(std::memory_order_acquire); }
    void IncrementLoadGeneration() { m_LoadGeneration.fetch_add(1, std::memory_order_acq_rel); }
    bool IsGenerationDone();
    void WaitForGeneration(LoadProgress* progress);

    // Called by the destructors of materials, textures and packages: every pending request of the
    // material (of the texture's material; of every material of the package) is dropped, after
    // the computation in progress of its handle ends. Materials and textures call it with the
    // object-creation lock released.
    void CancelMaterial(ProceduralMaterial* material);
    // A texture is first forgotten in every material's list, then every computation whose copy
    // of a list holds it ends and no finished request keeps its pixels.
    void CancelTexture(ProceduralTexture* texture);
    void CancelArchive(SubstanceArchive* package);
    // Drops every request of the generation queue.
    void StopRebuilds();

    // Codes 2 and 3 run the worker at normal priority, others at the lowest; the code also
    // decides which processors the next resources record lets the kit use.
    void SetProcessorUsage(int usage);
    int GetProcessorUsage() const { return m_ProcessorUsage.load(std::memory_order_acquire); }
    // The 32 per-processor bytes for a usage code on a device with `processorCount` processors.
    static void FillProcessorBytes(int usage, int processorCount, uint8_t out[32]);

    // Gives the material's handle its working budget (active) or its cache budget; with raise,
    // the working level goes up one first and the handle is not restarted.
    void SetMemoryBudget(ProceduralMaterial* material, bool active, bool raise);
    // Called by StartComputation under the budget mutex: the previous active-budget material of
    // another handle goes back to its cache budget, the current request's material gets its
    // working budget.
    void MakeActive();
    Mutex& GetBudgetMutex() { return m_ActiveBudgetMutex; }

    // When a request of the material starts, its handle first gets its cache budget.
    void SetBudgetResetMaterial(ProceduralMaterial* material);

    // Worker only: the outputs of the request being computed, by linked output identifier
    // (filled by ProceduralMaterial::ApplyOutputs); replacing the current request's outputs (the
    // disk cache reader).
    std::map<uint32_t, ProceduralTexture*>& GetOutputMap() { return m_OutputMap; }
    void SetCurrentOutputs(const OutputMap& outputs);
    // The request being computed, or null, read under the lock the worker changes it under (any
    // thread; another thread may only compare the answer, never follow it).
    SubstanceRequest* GetCurrentRequest();

    // The kit's callbacks (userData is the system).
    static void* OnMalloc(void* userData, size_t size, size_t alignment);
    static void OnFree(void* userData, void* pointer);
    static void OnOutputCompleted(void* userData, SubstanceHandle* handle, uint32_t outputIndex, size_t jobUserData);
    static void OnBudgetTooSmall(void* userData, SubstanceHandle* handle);
    static void OnInputImage(void* userData, SubstanceHandle* handle, uint32_t inputIndex, SubstanceTextureInputDesc* descriptor);

private:
    using RequestList = std::list<SubstanceRequest*>;

    static uint32_t ThreadLoop(void* userData);
    void ProcessOne();
    void ProcessInitQueue();
    bool IsIdle();
    // Lock-free: no request lives and no material waits for its link.
    bool NothingQueued() const;
    static void DestroyRequest(SubstanceRequest* request);
    static SubstanceRequest* FindRequest(RequestList& list, ProceduralMaterial* material);
    void CancelMatching(bool (*matches)(ProceduralMaterial* material, const void* key), const void* key,
                        bool (*computing)(ProceduralMaterial* current, const void* key));

    ISubstanceKit* m_Kit = nullptr;
    BatchLinker m_Linker = nullptr;
    std::atomic<bool> m_Quit{false};
    SubstanceContext* m_Context = nullptr;

    std::map<uint32_t, ProceduralTexture*> m_OutputMap;
    std::atomic<int> m_LoadGeneration{0};
    RequestList m_UnqueuedInputs;
    RequestList m_GenerationQueue;
    SubstanceRequest* m_CurrentRequest = nullptr;
    RequestList m_Finished;
    std::vector<ProceduralMaterial*> m_InitQueue;
    std::vector<ProceduralMaterial*> m_Animated;
    // The sizes of the two lists above, stored under their locks after each change.
    std::atomic<size_t> m_InitQueued{0};
    std::atomic<size_t> m_AnimatedCount{0};
    ProceduralMaterial* m_ActiveBudgetMaterial = nullptr;
    ProceduralMaterial* m_BudgetResetMaterial = nullptr;
    std::atomic<int> m_ProcessorUsage{kUsageOne};
    std::atomic<bool> m_Waiting{false};

    Thread m_Thread;
    Semaphore m_Semaphore;
    Mutex m_GenerationQueueMutex;
    Mutex m_FinishedMutex;
    Mutex m_CurrentMutex;
    Mutex m_InitQueueMutex;
    Mutex m_UnqueuedInputMutex;
    Mutex m_ActiveBudgetMutex;
    Mutex m_InitProcessingMutex;
    Mutex m_AnimatedMutex;
    // Keeps Signal apart from the worker's Reset of the semaphore.
    Mutex m_SemaphoreMutex;
};
