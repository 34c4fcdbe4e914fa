// The procedural texture system with its real worker thread, the real kit behind a recording
// double, and the real device over the headless surface: requests queue, the worker computes,
// Update integrates.
#include "Runtime/Procedural/SubstanceSystem.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/IProceduralModule.h"
#include "Platform/SubstanceKit/SubstanceFormat.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Runtime/Procedural/RecordingSubstanceKit.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace SubstanceSystemCases
{
using namespace SubstanceFormat;

constexpr uint32_t kTintId = 1;
constexpr uint32_t kFillOutputId = 3;

// The records the test's linker hands to the materials it links; a material without one
// becomes invalid, as one that fails to link.
std::map<ProceduralMaterial*, SubstanceHandleRecord*> s_RecordsToHandOut;

// While set, the linker stops on entry until the test opens it, so a test can act while the
// worker is in the middle of linking.
struct LinkGate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    bool entered = false;
} s_LinkGate;

void LinkWithPreparedRecords(std::vector<ProceduralMaterial*>& materials)
{
    {
        std::unique_lock<std::mutex> lock(s_LinkGate.mutex);
        s_LinkGate.entered = true;
        s_LinkGate.changed.notify_all();
        s_LinkGate.changed.wait(lock, [] { return !s_LinkGate.closed; });
    }
    for (ProceduralMaterial* material : materials)
    {
        if (material->IsInvalid())
            continue;
        auto found = s_RecordsToHandOut.find(material);
        if (found == s_RecordsToHandOut.end())
        {
            material->SetFlags(material->GetFlags() | ProceduralMaterial::kFlagInvalid);
            continue;
        }
        ++found->second->referenceCount;
        material->SetHandleRecord(found->second);
        s_RecordsToHandOut.erase(found);
    }
}

// One graph filling a 2 x 2 output with the colour of its float4 input "Tint"; `workingMemory`
// counts in the kit's job estimate.
std::vector<uint8_t> FillPackageBytes(uint32_t workingMemory)
{
    Input tint;
    tint.id = kTintId;
    tint.name = "Tint";
    tint.internalType = 3;
    Output fill;
    fill.id = kFillOutputId;
    fill.name = "fill";
    fill.operation = kOperationFill;
    fill.parameters[0] = kTintId;
    Graph graph;
    graph.prototype = "Fill";
    graph.log2Width = 1;
    graph.log2Height = 1;
    graph.workingMemory = workingMemory;
    graph.inputs = {tint};
    graph.outputs = {fill};
    Package package;
    package.graphs = {graph};
    return WritePackage(package);
}

class SubstanceSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(8, 8, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        LogCapture quiet;
        ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
        // The package class's start-up callback made a system with the host's kit (none here).
        SubstanceSystem::DestroyInstance();
        SubstanceSystem::CreateInstance(&m_Kit, LinkWithPreparedRecords);
        m_System = SubstanceSystem::Get();
        ASSERT_NE(m_System, nullptr);
        ASSERT_NE(m_System->GetContext(), nullptr);
        // Every record links the same graph: the formatted output's identifier is known once one
        // is made.
        FreeRecord(MakeRecord());
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroyObjectImmediateChecked(*it, false);
        for (const auto& [material, record] : s_RecordsToHandOut)
            FreeRecord(record);
        s_RecordsToHandOut.clear();
        SubstanceSystem::DestroyInstance();
        DestroyGfxDeviceGLES20();
        m_Surface.reset();
    }

    // What PackSubstances makes for a batch: the linked fill graph in a private copy and a kit
    // handle on the system's context.
    SubstanceHandleRecord* MakeRecord(uint32_t workingMemory = 0)
    {
        ISubstanceKit& kit = m_Kit;
        SubstanceLinkerContext* linkerContext = nullptr;
        SubstanceLinker* linker = nullptr;
        EXPECT_EQ(kit.CreateLinkerContext(&linkerContext, ISubstanceKit::kLinkerVersion, ISubstanceKit::kLinkerPlatform), 0);
        EXPECT_EQ(kit.CreateLinker(&linker, linkerContext), 0);
        const std::vector<uint8_t> bytes = FillPackageBytes(workingMemory);
        EXPECT_EQ(kit.PushAssemblyMemory(linker, bytes.data(), bytes.size()), 0) << m_Kit.GetRealKit().GetLastError();
        SubstanceChannelMapping mapping;
        for (uint32_t c = 0; c < 4; ++c)
        {
            mapping.channels[c].output = kFillOutputId;
            mapping.channels[c].channel = c;
        }
        EXPECT_EQ(kit.SetOutputFormat(linker, &m_FormattedId, ISubstanceKit::kFormatRGBA8, 1, 2, &mapping), 0);
        kit.SelectOutputs(linker, 2, 0);
        kit.SelectOutputs(linker, 1, kFillOutputId);
        const void* data = nullptr;
        size_t size = 0;
        EXPECT_EQ(kit.Link(linker, &data, &size), 0) << m_Kit.GetRealKit().GetLastError();
        void* copy = VORTA_MALLOC_ALIGNED(kMemSubstance, size, 32);
        std::memcpy(copy, data, size);
        kit.ReleaseLinker(linker);
        kit.ReleaseLinkerContext(linkerContext);
        auto* record = new (VORTA_MALLOC_ALIGNED(kMemSubstance, sizeof(SubstanceHandleRecord), 32)) SubstanceHandleRecord;
        record->linkedData = copy;
        record->ownsLinkedData = true;
        EXPECT_EQ(kit.CreateHandle(&record->handle, m_System->GetContext(), copy, size, 0), 0) << m_Kit.GetRealKit().GetLastError();
        return record;
    }
    void FreeRecord(SubstanceHandleRecord* record)
    {
        m_Kit.ReleaseHandle(record->handle);
        VORTA_FREE(kMemSubstance, const_cast<void*>(record->linkedData));
        VORTA_FREE(kMemSubstance, record);
    }

    // A readable material of the fill graph with one raw output texture, set up; with a record
    // it is linked already.
    ProceduralMaterial* MakeMaterial(SubstanceHandleRecord* record, int behavior = ProceduralMaterial::kGenerate)
    {
        SubstanceArchive* package = CreateObjectFromCode<SubstanceArchive>();
        m_Objects.push_back(package);
        ProceduralMaterial* material = CreateObjectFromCode<ProceduralMaterial>();
        material->SetName("Fill");
        material->SetFlags(ProceduralMaterial::kFlagReadable);
        material->SetLoadingBehavior(behavior);
        material->SetSubstancePackage(package);
        m_Objects.push_back(material);
        ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>(kMemTexture);
        texture->Reset();
        texture->SetSubstanceMaterial(material);
        texture->SetSubstanceTextureUID(uint64_t(kFillOutputId) << 32 | m_FormattedId);
        texture->SetFormat(ProceduralTexture::kFormatRaw);
        texture->AwakeAfterLoad(0);
        m_Objects.push_back(texture);
        material->SetTextures({texture});
        SubstanceInput tint;
        tint.name = "Tint";
        tint.internalType = 3;
        tint.internalIdentifier = kTintId;
        tint.linkedIdentifier = kTintId;
        tint.internalIndex = 0;
        tint.alteredTexturesUID = {kFillOutputId};
        material->GetInputs() = {tint};
        material->SetupSubstance(false);
        if (record != nullptr)
        {
            ++record->referenceCount;
            material->SetHandleRecord(record);
        }
        return material;
    }
    static ProceduralTexture* TextureOf(ProceduralMaterial* material) { return material->GetLoadedTextures().at(0); }
    // The first generated pixel, as the readable material keeps it.
    static std::vector<uint8_t> FirstPixel(ProceduralMaterial* material)
    {
        const std::vector<uint8_t>& kept = TextureOf(material)->GetBakedData();
        if (kept.size() < 4)
            return {};
        return std::vector<uint8_t>(kept.begin(), kept.begin() + 4);
    }
    static SubstanceInputValue Colour(float r, float g, float b, float a = 1.0F)
    {
        SubstanceInputValue value;
        value.scalar[0] = r;
        value.scalar[1] = g;
        value.scalar[2] = b;
        value.scalar[3] = a;
        return value;
    }

    RecordingSubstanceKit m_Kit;
    SubstanceSystem* m_System = nullptr;
    uint32_t m_FormattedId = 0;
    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
    std::vector<Object*> m_Objects;
};

