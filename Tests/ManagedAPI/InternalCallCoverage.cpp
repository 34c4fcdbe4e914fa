// A standing check of the engine assembly: every internal-call member it declares has its
// internal call registered, except the members listed here by full name, which wait for the
// module that will serve them. The list shrinks as modules land: a listed member that becomes
// registered fails the check too, so that its entry is taken out. A second list names members
// that are registered already but answer through the interface of a module not built yet
// (they report its absence); it is emptied when that module fills its interface.

#include "Runtime/Core/Object.h"
#include "Runtime/Loading/IAssetBundleModule.h"
#include "Runtime/Scene/ISkinnedMeshModule.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/tokentype.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
constexpr uint32_t kMethodImplInternalCall = 0x1000;

// Members waiting for their module, "Namespace.Class::Member" as the runtime names them.
const std::set<std::string> kWaitingForTheirModule = {};

struct AbsentModule
{
    const char* name;
    bool (*installed)();
    std::set<std::string> members;
};

const AbsentModule kRegisteredAgainstAbsentModules[] = {
    {"skinned-mesh",
     [] { return GetISkinnedMeshModule() != nullptr; },
     {
         "VortaEngine.SkinnedMeshRenderer::get_bones",
         "VortaEngine.SkinnedMeshRenderer::set_bones",
         "VortaEngine.SkinnedMeshRenderer::get_rootBone",
         "VortaEngine.SkinnedMeshRenderer::set_rootBone",
         "VortaEngine.SkinnedMeshRenderer::get_quality",
         "VortaEngine.SkinnedMeshRenderer::set_quality",
         "VortaEngine.SkinnedMeshRenderer::get_sharedMesh",
         "VortaEngine.SkinnedMeshRenderer::set_sharedMesh",
         "VortaEngine.SkinnedMeshRenderer::get_updateWhenOffscreen",
         "VortaEngine.SkinnedMeshRenderer::set_updateWhenOffscreen",
         "VortaEngine.SkinnedMeshRenderer::INTERNAL_get_localBounds",
         "VortaEngine.SkinnedMeshRenderer::INTERNAL_set_localBounds",
         "VortaEngine.SkinnedMeshRenderer::BakeMesh",
         "VortaEngine.SkinnedMeshRenderer::GetBlendShapeWeight",
         "VortaEngine.SkinnedMeshRenderer::SetBlendShapeWeight",
     }},
    {"asset bundle",
     [] { return GetIAssetBundleModule() != nullptr; },
     {
         "VortaEngine.AssetBundleCreateRequest::get_assetBundle",
         "VortaEngine.AssetBundleCreateRequest::DisableCompatibilityChecks",
         "VortaEngine.AssetBundle::CreateFromMemory",
         "VortaEngine.AssetBundle::CreateFromFile",
         "VortaEngine.AssetBundle::get_mainAsset",
         "VortaEngine.AssetBundle::Contains",
         "VortaEngine.AssetBundle::Load",
         "VortaEngine.AssetBundle::LoadAsync",
         "VortaEngine.AssetBundle::LoadAll",
         "VortaEngine.AssetBundle::Unload",
     }},
};

std::string FullName(MonoClass* klass, MonoMethod* method)
{
    std::string name;
    for (MonoClass* outer = klass; outer != nullptr; outer = mono_class_get_nesting_type(outer))
    {
        const std::string part = mono_class_get_name(outer);
        name = name.empty() ? part : part + "/" + name;
        if (mono_class_get_nesting_type(outer) == nullptr && *mono_class_get_namespace(outer) != '\0')
            name = std::string(mono_class_get_namespace(outer)) + "." + name;
    }
    return name + "::" + mono_method_get_name(method);
}

TEST(InternalCallCoverageTest, EveryInternalCallOfTheEngineAssemblyIsRegisteredOrWaitsForItsModule)
{
    MonoImage* image = FindLoadedImage("VortaEngine.dll");
    ASSERT_NE(image, nullptr);
    std::set<std::string> unregistered;
    std::set<std::string> declared;
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    for (int row = 1; row < rows; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row + 1));
        if (klass == nullptr)
            continue;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            mono_method_get_flags(method, &implementation);
            if ((implementation & kMethodImplInternalCall) == 0)
                continue;
            declared.insert(FullName(klass, method));
            if (mono_lookup_internal_call(method) == nullptr)
                unregistered.insert(FullName(klass, method));
        }
    }
    EXPECT_FALSE(declared.empty()) << "the scan found the assembly's internal calls";
    for (const std::string& name : unregistered)
        EXPECT_TRUE(kWaitingForTheirModule.count(name) != 0) << name << " has no internal call registered";
    for (const std::string& name : kWaitingForTheirModule)
        EXPECT_TRUE(unregistered.count(name) != 0) << name << " is registered now: take it off the waiting list";
    for (const AbsentModule& module : kRegisteredAgainstAbsentModules)
    {
        EXPECT_FALSE(module.installed()) << "the " << module.name << " module is here: take its members off the list";
        for (const std::string& name : module.members)
            EXPECT_TRUE(declared.count(name) != 0 && unregistered.count(name) == 0)
                << name << " should be declared and registered against the " << module.name << " module";
    }
}
} // namespace
