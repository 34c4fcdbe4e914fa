// A module outside the engine's folders registers a class, a player-loop step and an internal
// call through the same functions the engine's modules use, and each works in the started
// engine: the class is made by its ID, the step runs in the player loop, managed code reaches
// the internal call.

#include "Runtime/Core/Object.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Tests/Modules/ProbeModule/ProbeModule.h"
#include "Tests/Support/BuildPaths.h"

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <gtest/gtest.h>

namespace
{
const std::string kManagedFolder = JoinPathComponents(TestDataFolder(), "Managed");

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The shared test entry has run the engine's registration point already.
        RegisterProbeModule();
        ASSERT_TRUE(InitializeScriptingRuntime({kManagedFolder}, kManagedFolder));
        RunStartupCallbacks();
        ASSERT_TRUE(InitializeEngine());
        ASSERT_TRUE(InitializeEngineGraphics());
    }
    void TearDown() override
    {
        CleanupEngine();
        RunShutdownCallbacks();
        CleanupScriptingRuntime();
    }
};

[[maybe_unused]] ::testing::Environment* const s_Environment = ::testing::AddGlobalTestEnvironment(new Environment);

TEST(ProbeModuleTest, ItsClassIsMadeByClassID)
{
    EXPECT_STREQ(Object::ClassNameOf(ProbeModuleObject::kClassID), "ProbeModuleObject");
    Object* made = Object::CreateByClassID(ProbeModuleObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<ProbeModuleObject*>(made), nullptr);
    EXPECT_TRUE(made->IsDerivedFromClass(NamedObject::kClassID));
    DestroyObjectNowLocked(made);
}

TEST(ProbeModuleTest, ItsStepRunsOnceInEachPlayerLoop)
{
    const int before = GetProbeModuleCounters().playerLoopSteps;
    PlayerLoop();
    PlayerLoop();
    EXPECT_EQ(GetProbeModuleCounters().playerLoopSteps, before + 2);
}

TEST(ProbeModuleTest, ManagedCodeReachesItsInternalCall)
{
    MonoAssembly* assembly =
        mono_domain_assembly_open(mono_domain_get(), JoinPathComponents(kManagedFolder, "ProbeModule.dll").c_str());
    ASSERT_NE(assembly, nullptr);
    MonoClass* klass = mono_class_from_name(mono_assembly_get_image(assembly), "VortaEngineTests.Probe", "ProbeModuleCalls");
    ASSERT_NE(klass, nullptr);
    MonoMethod* method = mono_class_get_method_from_name(klass, "CallEcho", 1);
    ASSERT_NE(method, nullptr);

    const int before = GetProbeModuleCounters().internalCalls;
    int value = 20;
    void* arguments[] = {&value};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    ASSERT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(result)), 41);
    EXPECT_EQ(GetProbeModuleCounters().internalCalls, before + 1);
}
} // namespace