const std::vector<uint8_t> kRed = {255, 0, 0, 255};
const std::vector<uint8_t> kGreen = {0, 255, 0, 255};
const std::vector<uint8_t> kBlue = {0, 0, 255, 255};
} // namespace SubstanceSystemCases

using namespace SubstanceSystemCases;

TEST_F(SubstanceSystemTest, AQueuedRebuildIsComputedOnTheWorkerAndShownOnlyByUpdate)
{
    ProceduralMaterial* material = MakeMaterial(MakeRecord());
    m_System->SetInputValue(material, "Tint", Colour(0, 1, 0));
    m_System->QueueRebuild(material);
    m_System->QueueRebuild(material);
    EXPECT_TRUE(m_System->IsMaterialBusy(material));
    EXPECT_EQ(m_Kit.Count("End"), 0) << "requesting a rebuild does not wake the worker";

    m_System->Update(false);
    m_Kit.WaitForCount("End", 1);
    EXPECT_FALSE(TextureOf(material)->HasBeenGenerated()) << "pixels reach the device only in Update";
    m_System->WaitForMaterial(material);
    EXPECT_TRUE(TextureOf(material)->HasBeenGenerated());
    EXPECT_EQ(FirstPixel(material), kGreen);
    EXPECT_EQ(m_Kit.Count("End"), 1) << "two rebuild requests before the worker ran make one job";
    EXPECT_FALSE(m_System->IsMaterialBusy(material));
}

TEST_F(SubstanceSystemTest, AValueSetWithoutARebuildIsDroppedByTheNextUpdate)
{
    ProceduralMaterial* material = MakeMaterial(MakeRecord());
    m_System->SetInputValue(material, "Tint", Colour(0, 0, 1));
    EXPECT_FALSE(m_System->IsMaterialBusy(material)) << "a value without a rebuild is no work";
    m_System->Update(false);
    m_System->QueueRebuild(material);
    m_System->WaitForMaterial(material);
    EXPECT_EQ(FirstPixel(material), (std::vector<uint8_t>{0, 0, 0, 0})) << "the dropped blue never reached the input";
    EXPECT_EQ(material->FindInput("Tint")->value.scalar[2], 0.0F);
}

TEST_F(SubstanceSystemTest, AValueSetWhileARequestIsQueuedReplacesTheQueuedValueOfThatName)
{
    ProceduralMaterial* material = MakeMaterial(MakeRecord());
    m_System->QueueRebuild(material);
    m_System->SetInputValue(material, "Tint", Colour(1, 0, 0));
    m_System->SetInputValue(material, "Tint", Colour(0, 0, 1));
    m_System->WaitForMaterial(material);
    EXPECT_EQ(FirstPixel(material), kBlue);
}

TEST_F(SubstanceSystemTest, AMaterialWithoutHandleTakesValuesAtOnceAndIsLinkedByTheWorker)
{
    ProceduralMaterial* material = MakeMaterial(nullptr);
    m_System->SetInputValue(material, "Tint", Colour(1, 0, 0));
    EXPECT_EQ(material->FindInput("Tint")->value.scalar[0], 1.0F) << "applied directly without a handle";
    s_RecordsToHandOut[material] = MakeRecord();
    m_System->QueueRebuild(material);
    EXPECT_TRUE(m_System->IsMaterialBusy(material)) << "waiting for its handle counts as busy";
    m_System->WaitForMaterial(material);
    EXPECT_TRUE(material->HasSubstanceHandle());
    EXPECT_EQ(FirstPixel(material), kRed);

    // Without a record to give, the linker marks the material invalid: it is never queued again.
    ProceduralMaterial* unlinked = MakeMaterial(nullptr);
    m_System->QueueRebuild(unlinked);
    m_System->WaitForMaterial(unlinked);
    EXPECT_TRUE(unlinked->IsInvalid());
    m_System->QueueRebuild(unlinked);
    EXPECT_FALSE(m_System->IsMaterialBusy(unlinked));
}

TEST_F(SubstanceSystemTest, AValueSetWhileTheWorkerLinksTheMaterialWaitsForTheLinkAndReachesTheJob)
{
    ProceduralMaterial* material = MakeMaterial(nullptr);
    s_RecordsToHandOut[material] = MakeRecord();
    {
        std::lock_guard<std::mutex> lock(s_LinkGate.mutex);
        s_LinkGate.closed = true;
        s_LinkGate.entered = false;
    }
    m_System->QueueRebuild(material);
    m_System->Update(false);
    {
        std::unique_lock<std::mutex> lock(s_LinkGate.mutex);
        s_LinkGate.changed.wait(lock, [] { return s_LinkGate.entered; });
    }

    // The worker is inside the link, writing the material's inputs and handle. A value set now
    // must wait for it; had it been written beside the link, the call would return while the
    // gate is still closed.
    std::atomic<bool> calling{false};
    bool linkedWhenSet = false;
    std::thread setter([&] {
        calling = true;
        m_System->SetInputValue(material, "Tint", Colour(1, 0, 0));
        linkedWhenSet = material->HasSubstanceHandle();
    });
    while (!calling)
        std::this_thread::yield();
    // Give a setter that does not wait the chance to return early; the result does not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    {
        std::lock_guard<std::mutex> lock(s_LinkGate.mutex);
        s_LinkGate.closed = false;
        s_LinkGate.changed.notify_all();
    }
    setter.join();
    EXPECT_TRUE(linkedWhenSet) << "the value was set while the worker linked the material";
    // The value went to the job the link queued, or, if the worker had taken that job already,
    // waits for the next rebuild: either way it is not lost.
    m_System->QueueRebuild(material);
    m_System->WaitForMaterial(material);
    EXPECT_EQ(FirstPixel(material), kRed);
    EXPECT_EQ(material->FindInput("Tint")->value.scalar[0], 1.0F);
}

