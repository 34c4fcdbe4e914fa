// The procedural module's answers to the script bindings, as the system publishes them.
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Textures/IProceduralModule.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/Procedural/ProceduralTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

class ProceduralModuleTest : public ObjectTest
{
protected:
    void TearDown() override
    {
        if (m_Material != nullptr)
            DestroyObjectImmediateChecked(m_Material, false);
        SubstanceSystem::DestroyInstance();
        ObjectTest::TearDown();
    }
    // A fresh system (without a kit) and a material with the float input "Roughness" of 0.25;
    // the module, or null.
    IProceduralModule* StartWithRoughness()
    {
        SubstanceSystem::DestroyInstance();
        SubstanceSystem::CreateInstance(nullptr, PackSubstances);
        m_Material = CreateObjectFromCode<ProceduralMaterial>();
        SubstanceInput roughness;
        roughness.name = "Roughness";
        roughness.value.scalar[0] = 0.25F;
        m_Material->GetInputs() = {roughness};
        return GetIProceduralModule();
    }
    ProceduralMaterial* m_Material = nullptr;
};

TEST_F(ProceduralModuleTest, TheSystemPublishesItWhileItExists)
{
    SubstanceSystem::DestroyInstance();
    EXPECT_EQ(GetIProceduralModule(), nullptr);
    SubstanceSystem::CreateInstance(nullptr, PackSubstances);
    EXPECT_NE(GetIProceduralModule(), nullptr);
    SubstanceSystem::DestroyInstance();
    EXPECT_EQ(GetIProceduralModule(), nullptr);
}

// Value reads wait for a holder of the inputs lock (the worker applying values); the cache flag
// is read and written without it.
TEST_F(ProceduralModuleTest, ValueReadsTakeTheInputsLockWhileCacheFlagsDoNot)
{
    IProceduralModule* module = StartWithRoughness();
    ASSERT_NE(module, nullptr);

    std::atomic<bool> released{false};
    std::promise<void> locked;
    std::promise<void> cacheDone;
    std::thread worker([&] {
        Mutex::AutoLock lock(ProceduralMaterial::GetInputsMutex());
        locked.set_value();
        // Were the cache flag to take the lock, this gives up after a while instead of hanging.
        cacheDone.get_future().wait_for(std::chrono::seconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        released = true;
    });
    locked.get_future().wait();
    module->SetInputCached(*m_Material, "Roughness", true);
    EXPECT_TRUE(module->IsInputCached(*m_Material, "Roughness"));
    EXPECT_FALSE(released) << "the cache flag is written without the inputs lock";
    cacheDone.set_value();
    ProceduralInput input;
    ASSERT_TRUE(module->GetInput(*m_Material, "Roughness", input));
    EXPECT_TRUE(released) << "the value is read only once the holder lets go of the inputs";
    EXPECT_EQ(input.value[0], 0.25F);
    EXPECT_EQ(input.flags & ProceduralInput::kCached, ProceduralInput::kCached);
    worker.join();
}

// The worker changes an input's flags under the flags lock, and sets or releases the kit-handle
// record under the budget lock: a script's calls on the same state, and the worker's own, wait
// for a holder of that lock.
TEST_F(ProceduralModuleTest, CacheCallsWaitForTheLockTheWorkerChangesTheirStateUnder)
{
    IProceduralModule* module = StartWithRoughness();
    ASSERT_NE(module, nullptr);
    ProceduralMaterial& material = *m_Material;
    Mutex& flags = ProceduralMaterial::GetInputFlagsMutex();
    Mutex& budget = SubstanceSystem::Get()->GetBudgetMutex();
    struct Case
    {
        const char* name;
        Mutex& lock;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"SetInputCached", flags, [&] { module->SetInputCached(material, "Roughness", true); }},
        {"IsInputCached", flags, [&] { EXPECT_TRUE(module->IsInputCached(material, "Roughness")); }},
        {"GetInput's flags", flags,
         [&] {
             ProceduralInput input;
             ASSERT_TRUE(module->GetInput(material, "Roughness", input));
             EXPECT_EQ(input.flags & ProceduralInput::kCached, ProceduralInput::kCached);
         }},
        {"ClearCache", flags, [&] { module->ClearCache(material); }},
        {"GetCacheSize without a record", budget,
         [&] { EXPECT_EQ(module->GetCacheSize(material), IProceduralModule::kNoCacheRecordLevel); }},
        {"SetCacheSize without a record", budget, [&] { module->SetCacheSize(material, 2); }},
        {"the worker's release of the record", budget, [&] { material.ReleaseSubstanceHandle(); }},
        {"the worker's setting of a record", budget, [&] { material.SetHandleRecord(nullptr); }},
        {"the worker's change of a budget", budget,
         [&] { SubstanceSystem::Get()->SetMemoryBudget(&material, true, true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ProceduralTestSupport::CallWaitsForAHolderOf(c.lock, c.call))
            << "the call went on while another thread held the lock";
    }
    EXPECT_FALSE(module->IsInputCached(material, "Roughness")) << "ClearCache cleared the flag SetInputCached set";
}
