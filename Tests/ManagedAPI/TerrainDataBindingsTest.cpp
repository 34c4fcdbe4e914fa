// The terrain data binding file against the managed TerrainData's member list: each call
// registered once, in the list's order, and served through the runtime; and the tree record laid
// out as the runtime lays the managed value type out, since arrays of it are copied as raw memory.

#include "Runtime/Bindings/TerrainBindings.h"
#include "Runtime/Bindings/TerrainDataBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Position matters here: the first test compares this array index by index with the registration
// order. A new member goes in at the place where the binding file registers it, and the expected
// count of 66 changes with it. Names stand without the class prefix, which the test adds.
const char* const kTerrainDataMembers[] = {
    "Internal_Create", "HasUser", "AddUser", "RemoveUser", "get_physicMaterial", "set_physicMaterial",
    "get_heightmapWidth", "get_heightmapHeight", "get_heightmapResolution", "set_heightmapResolution",
    "get_heightmapScale", "INTERNAL_get_size", "INTERNAL_set_size", "GetHeight", "GetInterpolatedHeight", "GetHeights",
    "Internal_SetHeights", "Internal_SetHeightsDelayLOD", "GetSteepness", "GetInterpolatedNormal", "GetAdjustedSize",
    "get_wavingGrassStrength", "set_wavingGrassStrength", "get_wavingGrassAmount", "set_wavingGrassAmount",
    "get_wavingGrassSpeed", "set_wavingGrassSpeed", "INTERNAL_get_wavingGrassTint", "INTERNAL_set_wavingGrassTint",
    "get_detailWidth", "get_detailHeight", "get_detailResolution", "SetDetailResolution",
    "get_detailResolutionPerPatch", "ResetDirtyDetails", "RefreshPrototypes", "get_detailPrototypes",
    "set_detailPrototypes", "GetSupportedLayers", "GetDetailLayer", "Internal_SetDetailLayer", "RemoveDetailPrototype",
    "get_treeInstances", "set_treeInstances", "get_treePrototypes", "set_treePrototypes", "RemoveTreePrototype",
    "RecalculateTreePositions", "HasTreeInstances", "AddTree", "INTERNAL_CALL_RemoveTrees", "get_alphamapLayers",
    "GetAlphamaps", "get_alphamapResolution", "get_alphamapWidth", "get_alphamapHeight", "set_alphamapResolution",
    "get_baseMapResolution", "set_baseMapResolution", "Internal_SetAlphamaps", "RecalculateBasemapIfDirty",
    "SetBasemapDirty", "GetAlphamapTexture", "get_alphamapTextureCount", "get_splatPrototypes", "set_splatPrototypes",
};


// Gives null when the assembly is not loaded or holds no such class in the VortaEngine namespace,
// so callers assert on the result before using it.
MonoClass* EngineClass(const char* name)
{
    MonoImage* image = FindLoadedImage("VortaEngine.dll");
    return image != nullptr ? mono_class_from_name(image, "VortaEngine", name) : nullptr;
}