TEST_F(SubstanceSystemTest, UpdateWithDropQueuedDropsTheQueueButIntegratesWhatIsFinished)
{
    SubstanceHandleRecord* record = MakeRecord();
    ProceduralMaterial* finished = MakeMaterial(record);
    ProceduralMaterial* queued = MakeMaterial(record);
    // Before the first Update the worker sleeps: stopping the rebuilds empties the queue.
    m_System->QueueRebuild(queued);
    m_System->StopRebuilds();
    EXPECT_FALSE(m_System->IsMaterialBusy(queued));

    m_System->SetInputValue(finished, "Tint", Colour(0, 1, 0));
    m_System->QueueRebuild(finished);
    m_System->Update(false);
    m_Kit.WaitForCount("End", 1);
    // The worker is past its job's end; once the request is no longer current it is finished.
    while (m_System->GetCurrentRequest() != nullptr)
        std::this_thread::yield();

    // Update wakes the worker before it drops the queue: a material ahead of `queued` keeps
    // the worker inside its job, if the worker takes it at all, so `queued` is still queued when
    // the queue is dropped.
    ProceduralMaterial* blocker = MakeMaterial(record);
    m_System->QueueRebuild(blocker);
    m_System->QueueRebuild(queued);
    m_Kit.HoldCall("Start", 1);
    m_System->Update(true);
    EXPECT_TRUE(TextureOf(finished)->HasBeenGenerated());
    EXPECT_EQ(FirstPixel(finished), kGreen);
    EXPECT_FALSE(m_System->IsMaterialBusy(queued));
    m_Kit.Release();
    m_System->WaitForMaterial(blocker);
    EXPECT_FALSE(TextureOf(queued)->HasBeenGenerated());
}

TEST_F(SubstanceSystemTest, OneWakeUpComputesAtMostFortyRequests)
{
    SubstanceHandleRecord* record = MakeRecord();
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < SubstanceSystem::kRequestsPerWakeUp + 1; ++i)
        materials.push_back(MakeMaterial(record));
    for (ProceduralMaterial* material : materials)
        m_System->QueueRebuild(material);
    m_System->Update(false);
    m_Kit.WaitForCount("End", SubstanceSystem::kRequestsPerWakeUp);
    while (m_System->GetCurrentRequest() != nullptr)
        std::this_thread::yield();
    // Had the worker gone on to the last request, the queue would no longer hold it.
    EXPECT_TRUE(m_System->IsMaterialBusy(materials.back()));
    m_System->StopRebuilds();
    m_System->Update(false);
    for (size_t i = 0; i < materials.size(); ++i)
        EXPECT_EQ(TextureOf(materials[i])->HasBeenGenerated(), i + 1 < materials.size()) << i;
    EXPECT_EQ(m_Kit.Count("End"), SubstanceSystem::kRequestsPerWakeUp);
}

TEST_F(SubstanceSystemTest, AMaterialCancelledWhileItComputesWaitsForTheJobAndIsNeverIntegrated)
{
    ProceduralMaterial* material = MakeMaterial(MakeRecord());
    m_System->SetInputValue(material, "Tint", Colour(0, 1, 0));
    m_System->QueueRebuild(material);
    // The budget's start comes first, then the job's.
    m_Kit.HoldCall("Start", 2);
    m_System->Update(false);
    m_Kit.WaitUntilHeld();

    std::atomic<bool> cancelled{false};
    std::thread canceller([&] {
        m_System->CancelMaterial(material);
        cancelled = true;
    });
    // The cancel cannot pass the running job; it ends only after the job is let go.
    EXPECT_FALSE(cancelled.load());
    m_Kit.Release();
    canceller.join();
    EXPECT_TRUE(cancelled.load());
    EXPECT_EQ(m_Kit.Count("End"), 1);
    EXPECT_FALSE(m_System->IsMaterialBusy(material));
    m_System->Update(false);
    EXPECT_FALSE(TextureOf(material)->HasBeenGenerated());
}

// A texture outlives its material: the texture neither reads the destroyed material on its next
// upload, its GetPixels32 or its own destruction, nor mistakes it for a live one.
TEST_F(SubstanceSystemTest, ATextureWhoseMaterialIsDestroyedFirstNeverReachesThatMaterial)
{
    ProceduralMaterial* material = MakeMaterial(MakeRecord());
    ProceduralTexture* texture = TextureOf(material);
    m_System->SetInputValue(material, "Tint", Colour(0, 1, 0));
    m_System->QueueRebuild(material);
    m_System->WaitForMaterial(material);
    ASSERT_EQ(FirstPixel(material), kGreen);
    ASSERT_EQ(texture->GetCachedMaterial(), material);

    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), material));
    DestroyObjectImmediateChecked(material, false);
    EXPECT_EQ(texture->GetCachedMaterial(), nullptr);
    EXPECT_EQ(texture->GetSubstanceMaterial(), nullptr);

    // An output still uploads; without a readable material nothing new is kept for scripts.
    std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    SubstanceOutputData output;
    output.pixels = red.data();
    output.width = 2;
    output.height = 2;
    output.mipCount = 1;
    texture->UploadSubstanceOutput(output);
    EXPECT_TRUE(texture->HasBeenGenerated());
    EXPECT_EQ(texture->GetDataWidth(), 2);

    LogCapture log;
    std::vector<uint8_t> block(4, 0);
    texture->GetPixels32(0, 0, 1, 1, block.data());
    EXPECT_EQ(block, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(log.Contains("has no material (it was destroyed or never set): GetPixels32 gives no pixels.")) << log.Text();

    // Its destruction cancels nothing of the destroyed material.
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), texture));
    DestroyObjectImmediateChecked(texture, false);
    EXPECT_TRUE(m_System->IsGenerationDone());
}

// A material outlives one of its textures: its jobs, its reload and its clone's reload never
// reach the destroyed texture.
TEST_F(SubstanceSystemTest, AMaterialWhoseTextureIsDestroyedFirstNeverReachesThatTexture)
{
    ProceduralMaterial* material = MakeMaterial(MakeRecord());
    ProceduralMaterial* clone = ProceduralMaterial::Clone(*material);
    ASSERT_NE(clone, nullptr);
    m_Objects.push_back(clone);
    ProceduralTexture* texture = TextureOf(material);
    ASSERT_EQ(TextureOf(clone), texture) << "a clone shows its source's textures";
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), texture));
    DestroyObjectImmediateChecked(texture, false);
    EXPECT_EQ(material->GetLoadedTextures(), std::vector<ProceduralTexture*>{nullptr});
    EXPECT_EQ(clone->GetLoadedTextures(), std::vector<ProceduralTexture*>{nullptr});

    m_Kit.ClearCalls();
    m_System->SetInputValue(material, "Tint", Colour(0, 1, 0));
    m_System->QueueRebuild(material);
    m_System->WaitForMaterial(material);
    EXPECT_EQ(m_Kit.Count("PushOutputs"), 0) << "no output is left to compute";
    EXPECT_EQ(material->FindInput("Tint")->value.scalar[1], 1.0F) << "the value is still applied";
    ProceduralMaterial::ReloadAll(true, true);
    EXPECT_FALSE(m_System->IsMaterialBusy(material));
}

