// Runs the managed tests inside the real engine host: every public static method without
// parameters of each class whose name starts with "Test" becomes one test; returning is a
// pass, a thrown exception a failure with the exception's message and stack trace. The tests
// come from the engine's test assembly and from the game scripts' test assembly, which runs
// against the game scripts (Assembly-CSharp.dll) loaded beside them.

#include "Classes/HostSubstanceKit.h"
#include "Classes/HostWebTransfers.h"
#include "Platform/Host/EngineHostServices.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Modules/RegisterModules.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptionInfo.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tests/Support/ScriptingTestRuntime.h"
#include "Tests/Support/TestHome.h"

#include <mono/metadata/metadata.h>
#include <mono/metadata/tokentype.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Starts the engine with its scripting runtime, then finds the managed test methods by reflection
// and hands them to GoogleTest. The native functions that managed code calls are registered first,
// then the kits are installed, the runtime loads the assemblies, and the remaining systems start.
// Only after that can the metadata be scanned, because the scan needs loaded images. The same
// startup also serves a peer process, which runs one named method instead of the tests. In both
// cases an exception that leaves the managed method is caught at the invoke and reported as text.
void RegisterNativeProbeInternalCalls();
void RegisterBehaviourProbeInternalCalls();
void RegisterLevelProbeInternalCalls();
void RegisterMessageProbeInternalCalls();
void RegisterNativeObjectProbeInternalCalls();
void RegisterGameCenterProbeInternalCalls();
void RegisterCameraProbeInternalCalls();
void RegisterInputProbeInternalCalls();
void RegisterWindowInputProbeInternalCalls();
// Not a registration: ManagedTest::TearDown calls it after each test, including tests that never
// opened a window.
void CloseWindowInputProbe();
void RegisterPreferencesProbeInternalCalls();
void RegisterShadingProbeInternalCalls();
void RegisterLODGroupProbeInternalCalls();
void RegisterSkinnedMeshProbeInternalCalls();
void RegisterDeviceServicesProbeInternalCalls();
void RegisterGraphicsProbeInternalCalls();
void RegisterLightProbesProbeInternalCalls();
void RegisterServicesProbeInternalCalls();
void RegisterTextProbeInternalCalls();
void RegisterGUIProbeInternalCalls();
void RegisterSpriteProbeInternalCalls();
void RegisterProceduralProbeInternalCalls();
void MakeHostBuiltinResources();
void RegisterPhysicsProbeInternalCalls();
void RegisterPhysics2DProbeInternalCalls();
// Runs before the scripting runtime starts, whereas StartPhysicsForManagedTests runs after it.
void InstallPhysicsKitForManagedTests();
void StartPhysicsForManagedTests();
void RegisterAudioProbeInternalCalls();
void RegisterWebProbeInternalCalls();
void RegisterNetworkProbeInternalCalls();
void RegisterBundleProbeInternalCalls();
void RegisterNavigationProbeInternalCalls();
void RegisterAnimatorProbeInternalCalls();
void StartAudioForManagedTests();

namespace
{
// Method attribute bits of the metadata tables.
constexpr uint32_t kMethodAccessMask = 0x0007;
// The low three bits hold one access value, not separate flags, so they are masked and compared as
// a whole. Testing only for the bits of 6 would also let through 4, which is protected access.
constexpr uint32_t kMethodPublic = 0x0006;
constexpr uint32_t kMethodStatic = 0x0010;

// One managed method as a GoogleTest test. The factory in RegisterManagedTests makes a new object
// for each run, and GoogleTest deletes it afterwards.
class ManagedTest : public ::testing::Test
{
public:
    explicit ManagedTest(MonoMethod* method) : m_Method(method) {}

    void TestBody() override
    {
        MonoObject* exception = nullptr;
        // The method is static and takes nothing, so both the object and the argument array are
        // null. Passing the exception pointer makes Mono store an uncaught exception there instead
        // of letting it leave the invoke.
        mono_runtime_invoke(m_Method, nullptr, nullptr, &exception);
        if (exception == nullptr)
            return;
        ExceptionInfo info;
        ExtractManagedExceptionInfo(exception, info);
        FAIL() << info.message << "\n" << info.processedStackTrace;
    }
    // A test that failed before closing its window leaves neither its X server nor DISPLAY to
    // the tests after it; nothing waits for the statics' destructors to stop the server.
    void TearDown() override { CloseWindowInputProbe(); }

private:
    // Belongs to the runtime, which keeps it while the image is loaded; the test does not free it.
    MonoMethod* m_Method;
};

// Decides which methods of a test class become tests. Flags of 0x0096, as for a usual public
// static C# method, give access 6 and a set static bit and pass; 0x0091 gives access 1, private,
// and is left out. The return type is not checked, and a returned value is ignored.
bool IsManagedTestMethod(MonoMethod* method)
{
    uint32_t implementationFlags = 0;
    uint32_t flags = mono_method_get_flags(method, &implementationFlags);
    if ((flags & kMethodAccessMask) != kMethodPublic || !(flags & kMethodStatic))
        return false;
    MonoMethodSignature* signature = mono_method_signature(method);
    return signature != nullptr && mono_signature_get_param_count(signature) == 0;
}

// Registers each suitable method under its class name as suite and its own name as test. The
// result counts registered tests whatever filter is given on the command line, and main treats 0
// as an error.
int RegisterManagedTests(MonoImage* image)
{
    int registered = 0;
    int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Table rows count from 0 here but metadata tokens from 1, hence the row + 1 below. Row 0 is
    // the compiler's <Module> class, which holds global members, so it is skipped. With 5 rows the
    // loop visits rows 1 to 4 and asks for tokens 2 to 5.
    for (int row = 1; row < rows; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row + 1));
        // The name is compared without its namespace and with case, so classes of the same name in
        // two namespaces or assemblies share a suite name.
        if (klass == nullptr || std::strncmp(mono_class_get_name(klass), "Test", 4) != 0)
            continue;
        std::string suite = mono_class_get_name(klass);
        // Must start as null: Mono keeps its position in it between calls and returns null after
        // the last method. Inherited methods are not listed, so a base class's tests run only
        // under the base class itself.
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (!IsManagedTestMethod(method))
                continue;
            ::testing::RegisterTest(suite.c_str(), mono_method_get_name(method), nullptr, nullptr, __FILE__, __LINE__,
                                    [method]() -> ::testing::Test* { return new ManagedTest(method); });
            ++registered;
        }
    }
    return registered;
}