// Three things are checked in turn: how often each name is registered, the order of registration,
// and that the runtime resolves each managed declaration to a native function. The first two read
// only the recorded names, so the last is what shows that a call from a script would arrive.
TEST(TerrainDataBindingsTest, EveryMemberIsRegisteredOnceInListOrderAndReachesItsCall)
{
    // Pins the list itself. A member dropped from both the list and the binding file would
    // otherwise go unnoticed, since the two would still agree.
    ASSERT_EQ(std::size(kTerrainDataMembers), 66u) << "the managed class declares 66 native members";
    std::map<std::string, int> registered;
    for (const std::string& name : GetTerrainDataBindingNames())
        ++registered[name];
    std::vector<std::string> expected;
    for (const char* member : kTerrainDataMembers)
        expected.push_back(std::string("VortaEngine.TerrainData::") + member);
    // Indexing the map adds a zero for a name that was never registered, so a missing member fails
    // as 0 and a doubled one as 2, each reported under its own name.
    for (const std::string& name : expected)
        EXPECT_EQ(registered[name], 1) << name;
    const std::deque<std::string>& order = GetTerrainDataBindingNames();
    // An assertion and not an expectation, because the loop below indexes the recorded names up to
    // the expected count. It also catches a registered name that the list lacks.
    ASSERT_EQ(order.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(order[i], expected[i]) << "registration " << i;

    MonoClass* klass = EngineClass("TerrainData");
    ASSERT_NE(klass, nullptr);
    for (const char* member : kTerrainDataMembers)
    {
        // Found by its short name on the class. A null method must stop the test here, since the
        // lookup on the next line needs a real one.
        MonoMethod* method = FindInternalCallMember(klass, member);
        ASSERT_NE(method, nullptr) << member << " is declared an internal call";
        EXPECT_NE(mono_lookup_internal_call(method), nullptr) << member;
    }
}

TEST(TerrainDataBindingsTest, TheManagedTreeInstanceHasTheNativeRecordsSizeAndFieldOffsets)
{
    MonoClass* klass = EngineClass("TreeInstance");
    ASSERT_NE(klass, nullptr);
    uint32_t alignment = 0;
    // The size is also the stride between array elements. Were it to differ, the first record of a
    // raw copy could still look right while each later one was read from the wrong place. The
    // alignment is only received, not compared.
    EXPECT_EQ(mono_class_value_size(klass, &alignment), static_cast<int>(sizeof(TreeInstance)));
    struct Field
    {
        const char* name;
        size_t offset;
    };
    // Managed and native names differ in places, such as m_PrototypeIndex and index, so the pairs
    // are written out by hand. A field added to the record needs its own row here, because the
    // size check alone cannot tell two swapped fields of equal size apart.
    const Field fields[] = {
        {"m_Position", offsetof(TreeInstance, position)},     {"m_WidthScale", offsetof(TreeInstance, widthScale)},
        {"m_HeightScale", offsetof(TreeInstance, heightScale)}, {"m_Color", offsetof(TreeInstance, color)},
        {"m_LightmapColor", offsetof(TreeInstance, lightmapColor)}, {"m_PrototypeIndex", offsetof(TreeInstance, index)},
        {"m_TemporaryDistance", offsetof(TreeInstance, distance)},
    };
    // A value type's field offsets count the object header the boxed form carries.
    const size_t header = sizeof(MonoObject);
    for (const Field& field : fields)
    {
        MonoClassField* managed = mono_class_get_field_from_name(klass, field.name);
        ASSERT_NE(managed, nullptr) << field.name;
        // With a 16-byte header, as on a 64-bit build, a field at native offset 0 is reported by
        // the runtime at 16, and 16 - 16 gives the 0 it is compared with.
        EXPECT_EQ(mono_field_get_offset(managed) - header, field.offset) << field.name;
    }
}

// The terrain component's and the tree's calls, in the order of their binding file's table.
TEST(TerrainBindingsTest, EveryTerrainAndTreeCallIsRegisteredOnceInTableOrderAndReachesItsCall)
{
    // Each entry carries its class because one table serves two of them: the Terrain calls come
    // first and the two Tree calls last. As above, the position of an entry is part of what is
    // tested.
    const std::vector<std::pair<const char*, const char*>> members = {
        {"Terrain", "Construct"},
        {"Terrain", "Cleanup"},
        {"Terrain", "GetEditorRenderFlags"},
        {"Terrain", "SetEditorRenderFlags"},
        {"Terrain", "Internal_GetTerrainData"},
        {"Terrain", "Internal_SetTerrainData"},
        {"Terrain", "Internal_GetTreeDistance"},
        {"Terrain", "Internal_SetTreeDistance"},
        {"Terrain", "Internal_GetTreeBillboardDistance"},
        {"Terrain", "Internal_SetTreeBillboardDistance"},
        {"Terrain", "Internal_GetTreeCrossFadeLength"},
        {"Terrain", "Internal_SetTreeCrossFadeLength"},
        {"Terrain", "Internal_GetTreeMaximumFullLODCount"},
        {"Terrain", "Internal_SetTreeMaximumFullLODCount"},
        {"Terrain", "Internal_GetDetailObjectDistance"},
        {"Terrain", "Internal_SetDetailObjectDistance"},
        {"Terrain", "Internal_GetDetailObjectDensity"},
        {"Terrain", "Internal_SetDetailObjectDensity"},
        {"Terrain", "Internal_GetHeightmapPixelError"},
        {"Terrain", "Internal_SetHeightmapPixelError"},
        {"Terrain", "Internal_GetHeightmapMaximumLOD"},
        {"Terrain", "Internal_SetHeightmapMaximumLOD"},
        {"Terrain", "Internal_GetBasemapDistance"},
        {"Terrain", "Internal_SetBasemapDistance"},
        {"Terrain", "Internal_GetLightmapIndex"},
        {"Terrain", "Internal_SetLightmapIndex"},
        {"Terrain", "Internal_GetLightmapSize"},
        {"Terrain", "Internal_SetLightmapSize"},
        {"Terrain", "Internal_GetCastShadows"},
        {"Terrain", "Internal_SetCastShadows"},
        {"Terrain", "Internal_GetMaterialTemplate"},
        {"Terrain", "Internal_SetMaterialTemplate"},
        {"Terrain", "Internal_GetDrawTreesAndFoliage"},
        {"Terrain", "Internal_SetDrawTreesAndFoliage"},
        {"Terrain", "INTERNAL_CALL_Internal_SampleHeight"},
        {"Terrain", "Internal_ApplyDelayedHeightmapModification"},
        {"Terrain", "INTERNAL_CALL_Internal_AddTreeInstance"},
        {"Terrain", "Internal_SetNeighbors"},
        {"Terrain", "Internal_GetPosition"},
        {"Terrain", "Internal_Flush"},
        {"Terrain", "INTERNAL_CALL_Internal_RemoveTrees"},
        {"Terrain", "Internal_OnTerrainChanged"},
        {"Terrain", "Internal_OnEnable"},
        {"Terrain", "Internal_OnDisable"},
        {"Terrain", "get_activeTerrain"},
        {"Terrain", "get_activeTerrains"},
        {"Tree", "get_data"},
        {"Tree", "set_data"},
    };
    const std::deque<std::string>& order = GetTerrainBindingNames();
    // Equal lengths make the indexing below valid. Together with the match at each position, and
    // no pair standing twice in the list, they also prove that each call is registered exactly
    // once.
    ASSERT_EQ(order.size(), members.size());
    for (size_t i = 0; i < members.size(); ++i)
    {
        // The last entry, for example, is put together as "VortaEngine.Tree::set_data".
        EXPECT_EQ(order[i], std::string("VortaEngine.") + members[i].first + "::" + members[i].second) << i;
        MonoClass* klass = EngineClass(members[i].first);
        ASSERT_NE(klass, nullptr) << members[i].first;
        MonoMethod* method = FindInternalCallMember(klass, members[i].second);
        ASSERT_NE(method, nullptr) << members[i].second << " is declared an internal call";
        EXPECT_NE(mono_lookup_internal_call(method), nullptr) << members[i].second;
    }
}

// The base-map mark is invisible to scripts: the two calls are made through the runtime as a
// script makes them, and the mark read natively.
TEST(TerrainDataBindingsTest, SetBasemapDirtySetsTheMarkAndRecalculatingClearsIt)
{
    // The steps run stale-free first, then stale: mark fresh, recalculate, mark stale,
    // recalculate. Each check after a call therefore starts from a state the test has set itself,
    // not from whatever a new terrain happens to hold.
    TerrainData* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
    ASSERT_NE(data, nullptr);
    data->GetHeightmap().SetResolution(0);
    data->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    MonoObject* managed = GetManagedWrapperForObject(data);
    ASSERT_NE(managed, nullptr);
    MonoClass* klass = EngineClass("TerrainData");
    MonoMethod* setDirty = FindInternalCallMember(klass, "SetBasemapDirty");
    MonoMethod* recalculate = FindInternalCallMember(klass, "RecalculateBasemapIfDirty");
    ASSERT_NE(setDirty, nullptr);
    ASSERT_NE(recalculate, nullptr);
    // Passing a place for the exception makes the runtime hand a managed exception back instead of
    // leaving it unhandled, and the failure then names the method that threw. The arguments are an
    // array of pointers, or null for a method without parameters.
    const auto call = [&](MonoMethod* method, void** arguments) {
        MonoObject* exception = nullptr;
        mono_runtime_invoke(method, managed, arguments, &exception);
        EXPECT_EQ(exception, nullptr) << mono_method_get_name(method);
    };

    MonoBoolean flag = 0;
    // A value-type argument is passed by its address. The array keeps pointing at flag, so
    // changing flag later changes what the second SetBasemapDirty call receives without building
    // the array again.
    void* arguments[] = {&flag};
    call(setDirty, arguments);
    EXPECT_FALSE(data->GetSplatDatabase().IsBasemapDirty()) << "marked fresh";
    // Recalculating with nothing stale must leave the mark alone.
    call(recalculate, nullptr);
    EXPECT_FALSE(data->GetSplatDatabase().IsBasemapDirty()) << "still fresh";
    flag = 1;
    call(setDirty, arguments);
    EXPECT_TRUE(data->GetSplatDatabase().IsBasemapDirty()) << "marked stale";
    // The mark was just seen to be set, so a false reading after this call can only come from the
    // recalculation.
    call(recalculate, nullptr);
    EXPECT_FALSE(data->GetSplatDatabase().IsBasemapDirty()) << "made again";
    // A cleared mark alone would not show that a texture was made, so the texture is checked as
    // well.
    EXPECT_NE(data->GetSplatDatabase().GetBasemap(), nullptr) << "the base map exists";
    DestroyObjectNow(data);
}
} // namespace