TEST_F(SubstanceSystemTest, ALevelLoadWaitsForExactlyTheMaterialsOfItsGenerationWhileItsProgressAdvances)
{
    ProceduralMaterial* older = MakeMaterial(nullptr);
    m_System->IncrementLoadGeneration();
    ProceduralMaterial* first = MakeMaterial(nullptr);
    ProceduralMaterial* second = MakeMaterial(nullptr);
    EXPECT_EQ(older->GetLoadGeneration(), 0);
    EXPECT_EQ(first->GetLoadGeneration(), 1);
    EXPECT_TRUE(m_System->IsGenerationDone());

    m_System->QueueForInit(older);
    EXPECT_TRUE(m_System->IsGenerationDone()) << "an older generation's material does not hold the load";
    m_System->QueueForInit(first);
    m_System->QueueForInit(second);
    EXPECT_FALSE(m_System->IsGenerationDone());
    // The older material waits for its handle in the same batch; it gets none and is invalid.
    s_RecordsToHandOut[first] = MakeRecord();
    s_RecordsToHandOut[second] = MakeRecord();

    std::atomic<float> shown{0.0F};
    LoadProgress progress;
    progress.progress = &shown;
    progress.scale = 0.5F;
    m_System->WaitForGeneration(&progress);
    EXPECT_TRUE(m_System->IsGenerationDone());
    EXPECT_EQ(progress.totalItems, 3.0F) << "every material waiting for a handle counts";
    EXPECT_EQ(progress.doneItems, 3.0F);
    EXPECT_EQ(shown.load(), 0.5F);
    EXPECT_TRUE(TextureOf(first)->HasBeenGenerated());
    EXPECT_TRUE(TextureOf(second)->HasBeenGenerated());
    EXPECT_TRUE(older->IsInvalid());
}

// More than 40 finished requests wait at once only when the worker finished two wake-ups'
// worth between two integrations: the first job is held until a second Update has signalled,
// so the worker's second wake-up follows its first without an integration between them.
TEST_F(SubstanceSystemTest, OneUpdateIntegratesAtMostFortyFinishedRequests)
{
    constexpr int kCount = SubstanceSystem::kIntegrationsPerUpdate + 5;
    SubstanceHandleRecord* record = MakeRecord();
    std::vector<ProceduralMaterial*> materials;
    for (int i = 0; i < kCount; ++i)
        materials.push_back(MakeMaterial(record));
    for (ProceduralMaterial* material : materials)
        m_System->QueueRebuild(material);
    m_Kit.HoldCall("End", 1);
    m_System->Update(false);
    // The worker is inside its first job, past its wake-up: this signal wakes it again later.
    m_Kit.WaitUntilHeld();
    m_System->Update(false);
    m_Kit.Release();
    m_Kit.WaitForCount("End", kCount);
    while (m_System->GetCurrentRequest() != nullptr)
        std::this_thread::yield();
    auto generated = [&] {
        return std::count_if(materials.begin(), materials.end(),
                             [](ProceduralMaterial* m) { return TextureOf(m)->HasBeenGenerated(); });
    };
    ASSERT_EQ(generated(), 0) << "nothing was integrated while the jobs ran";

    m_System->Update(false);
    EXPECT_EQ(generated(), SubstanceSystem::kIntegrationsPerUpdate);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(TextureOf(materials[size_t(i)])->HasBeenGenerated(), i < SubstanceSystem::kIntegrationsPerUpdate)
            << "in the order they finished: " << i;
    m_System->Update(false);
    EXPECT_EQ(generated(), kCount);
}

// A material the worker links for its first rebuild becomes the budget-reset material: its
// first job gives its handle the cache budget before the working one; later jobs do not.
TEST_F(SubstanceSystemTest, AMaterialLinkedByTheWorkerGivesItsHandleTheCacheBudgetBeforeItsFirstJobOnly)
{
    ProceduralMaterial* material = MakeMaterial(nullptr);
    SubstanceHandleRecord* record = MakeRecord();
    record->cacheLevel = 2;
    record->workingLevel = 1;
    s_RecordsToHandOut[material] = record;
    m_Kit.ClearCalls();
    m_System->QueueRebuild(material);
    m_System->WaitForMaterial(material);
    ASSERT_TRUE(TextureOf(material)->HasBeenGenerated());
    EXPECT_EQ(m_Kit.Budgets(), (std::vector<uint64_t>{536870912, 268435456})) << "cache level 2, then working level 1";

    m_Kit.ClearCalls();
    m_System->QueueRebuild(material);
    m_System->WaitForMaterial(material);
    EXPECT_EQ(m_Kit.Budgets(), (std::vector<uint64_t>{268435456})) << "only the working budget";
}

// The resources record of each job lets the kit use the processors the usage code gives, on a
// host of one processor and on one of six.
TEST_F(SubstanceSystemTest, EachJobsResourcesMarkTheProcessorsOfTheUsageOnOneAndOnSixProcessors)
{
    struct Case
    {
        int usage;
        int processors;
        int usable; // processors 0..usable-1 get 9, the rest 1
    };
    const Case cases[] = {
        {0, 1, 32}, {1, 1, 1}, {2, 1, 1}, {3, 1, 32}, {0, 6, 32}, {1, 6, 1}, {2, 6, 3}, {3, 6, 32},
    };
    const HostServices saved = GetHostServices();
    static int s_Processors = 1;
    ProceduralMaterial* material = MakeMaterial(MakeRecord());
    for (const Case& c : cases)
    {
        SCOPED_TRACE("usage " + std::to_string(c.usage) + " on " + std::to_string(c.processors));
        HostServices services = saved;
        s_Processors = c.processors;
        services.getProcessorCount = [] { return s_Processors; };
        SetHostServices(services);
        m_System->SetProcessorUsage(c.usage);
        EXPECT_EQ(m_System->GetProcessorUsage(), c.usage);
        m_Kit.ClearCalls();
        m_System->QueueRebuild(material);
        m_System->WaitForMaterial(material);
        const std::vector<SubstanceResources> resources = m_Kit.Resources();
        ASSERT_FALSE(resources.empty());
        const SubstanceResources& last = m_Kit.GetRealKit().GetLastResources();
        for (int i = 0; i < 32; ++i)
        {
            EXPECT_EQ(resources.back().processors[i], i < c.usable ? 9 : 1) << "processor " << i;
            EXPECT_EQ(last.processors[i], resources.back().processors[i]) << "the kit holds the record it was given";
        }
    }
    SetHostServices(saved);
    m_System->SetProcessorUsage(SubstanceSystem::kUsageOne);
}