// "--managed-peer=Class.Method": this run is the other process of a managed test, which runs the
// static method of the test assembly and ends with 0 when it returned, 1 when it threw.
const char* ManagedPeerArgument(int argc, char** argv)
{
    // sizeof counts the closing zero, so 1 is taken off to compare and skip just the 15 visible
    // characters. The result points into argv. An argument with nothing after the equals sign
    // gives an empty string, not null, and so still selects the peer run, which then ends with 1.
    constexpr const char kFlag[] = "--managed-peer=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], kFlag, sizeof(kFlag) - 1) == 0)
            return argv[i] + sizeof(kFlag) - 1;
    return nullptr;
}

// Splits the target at its first dot: "Server.Run" means class Server, method Run. The namespace
// is fixed and must not be part of the target, since "A.B.C" would look for a method "B.C" in
// class A. The method must be static, as there is no object to call it on.
int RunManagedPeer(const std::string& target)
{
    const size_t dot = target.find('.');
    MonoImage* image = FindLoadedImage("VortaEngineTests.dll");
    MonoClass* klass = image != nullptr && dot != std::string::npos
                           ? mono_class_from_name(image, "VortaEngineTests", target.substr(0, dot).c_str())
                           : nullptr;
    // A target without a dot leaves klass null, so the substr with dot + 1 is reached only when a
    // dot was found.
    MonoMethod* method =
        klass != nullptr ? mono_class_get_method_from_name(klass, target.substr(dot + 1).c_str(), 0) : nullptr;
    if (method == nullptr)
    {
        fprintf(stderr, "No managed peer method %s\n", target.c_str());
        return 1;
    }
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, nullptr, &exception);
    if (exception == nullptr)
        return 0;
    ExceptionInfo info;
    ExtractManagedExceptionInfo(exception, info);
    fprintf(stderr, "%s\n%s\n", info.message.c_str(), info.processedStackTrace.c_str());
    return 1;
}
}

int main(int argc, char** argv)
{
    UseTestHome(argc > 0 ? argv[0] : nullptr);
    InstallEngineHostServices();
    InstallHostWebTransfers();
    RegisterModules();
    RecordMainThread();
    ::testing::InitGoogleTest(&argc, argv);
    // All probe registrations are handed over before StartScriptingTestRuntime, so a new probe
    // needs its declaration above and its line in this block.
    AddModuleInternalCallRegistration(&RegisterNativeProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterBehaviourProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterLevelProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterMessageProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterNativeObjectProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterGameCenterProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterCameraProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterInputProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterWindowInputProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterPreferencesProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterShadingProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterLODGroupProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterSkinnedMeshProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterDeviceServicesProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterGraphicsProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterLightProbesProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterServicesProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterTextProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterGUIProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterSpriteProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterProceduralProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterPhysicsProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterPhysics2DProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterAudioProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterWebProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterNetworkProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterBundleProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterNavigationProbeInternalCalls);
    AddModuleInternalCallRegistration(&RegisterAnimatorProbeInternalCalls);
    // The 3-D physics starts from the class initialisers on the player's kit.
    InstallPhysicsKitForManagedTests();
    // The procedural texture system starts from the class initialisers on the player's kit.
    InstallHostSubstanceKit();
    // One list serves both for loading and for the scan at the end, so the two cannot drift apart.
    // RunManagedPeer looks up the first of these by its own copy of the name.
    const char* const testAssemblies[] = {"VortaEngineTests.dll", "GameTests.dll"};
    StartScriptingTestRuntime(
        {"VortaEngine.dll", "", testAssemblies[0], "Assembly-CSharp.dll", "Assembly-VortaScript.dll", testAssemblies[1]});
    MakeHostBuiltinResources();
    StartPhysicsForManagedTests();
    StartAudioForManagedTests();
    // The host makes no job scheduler: playing particle systems step on the main thread.
    ParticleSystem::SetUseJobs(false);
    // The peer needs the started engine but no registered tests, so it branches off here.
    // InitGoogleTest has already taken its own flags out of argv by now.
    if (const char* peer = ManagedPeerArgument(argc, argv))
        return RunManagedPeer(peer);
    for (const char* assembly : testAssemblies)
    {
        MonoImage* image = FindLoadedImage(assembly);
        // Each assembly must bring at least one test. Without this check an assembly that failed
        // to load would go unnoticed, as the run would simply pass with the tests that remain.
        if (image == nullptr || RegisterManagedTests(image) == 0)
        {
            fprintf(stderr, "The managed test assembly %s holds no tests or did not load\n", assembly);
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
