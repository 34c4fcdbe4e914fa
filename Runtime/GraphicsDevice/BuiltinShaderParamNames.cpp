/*
 * Translates built-in shader parameter names to table indices and back. The constant tables define
 * each index by position and serve the index-to-name direction directly, without locking. The
 * name-to-index direction goes through Find, which binary-searches sorted copies of those tables
 * plus aliases, held in one shared registry that the first lookup or
 * InitializeBuiltinShaderParamNames builds under a mutex. The mutex covers building and freeing
 * but not the search itself, so CleanupBuiltinShaderParamNames must not overlap a lookup. A lookup
 * after cleanup builds the registry again.
 */
#include "Runtime/GraphicsDevice/BuiltinShaderParamNames.h"
#include "Runtime/GraphicsDevice/BuiltinShaderParams.h"

#include "Runtime/Core/Mutex.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Runs of names whose trailing digit counts up are spelled out so that index = position.
const char* const kInstanceMatrixNames[kBuiltinInstanceMatrixNameCount] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
    "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0", "glstate_matrix_texture1", "glstate_matrix_texture2",
    "glstate_matrix_texture3", "glstate_matrix_texture4", "glstate_matrix_texture5",
    "glstate_matrix_texture6", "glstate_matrix_texture7", "_glesNormalMatrix",
};

// The length 1 is repeated in the AddNames call in GetRegistry; a second name needs both changed.
const char* const kInstanceVectorNames[1] = {"vorta_Scale"};

// Position is the index handed to callers, so an insertion shifts every later entry. The light
// runs must stay at 0, 8, 16 and 24, because GetRegistry adds aliases with those numbers. A count
// larger than the list would leave null entries, from which AddNames cannot build a string.
const char* const kVectorNames[kBuiltinVectorNameCount] = {
    "vorta_LightColor0", "vorta_LightColor1", "vorta_LightColor2", "vorta_LightColor3",
    "vorta_LightColor4", "vorta_LightColor5", "vorta_LightColor6", "vorta_LightColor7",
    "vorta_LightPosition0", "vorta_LightPosition1", "vorta_LightPosition2", "vorta_LightPosition3",
    "vorta_LightPosition4", "vorta_LightPosition5", "vorta_LightPosition6", "vorta_LightPosition7",
    "vorta_SpotDirection0", "vorta_SpotDirection1", "vorta_SpotDirection2", "vorta_SpotDirection3",
    "vorta_SpotDirection4", "vorta_SpotDirection5", "vorta_SpotDirection6", "vorta_SpotDirection7",
    "vorta_LightAtten0", "vorta_LightAtten1", "vorta_LightAtten2", "vorta_LightAtten3",
    "vorta_LightAtten4", "vorta_LightAtten5", "vorta_LightAtten6", "vorta_LightAtten7",
    "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos",
    "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "_LightPositionRange", "vorta_Ambient",
    "vorta_LightmapFade",
    "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3", "_LightShadowData",
    "vorta_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar", "vorta_ShadowSplitSpheres0",
    "vorta_ShadowSplitSpheres1", "vorta_ShadowSplitSpheres2", "vorta_ShadowSplitSpheres3",
    "vorta_ShadowSplitSqRadii", "vorta_ShadowFadeCenterAndType",
    "vorta_SHAr", "vorta_SHAg", "vorta_SHAb", "vorta_SHBr", "vorta_SHBg", "vorta_SHBb", "vorta_SHC",
    "_Time", "_SinTime", "_CosTime", "_PiTime", "vorta_DeltaTime",
    "vorta_4LightPosX0", "vorta_4LightPosY0", "vorta_4LightPosZ0", "vorta_4LightAtten0", "vorta_LightmapST",
    "vorta_FogStart", "vorta_FogEnd", "vorta_FogDensity", "vorta_FogColor", "vorta_ColorSpaceGrey",
    "vorta_NPOTScale", "vorta_CameraWorldClipPlanes0", "vorta_CameraWorldClipPlanes1",
    "vorta_CameraWorldClipPlanes2", "vorta_CameraWorldClipPlanes3", "vorta_CameraWorldClipPlanes4",
    "vorta_CameraWorldClipPlanes5",
    "white_TexelSize", "black_TexelSize", "red_TexelSize", "gray_TexelSize", "grey_TexelSize",
    "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize", "bump_TexelSize", "lightmap_TexelSize",
    "vorta_Lightmap_TexelSize", "vorta_LightmapInd_TexelSize", "vorta_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize", "_DitherMaskLOD_TexelSize",
    "vorta_RandomRotation16_TexelSize",
    "_glesFFColor", "_glesTextureEnvColor0", "_glesTextureEnvColor1", "_glesTextureEnvColor2",
    "_glesTextureEnvColor3", "_glesTextureEnvColor4", "_glesTextureEnvColor5", "_glesTextureEnvColor6",
    "_glesTextureEnvColor7", "_glesFrontMaterial.emission", "_glesFrontMaterial.ambient",
    "_glesFrontMaterial.diffuse", "_glesFrontMaterial.specular", "_glesFrontMaterial.shininess",
    "_glesAlphaTestReference", "_glesFogColor", "_glesFogParams",
};