// A level load waits on the loading thread, while the main thread steps the frames, for exactly
// the materials made since the load began: its progress reaches its end once they are linked,
// while their jobs still run; a rebuild of an older material still computing does not hold it.
TEST_F(SubstanceSystemTest, ALoadWaitingOnTheLoadingThreadAdvancesItsProgressAndEndsWithItsOwnGeneration)
{
    ProceduralMaterial* older = MakeMaterial(MakeRecord());
    m_System->IncrementLoadGeneration();
    ProceduralMaterial* first = MakeMaterial(nullptr);
    ProceduralMaterial* second = MakeMaterial(nullptr);
    s_RecordsToHandOut[first] = MakeRecord();
    s_RecordsToHandOut[second] = MakeRecord();
    m_System->QueueForInit(first);
    m_System->QueueForInit(second);

    // The wait shows its progress from its first round on; until then the value is not one a
    // progress can take.
    std::atomic<float> shown{-1.0F};
    LoadProgress progress;
    progress.progress = &shown;
    progress.scale = 0.5F;
    std::atomic<bool> loaded{false};
    m_Kit.HoldCall("End", 1);
    std::thread loading([&] {
        m_System->WaitForGeneration(&progress);
        loaded = true;
    });
    // The worker sleeps until an Update: the wait counts both materials before they are linked.
    while (shown.load() == -1.0F)
        std::this_thread::yield();
    EXPECT_EQ(shown.load(), 0.0F);
    m_System->Update(false);
    m_Kit.WaitUntilHeld();
    // Both are linked; the first one's job is held inside the kit.
    while (shown.load() != 0.5F)
        std::this_thread::yield();
    EXPECT_FALSE(loaded.load()) << "linked is not generated";

    // The older material's rebuild, with a value to apply, stops the worker at that value for as
    // long as another thread holds the inputs lock.
    m_System->SetInputValue(older, "Tint", Colour(0, 0, 1));
    m_System->QueueRebuild(older);
    std::promise<void> lockTaken;
    std::promise<void> letGo;
    std::thread holder([&] {
        Mutex::AutoLock lock(ProceduralMaterial::GetInputsMutex());
        lockTaken.set_value();
        letGo.get_future().wait();
    });
    lockTaken.get_future().wait();
    m_Kit.Release();
    while (!loaded.load())
    {
        m_System->Update(false);
        std::this_thread::yield();
    }
    loading.join();
    EXPECT_TRUE(TextureOf(first)->HasBeenGenerated());
    EXPECT_TRUE(TextureOf(second)->HasBeenGenerated());
    EXPECT_EQ(progress.totalItems, 2.0F);
    EXPECT_EQ(progress.doneItems, 2.0F);
    EXPECT_TRUE(m_System->IsMaterialBusy(older)) << "the load ended while the older material still computes";
    EXPECT_FALSE(TextureOf(older)->HasBeenGenerated());
    letGo.set_value();
    holder.join();
    m_System->WaitForMaterial(older);
    EXPECT_EQ(FirstPixel(older), kBlue);
}

TEST(SubstanceProcessorUsage, EachCodeMarksTheProcessorsItLetsTheKitUse)
{
    struct Case
    {
        int usage;
        int processors;
        int usable; // processors 0..usable-1 get 9, the rest 1
    };
    const Case cases[] = {
        {0, 1, 32}, {0, 8, 32}, {1, 1, 1}, {1, 8, 1}, {2, 1, 1}, {2, 8, 4}, {2, 3, 1}, {3, 8, 32}, {7, 4, 32},
    };
    for (const Case& c : cases)
    {
        uint8_t bytes[32];
        SubstanceSystem::FillProcessorBytes(c.usage, c.processors, bytes);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(bytes[i], i < c.usable ? 9 : 1) << "usage " << c.usage << " on " << c.processors << ", processor " << i;
    }
}

TEST(SubstanceCacheLevels, EachLevelHasItsBudgetAndOthersOneByte)
{
    const std::pair<int, uint64_t> cases[] = {{0, 134217728}, {1, 268435456}, {2, 536870912}, {3, 0}, {4, 1}, {-1, 1}};
    for (const auto& [level, budget] : cases)
        EXPECT_EQ(SubstanceSystem::CacheSizeToBudget(level), budget) << level;
}

TEST_F(SubstanceSystemTest, AJobOverItsBudgetRaisesTheWorkingLevelTo256And512MiBThenNoLimit)
{
    // 600 MiB of working memory is more than every budget but no limit.
    SubstanceHandleRecord* record = MakeRecord(600U << 20);
    ProceduralMaterial* material = MakeMaterial(record);
    m_System->SetProcessorUsage(SubstanceSystem::kUsageOne);
    m_Kit.ClearCalls();
    m_System->QueueRebuild(material);
    m_System->WaitForMaterial(material);
    EXPECT_EQ(m_Kit.Budgets(), (std::vector<uint64_t>{134217728, 268435456, 536870912, 0}));
    EXPECT_EQ(record->workingLevel, 3);
    EXPECT_TRUE(TextureOf(material)->HasBeenGenerated());
    const SubstanceResources resources = m_Kit.GetRealKit().GetLastResources();
    EXPECT_EQ(resources.processors[0], 9);
    EXPECT_EQ(resources.processors[1], 1) << "usage 1 lets the kit use processor 0 only";

    // The budget-reset material's handle first gets its cache budget (level 4: one byte), then
    // the working budget of its level.
    m_Kit.ClearCalls();
    record->cacheLevel = 4;
    m_System->SetBudgetResetMaterial(material);
    m_System->QueueRebuild(material);
    m_System->WaitForMaterial(material);
    ASSERT_GE(m_Kit.Budgets().size(), 2U);
    EXPECT_EQ(m_Kit.Budgets()[0], 1U);
    EXPECT_EQ(m_Kit.Budgets()[1], 0U);
}

TEST_F(SubstanceSystemTest, FailedKitCallsAreLoggedAndTheWorkerGoesOn)
{
    struct Case
    {
        const char* call;
        int nth;
        const char* message;
        bool generated;
    };
    const Case cases[] = {
        {"SetResources", 1, "Failed to set substance memory budget", true},
        {"Start", 1, "Failed to update substance memory budget", true},
        {"Start", 2, "Failed to start substance computation", false},
        {"PushOutputs", 1, "Failed to apply substance texture outputs", false},
        {"SetInput", 1, "Failed to apply substance input", true},
        {"GetOutput", 1, "Failed to retrieve substance texture data", false},
    };
    // One record for every case: a material of another record would first give the previous one
    // its cache budget, one more start.
    SubstanceHandleRecord* record = MakeRecord();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.nth));
        ProceduralMaterial* material = MakeMaterial(record);
        m_System->SetInputValue(material, "Tint", Colour(0, 1, 0));
        m_System->QueueRebuild(material);
        m_Kit.FailCall(c.call, c.nth);
        LogCapture log;
        m_System->WaitForMaterial(material);
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_EQ(TextureOf(material)->HasBeenGenerated(), c.generated);
        m_Kit.FailCall("none");
    }
}

TEST_F(SubstanceSystemTest, AnAllocationTheKitAsksForThatCannotBeMadeIsRefusedWithItsMessage)
{
    LogCapture log;
    EXPECT_EQ(SubstanceSystem::OnMalloc(m_System, size_t(1) << 60, 16), nullptr);
    EXPECT_TRUE(log.Contains("Could not allocate memory in OnMalloc (SubstanceSystem)"));
    void* block = SubstanceSystem::OnMalloc(m_System, 64, 32);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0U);
    SubstanceSystem::OnFree(m_System, block);
}

TEST_F(SubstanceSystemTest, TheWorkerRunsUnderItsOwnNameFromCreationToDestruction)
{
    auto workerThreads = [] {
        int count = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            // Platform thread names are cut to 15 characters.
            count += name == std::string("VortaSubstanceThread").substr(0, 15) ? 1 : 0;
        }
        return count;
    };
    // The worker names itself when it starts.
    while (workerThreads() == 0)
        std::this_thread::yield();
    EXPECT_EQ(workerThreads(), 1);
    EXPECT_EQ(m_System->GetProcessorUsage(), SubstanceSystem::kUsageOne);
    SubstanceSystem::DestroyInstance();
    EXPECT_EQ(SubstanceSystem::Get(), nullptr);
    EXPECT_EQ(workerThreads(), 0) << "destruction wakes the sleeping worker and joins it";
    SubstanceSystem::CreateInstance(&m_Kit, LinkWithPreparedRecords);
    m_System = SubstanceSystem::Get();
}

namespace SubstanceSystemCases
{
class ProceduralMaterialLifecycleTest : public SubstanceSystemTest
{
protected:
    // Two linked materials listing one texture, whose cached material is the first: what a file
    // may give, and what a clone shows until its first rebuild.
    std::pair<ProceduralMaterial*, ProceduralMaterial*> MakeTwoMaterialsSharingATexture()
    {
        ProceduralMaterial* owner = MakeMaterial(MakeRecord());
        ProceduralMaterial* other = MakeMaterial(MakeRecord());
        ProceduralTexture* shared = TextureOf(owner);
        other->SetTextures({PPtr<ProceduralTexture>(shared)});
        other->SetupSubstance(false);
        EXPECT_EQ(TextureOf(other), shared);
        EXPECT_EQ(shared->GetCachedMaterial(), owner);
        return {owner, other};
    }
    void DestroyNow(Object* object)
    {
        m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), object));
        DestroyObjectImmediateChecked(object, false);
    }
    // A texture made after one was destroyed may take its memory: pixels that still went to the
    // destroyed one show here.
    ProceduralTexture* MakeNewcomer()
    {
        ProceduralTexture* newcomer = CreateObjectFromCode<ProceduralTexture>(kMemTexture);
        newcomer->Reset();
        m_Objects.push_back(newcomer);
        return newcomer;
    }
};
} // namespace SubstanceSystemCases

TEST_F(ProceduralMaterialLifecycleTest, SetupMakesAMaterialInvalidWhenItsTexturesOrPackageDoNotResolve)
{
    struct Case
    {
        const char* name;
        bool textures;
        bool package;
        bool danglingTexture;
        int behavior;
        bool invalid;
    };
    const Case cases[] = {
        {"resolved", true, true, false, ProceduralMaterial::kGenerate, false},
        {"no textures", false, true, false, ProceduralMaterial::kGenerate, true},
        {"no package", true, false, false, ProceduralMaterial::kGenerate, true},
        {"baked without package", true, false, false, ProceduralMaterial::kBaked, false},
        {"a texture gone", true, true, true, ProceduralMaterial::kGenerate, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProceduralMaterial* material = MakeMaterial(nullptr, c.behavior);
        ProceduralTexture* texture = TextureOf(material);
        texture->SetCachedMaterial(nullptr);
        material->SetFlags(0);
        if (!c.textures)
            material->SetTextures({});
        if (!c.package)
            material->SetSubstancePackage(PPtr<SubstanceArchive>());
        if (c.danglingTexture)
            material->SetTextures({texture, PPtr<ProceduralTexture>(123456)});
        material->SetupSubstance(false);
        EXPECT_EQ(material->IsInvalid(), c.invalid);
        if (!c.invalid)
            EXPECT_EQ(texture->GetCachedMaterial(), material) << "a resolved output without material gets this one";
    }
}

TEST_F(ProceduralMaterialLifecycleTest, ACloneShowsTheSourcesTexturesUntilItsFirstRebuildGivesItItsOwn)
{
    SubstanceHandleRecord* record = MakeRecord();
    ProceduralMaterial* source = MakeMaterial(record);
    source->SetFlags(source->GetFlags() | ProceduralMaterial::kFlagFixedSizeAndSeed);
    m_System->SetInputValue(source, "Tint", Colour(1, 0, 0));
    m_System->QueueRebuild(source);
    m_System->WaitForMaterial(source);
    ASSERT_EQ(FirstPixel(source), kRed);

    ProceduralMaterial* clone = ProceduralMaterial::Clone(*source);
    ASSERT_NE(clone, nullptr);
    m_Objects.push_back(clone);
    EXPECT_EQ(clone->GetFlags(), ProceduralMaterial::kFlagReadable | ProceduralMaterial::kFlagKeepLinkedData | ProceduralMaterial::kFlagCloned);
    EXPECT_EQ(clone->GetTextures(), source->GetTextures());
    EXPECT_FALSE(clone->HasSubstanceHandle()) << "the handle record is not copied";

    s_RecordsToHandOut[clone] = MakeRecord();
    clone->RebuildTextures();
    EXPECT_FALSE(clone->HasFlag(ProceduralMaterial::kFlagCloned));
    ASSERT_EQ(clone->GetTextures().size(), 1U);
    ProceduralTexture* own = clone->GetTextures()[0];
    ASSERT_NE(own, nullptr);
    m_Objects.push_back(own);
    EXPECT_NE(own, TextureOf(source));
    EXPECT_STREQ(own->GetName(), TextureOf(source)->GetName());
    EXPECT_EQ(own->GetSubstanceTextureUID(), TextureOf(source)->GetSubstanceTextureUID());
    EXPECT_EQ(TextureOf(clone), own);
    EXPECT_TRUE(m_System->IsMaterialBusy(clone)) << "queued for linking";

    m_System->SetInputValue(clone, "Tint", Colour(0, 0, 1));
    m_System->QueueRebuild(clone);
    m_System->WaitForMaterial(clone);
    EXPECT_EQ(FirstPixel(clone), kBlue);
    EXPECT_EQ(FirstPixel(source), kRed) << "the source's texture is not the clone's any more";
    EXPECT_EQ(own->GetFlags() & ProceduralTexture::kFlagBindToMaterial, 0U) << "bound at its first upload";
}

// A script's cache-size and cache-flag calls while the worker rebuilds the material and, for a
// fixed "$outputsize" set again, frees its handle record and links it anew: every round ends on
// the new record with the flag and levels the script set last. The thread sanitizer's build
// reports any of these accesses left unordered.
TEST_F(ProceduralMaterialLifecycleTest, ScriptCacheCallsMeetTheWorkersRelinksInOrder)
{
    IProceduralModule* module = GetIProceduralModule();
    ASSERT_NE(module, nullptr);
    ProceduralMaterial* material = MakeMaterial(MakeRecord());
    SubstanceInput size;
    size.name = "$outputsize";
    size.internalType = 0;
    size.internalIndex = 0;
    material->GetInputs().push_back(size);
    LogCapture quiet;
    bool cached = false;
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        material->SetFlags(material->GetFlags() | ProceduralMaterial::kFlagFixedSizeAndSeed);
        SubstanceHandleRecord* next = MakeRecord();
        s_RecordsToHandOut[material] = next;
        SubstanceInputValue value;
        value.scalar[0] = 8.0F + float(round);
        m_System->SetInputValue(material, "$outputsize", value);
        m_System->QueueRebuild(material);
        m_System->Update(false);
        while (m_System->IsMaterialBusy(material))
        {
            cached = !cached;
            module->SetInputCached(*material, "Tint", cached);
            module->SetCacheSize(*material, 1);
            const int level = module->GetCacheSize(*material);
            EXPECT_TRUE(level == 2 || level == IProceduralModule::kNoCacheRecordLevel || level == 0) << level;
            m_System->Update(false);
        }
        m_System->WaitForMaterial(material);
        ASSERT_EQ(material->GetHandleRecord(), next) << "linked anew";
        EXPECT_EQ(module->IsInputCached(*material, "Tint"), cached) << "the script's last cache flag";
        module->SetCacheSize(*material, 1);
        EXPECT_EQ(module->GetCacheSize(*material), 2);
    }
}