// "_World2Shadow" has to stay at 5 with its numbered companions at 6 to 8, since the
// "vorta_World2Shadow" aliases repeat these numbers.
const char* const kMatrixNames[kBuiltinMatrixNameCount] = {
    "vorta_MatrixV", "glstate_matrix_projection", "vorta_MatrixVP", "_WorldToCamera", "_CameraToWorld",
    "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "vorta_LightmapMatrix",
    "_Projector", "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0",
};

const char* const kTextureNames[kBuiltinTextureNameCount] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "lightmap",
    "vorta_Lightmap", "vorta_LightmapInd", "vorta_LightmapThird", "_DitherMaskLOD", "vorta_RandomRotation16",
};

// One searchable name. Names must be unique within a list: std::sort does not keep the order of
// equal elements, so a duplicate with another index could resolve to either.
struct NameIndex
{
    std::string name;
    // Position in the constant table, not in the sorted list; an alias carries the number of its
    // main entry.
    int index;
    // Compares bytes as unsigned characters, the same order strcmp gives in Find; the binary
    // search depends on the two agreeing.
    bool operator<(const NameIndex& other) const { return name < other.name; }
};
using NameList = std::vector<NameIndex>;

// Five separate lists, so an index has meaning only together with the kind of parameter that was
// asked for.
struct Registry
{
    NameList instanceMatrices, instanceVectors, vectors, matrices, textures;
};

// Guards the creation and release of s_Registry. FastPropertyName code already holds its own name
// mutex when it gets here, so the lock order is name mutex first, then this one.
Mutex s_RegistryMutex;
std::unique_ptr<Registry> s_Registry;

// Records each position before sorting moves the entries.
void AddNames(NameList& list, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        list.push_back({names[i], i});
}

// Adds names for lights 0 to 3 only, although the main table has eight of each. With field
// "position" and firstIndex 8, light 2 becomes "glstate_light2_position" with index 10, the same
// as "vorta_LightPosition2".
void AddLightAliases(NameList& list, const char* field, int firstIndex)
{
    for (int light = 0; light < 4; ++light)
        list.push_back({"glstate_light" + std::to_string(light) + "_" + field, firstIndex + light});
}