// A file may give two materials one output texture; its cached material is only one of them.
// The other one's finished request does not upload into the texture once it is destroyed.
TEST_F(ProceduralMaterialLifecycleTest, ADestroyedTextureGetsNoPixelsFromAnotherMaterialsFinishedRequest)
{
    auto [owner, other] = MakeTwoMaterialsSharingATexture();
    ProceduralTexture* shared = TextureOf(owner);
    m_System->SetInputValue(other, "Tint", Colour(0, 1, 0));
    m_System->QueueRebuild(other);
    m_System->Update(false);
    m_Kit.WaitForCount("End", 1);
    ASSERT_FALSE(shared->HasBeenGenerated()) << "finished, not yet shown";

    DestroyNow(shared);
    EXPECT_EQ(TextureOf(other), nullptr);
    ProceduralTexture* newcomer = MakeNewcomer();
    m_System->WaitForMaterial(other);
    m_System->Update(false);
    EXPECT_FALSE(newcomer->HasBeenGenerated()) << "pixels went where the destroyed texture was";
    EXPECT_EQ(newcomer->GetDataWidth(), 0);
}

// A texture being destroyed leaves every material's list before it waits for the work that may
// still use it: the other material's request, which becomes current while the destruction waits
// for the owner's job (held in the kit), finds a gap where the texture was and uploads nothing.
TEST_F(ProceduralMaterialLifecycleTest, ADestroyedTextureLeavesEveryListBeforeItWaitsForTheWorker)
{
    auto [owner, other] = MakeTwoMaterialsSharingATexture();
    ProceduralTexture* shared = TextureOf(owner);
    m_Kit.HoldCall("End", 1);
    m_System->QueueRebuild(owner);
    m_System->Update(false);
    m_Kit.WaitUntilHeld();
    m_System->SetInputValue(other, "Tint", Colour(0, 1, 0));
    m_System->QueueRebuild(other);

    std::atomic<bool> forgotten{false};
    std::thread observer([&] {
        // The deadline only turns a destruction that never lets go of the lists into a failure
        // instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!forgotten.load() && std::chrono::steady_clock::now() < deadline)
        {
            {
                Mutex::AutoLock lock(ProceduralMaterial::GetLoadedTexturesMutex());
                forgotten = owner->GetLoadedTextures()[0] == nullptr && other->GetLoadedTextures()[0] == nullptr;
            }
            std::this_thread::yield();
        }
        m_Kit.Release();
    });
    DestroyNow(shared);
    observer.join();
    EXPECT_TRUE(forgotten.load()) << "a list still held the texture while its destruction waited for the owner's job";
    ProceduralTexture* newcomer = MakeNewcomer();
    m_System->WaitForMaterial(other);
    m_System->Update(false);
    EXPECT_FALSE(newcomer->HasBeenGenerated()) << "pixels went where the destroyed texture was";
}

// A material the loading thread set up is not registered until the main thread integrates it,
// yet the worker links and computes it from the init queue: a registered texture it lists that
// is destroyed before the integration leaves its list too, and after the integration the
// registry finds it.
TEST_F(ProceduralMaterialLifecycleTest, ATextureDestroyedBeforeAThreadLoadedMaterialIsIntegratedLeavesItsList)
{
    ProceduralMaterial* registered = MakeMaterial(nullptr);
    ProceduralTexture* first = TextureOf(registered);
    // A second output of the same graph, so that the material still generates after the first goes.
    ProceduralTexture* second = CreateObjectFromCode<ProceduralTexture>(kMemTexture);
    second->Reset();
    second->SetSubstanceMaterial(registered);
    second->SetSubstanceTextureUID(first->GetSubstanceTextureUID());
    second->SetFormat(ProceduralTexture::kFormatRaw);
    second->AwakeAfterLoad(0);
    m_Objects.push_back(second);
    // As the loading thread makes it: with the instance ID of its file, not registered.
    constexpr int kLoadedID = 7770001;
    auto* loaded = static_cast<ProceduralMaterial*>(
        Object::CreateByClassID(ProceduralMaterial::kClassID, kLoadedID, kMemBaseObject, kCreateObjectFromLoadingThread));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(Object::FindLoaded(kLoadedID), nullptr);
    loaded->SetName("Fill");
    loaded->SetFlags(ProceduralMaterial::kFlagReadable);
    loaded->SetSubstancePackage(registered->GetSubstancePackagePPtr());
    loaded->SetTextures({PPtr<ProceduralTexture>(first), PPtr<ProceduralTexture>(second)});
    loaded->GetInputs() = registered->GetInputs();
    loaded->SetupSubstance(true);
    ASSERT_FALSE(loaded->IsInvalid());
    ASSERT_EQ(loaded->GetLoadedTextures(), (std::vector<ProceduralTexture*>{first, second}));
    s_RecordsToHandOut[loaded] = MakeRecord();
    m_System->QueueForInit(loaded);

    DestroyNow(first);
    EXPECT_EQ(loaded->GetLoadedTextures(), (std::vector<ProceduralTexture*>{nullptr, second}))
        << "the loading thread's material still points at the destroyed texture";
    ProceduralTexture* newcomer = MakeNewcomer();
    m_System->Update(false);
    m_System->WaitForMaterial(loaded);
    EXPECT_FALSE(newcomer->HasBeenGenerated()) << "pixels went where the destroyed texture was";
    EXPECT_TRUE(second->HasBeenGenerated());

    ASSERT_TRUE(Object::InsertIntoInstanceIDMap(loaded));
    loaded->AwakeAfterLoad(kAwakeReadThreadedIntegrated);
    m_Objects.push_back(loaded);
    DestroyNow(second);
    EXPECT_EQ(loaded->GetLoadedTextures(), (std::vector<ProceduralTexture*>{nullptr, nullptr})) << "integrated, found by the registry";
}

// A package being destroyed is no longer the package of any material that resolved it, registered
// or still on the loading thread: a link that comes after finds no package and marks the
// material invalid instead of reading the destroyed one.
TEST_F(ProceduralMaterialLifecycleTest, APackageDestroyedBeforeAThreadLoadedMaterialIsIntegratedIsNoMaterialsPackage)
{
    ProceduralMaterial* registered = MakeMaterial(nullptr);
    SubstanceArchive* package = registered->GetResolvedPackage();
    ASSERT_NE(package, nullptr);
    constexpr int kLoadedID = 7770003;
    auto* loaded = static_cast<ProceduralMaterial*>(
        Object::CreateByClassID(ProceduralMaterial::kClassID, kLoadedID, kMemBaseObject, kCreateObjectFromLoadingThread));
    ASSERT_NE(loaded, nullptr);
    loaded->SetName("Fill");
    loaded->SetFlags(ProceduralMaterial::kFlagReadable);
    loaded->SetSubstancePackage(registered->GetSubstancePackagePPtr());
    loaded->SetTextures({PPtr<ProceduralTexture>(TextureOf(registered))});
    loaded->GetInputs() = registered->GetInputs();
    loaded->SetupSubstance(true);
    ASSERT_EQ(loaded->GetResolvedPackage(), package);

    DestroyNow(package);
    EXPECT_EQ(loaded->GetResolvedPackage(), nullptr) << "the loading thread's material still points at the destroyed package";
    EXPECT_EQ(registered->GetResolvedPackage(), nullptr) << "the registered material still points at the destroyed package";
    std::vector<ProceduralMaterial*> batch{registered, loaded};
    {
        LogCapture quiet;
        PackSubstances(batch);
    }
    EXPECT_TRUE(registered->IsInvalid());
    EXPECT_TRUE(loaded->IsInvalid());

    ASSERT_TRUE(Object::InsertIntoInstanceIDMap(loaded));
    loaded->AwakeAfterLoad(kAwakeReadThreadedIntegrated);
    m_Objects.push_back(loaded);
}

TEST_F(ProceduralMaterialLifecycleTest, TheLastMaterialOfAHandleRecordReleasesTheKitHandle)
{
    SubstanceHandleRecord* record = MakeRecord();
    ProceduralMaterial* first = MakeMaterial(record);
    ProceduralMaterial* second = MakeMaterial(record);
    EXPECT_EQ(record->referenceCount, 2);
    m_Kit.ClearCalls();
    first->ReleaseSubstanceHandle();
    EXPECT_FALSE(first->HasSubstanceHandle());
    EXPECT_EQ(record->referenceCount, 1);
    EXPECT_EQ(m_Kit.Count("ReleaseHandle"), 0);
    EXPECT_NE(first->FindInput("Tint")->flags & SubstanceInput::kReapply, 0U) << "every input is applied again";
    // Destroying the last holder frees the record, its kit handle and its private binary.
    auto it = std::find(m_Objects.begin(), m_Objects.end(), second);
    m_Objects.erase(it);
    DestroyObjectImmediateChecked(second, false);
    EXPECT_EQ(m_Kit.Count("ReleaseHandle"), 1);
}

TEST_F(ProceduralMaterialLifecycleTest, ReloadingEveryTextureRegeneratesWithAllProcessorsAndRestoresTheUsage)
{
    ProceduralMaterial* material = MakeMaterial(MakeRecord());
    m_System->SetInputValue(material, "Tint", Colour(0, 1, 0));
    m_System->QueueRebuild(material);
    m_System->WaitForMaterial(material);
    m_System->SetProcessorUsage(SubstanceSystem::kUsageHalf);
    m_Kit.ClearCalls();
    ProceduralMaterial::ReloadAll(true, true);
    EXPECT_EQ(m_Kit.Count("End"), 1);
    EXPECT_EQ(m_System->GetProcessorUsage(), SubstanceSystem::kUsageHalf);
    ASSERT_FALSE(m_Kit.Resources().empty());
    EXPECT_EQ(m_Kit.Resources().back().processors[31], 9) << "usage 3 while reloading";
    EXPECT_EQ(FirstPixel(material), kGreen);
    EXPECT_TRUE(TextureOf(material)->HasBeenGenerated());
}

TEST_F(SubstanceSystemTest, ThePlayerLoopAndTheLevelLoaderReachTheSystemWhileItExists)
{
    PlayerLoopSubsystemCalls& loop = GetPlayerLoopSubsystemCalls();
    PreloadIntegrationHooks& loading = GetPreloadIntegrationHooks();
    ASSERT_NE(loop.updateProceduralMaterials, nullptr);
    ASSERT_NE(loading.beginProceduralLoad, nullptr);
    ASSERT_NE(loading.waitForProceduralLoad, nullptr);

    // The loop's step wakes the worker and integrates.
    ProceduralMaterial* looped = MakeMaterial(MakeRecord());
    m_System->QueueRebuild(looped);
    while (!TextureOf(looped)->HasBeenGenerated())
        loop.updateProceduralMaterials();

    // A load starts a generation; its loading thread waits for that generation's materials
    // while the main thread's integration step runs.
    loading.beginProceduralLoad();
    EXPECT_EQ(m_System->GetLoadGeneration(), 1);
    ProceduralMaterial* loaded = MakeMaterial(nullptr);
    s_RecordsToHandOut[loaded] = MakeRecord();
    m_System->QueueForInit(loaded);
    EXPECT_FALSE(loading.isProceduralLoadDone());
    std::atomic<bool> waited{false};
    std::thread loadingThread([&] {
        LoadProgress progress;
        loading.waitForProceduralLoad(&progress);
        waited = true;
    });
    while (!waited.load())
        loading.updateProcedural(false);
    loadingThread.join();
    EXPECT_TRUE(loading.isProceduralLoadDone());
    EXPECT_TRUE(TextureOf(loaded)->HasBeenGenerated());

    SubstanceSystem::DestroyInstance();
    EXPECT_EQ(loop.updateProceduralMaterials, nullptr);
    EXPECT_EQ(loading.updateProcedural, nullptr);
    SubstanceSystem::CreateInstance(&m_Kit, LinkWithPreparedRecords);
    m_System = SubstanceSystem::Get();
}