// The registry exists from here on; it is freed only by CleanupBuiltinShaderParamNames.
const Registry& GetRegistry()
{
    Mutex::AutoLock lock(s_RegistryMutex);
    if (!s_Registry)
    {
        // Filled through a local pointer and published last, so an exception during the build
        // leaves s_Registry null and the next call starts over.
        auto registry = std::make_unique<Registry>();
        AddNames(registry->instanceMatrices, kInstanceMatrixNames, kBuiltinInstanceMatrixNameCount);
        AddNames(registry->instanceVectors, kInstanceVectorNames, 1);
        AddNames(registry->vectors, kVectorNames, kBuiltinVectorNameCount);
        // The numbers are the starts of the colour, position, attenuation and spot direction runs
        // in kVectorNames.
        AddLightAliases(registry->vectors, "diffuse", 0);
        AddLightAliases(registry->vectors, "position", 8);
        AddLightAliases(registry->vectors, "attenuation", 24);
        AddLightAliases(registry->vectors, "spotDirection", 16);
        AddNames(registry->matrices, kMatrixNames, kBuiltinMatrixNameCount);
        // The unnumbered alias and the one ending in 0 both mean the first shadow matrix, at 5.
        registry->matrices.push_back({"vorta_World2Shadow", 5});
        registry->matrices.push_back({"vorta_World2Shadow0", 5});
        registry->matrices.push_back({"vorta_World2Shadow1", 6});
        registry->matrices.push_back({"vorta_World2Shadow2", 7});
        registry->matrices.push_back({"vorta_World2Shadow3", 8});
        AddNames(registry->textures, kTextureNames, kBuiltinTextureNameCount);
        // Sorting must follow the last insertion, as Find relies on ordered lists.
        for (NameList* list : {&registry->instanceMatrices, &registry->instanceVectors, &registry->vectors,
                               &registry->matrices, &registry->textures})
            std::sort(list->begin(), list->end());
        s_Registry = std::move(registry);
    }
    // The reference outlives the lock. Reading through it needs no lock because the lists are not
    // changed once published, but it dangles after cleanup.
    return *s_Registry;
}

// Takes a pointer to a Registry member, so one search serves all five kinds. outIndex is written
// only on success; callers such as FastPropertyName::Init can try several kinds with the same
// variable.
bool Find(const NameList Registry::*list, const char* name, int& outIndex)
{
    if (name == nullptr)
        return false;
    const NameList& names = GetRegistry().*list;
    // Yields the first entry not less than the key. For an unknown name that is the next larger
    // entry or the end, hence the equality test that follows.
    auto found = std::lower_bound(names.begin(), names.end(), name,
                                  [](const NameIndex& entry, const char* key) { return strcmp(entry.name.c_str(), key) < 0; });
    if (found == names.end() || found->name != name)
        return false;
    outIndex = found->index;
    return true;
}

// Covers negative indices as well as those past the end, so callers may pass an unchecked number.
const char* NameAt(const char* const* names, int count, int index)
{
    return index >= 0 && index < count ? names[index] : nullptr;
}
} // namespace

bool IsBuiltinInstanceMatrixParam(const char* name, int& outIndex)
{
    return Find(&Registry::instanceMatrices, name, outIndex);
}
bool IsBuiltinInstanceVectorParam(const char* name, int& outIndex)
{
    return Find(&Registry::instanceVectors, name, outIndex);
}
bool IsBuiltinVectorParam(const char* name, int& outIndex)
{
    return Find(&Registry::vectors, name, outIndex);
}
bool IsBuiltinMatrixParam(const char* name, int& outIndex)
{
    return Find(&Registry::matrices, name, outIndex);
}
bool IsBuiltinTextureParam(const char* name, int& outIndex)
{
    return Find(&Registry::textures, name, outIndex);
}

const char* GetBuiltinInstanceMatrixParamName(int index)
{
    return NameAt(kInstanceMatrixNames, kBuiltinInstanceMatrixNameCount, index);
}
const char* GetBuiltinVectorParamName(int index)
{
    return NameAt(kVectorNames, kBuiltinVectorNameCount, index);
}
const char* GetBuiltinMatrixParamName(int index)
{
    return NameAt(kMatrixNames, kBuiltinMatrixNameCount, index);
}
const char* GetBuiltinTextureParamName(int index)
{
    return NameAt(kTextureNames, kBuiltinTextureNameCount, index);
}

void InitializeBuiltinShaderParamNames()
{
    GetRegistry();
}

// Frees only the lookup lists. Pointers returned by the name-by-index accessors stay valid, as
// they refer to string literals.
void CleanupBuiltinShaderParamNames()
{
    Mutex::AutoLock lock(s_RegistryMutex);
    s_Registry.reset();
}

// A texture index found here also selects an entry of BuiltinShaderParamValues::textures, so the
// two sizes must grow together.
static_assert(kShaderTexCount == kBuiltinTextureNameCount, "one texture entry per built-in texture name");
