/*
 * Keeps a material's values in two places: the saved properties, and a property sheet built for
 * the current shader, which passes read when they are applied. The color, float and texture
 * setters update the saved entry if there is one, then the sheet, then the state key if the
 * property takes part in it. Reloading or assigning a shader drops the sheet, and BuildProperties
 * makes a new one from the saved values. Applying a pass merges the material's keywords into the
 * global set for that call and records the pass's channel map in state shared by all materials.
 */
#include "Runtime/Shading/Material.h"

#include "Runtime/Core/ClassStandIns.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTreeTransfer.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shading/Glyphon/Pass.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/Glyphon/ShaderTags.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int kHideAndDontSave = 13;
// The shared materials are remembered by instance ID rather than by pointer, so one that has been
// destroyed is simply not found and is made again on the next request.
int s_DefaultMaterialID = 0;
int s_BlankMaterialID = 0;

// A procedural material while no procedural module provides the class: a real material, so that
// the material's code (its stored form among it) acts on an object of a material's size.
class ProceduralMaterialStandIn final : public Material
{
public:
    static constexpr int kClassID = 185;
    ProceduralMaterialStandIn(MemLabelId label, int mode) : Material(label, mode) {}
    int GetClassID() const override { return kClassID; }

protected:
    ~ProceduralMaterialStandIn() override = default;
};

void RegisterProceduralMaterialStandIn()
{
    // The base class has to be registered before a class that names it as parent, and this
    // function may run before Material's own registration.
    if (Object::FindClassInfo(Material::kClassID) == nullptr)
        Material::RegisterClass();
    Object::RegisterClassType(ProceduralMaterialStandIn::kClassID, Material::kClassID, "ProceduralMaterial",
                              sizeof(ProceduralMaterialStandIn), ProduceObject<ProceduralMaterialStandIn>, false);
}

// While this is null, CopyOf turns a procedural material into a plain Material, and
// CloneProceduralForScript returns null.
Material::ProceduralInstantiate s_ProceduralInstantiate = nullptr;

// Runs a new object through Reset and AwakeAfterLoad, so the result already has a sheet for the
// default shader if that shader is usable. Callers that then assign a shader must build or replace
// the sheet again.
Material* NewBlankMaterial()
{
    Material* material = CreateObjectFromCode<Material>(kMemBaseObject);
    if (!material)
        return nullptr;
    material->Reset();
    material->AwakeAfterLoad(4);
    return material;
}
} // namespace

void Material::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "Material", sizeof(Material), ProduceObject<Material>,
                              false);
    ::RegisterTransferFunctions<Material>();
}

void Material::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
    ReplaceStandInClassCallbacks(ProceduralMaterialStandIn::kClassID, RegisterProceduralMaterialStandIn,
                                 nullptr, nullptr, nullptr);
}

Material::Material(MemLabelId label, int mode) : NamedObject(label, mode) {}

// The sheet and the shader's user list both hold a pointer back to this material, so both are cut
// before the object goes away.
Material::~Material()
{
    ReleaseSheet();
    LeaveShaderUsers();
}

void Material::ReleaseSheet()
{
    // The sheet is held by a shared pointer and may outlive this reference, so its owner is
    // cleared before the reference is dropped.
    if (m_Properties)
        m_Properties->SetOwner(nullptr);
    m_Properties.reset();
}

// m_UserOf is the shader whose list this material is really in. It can differ from m_Shader while
// the shader is being changed, so removal goes by m_UserOf.
void Material::LeaveShaderUsers()
{
    if (m_UserOf)
        m_UserOf->RemoveMaterialUser(this);
    m_UserOf = nullptr;
}

// Moves the material from one shader's user list to another's. Joining the same shader again does
// nothing, so rebuilding the sheet does not enter the material twice; null only leaves the old
// list.
void Material::JoinShaderUsers(Shader* shader)
{
    if (m_UserOf == shader)
        return;
    LeaveShaderUsers();
    m_UserOf = shader;
    if (shader)
        shader->AddMaterialUser(this);
}

void Material::Reset()
{
    NamedObject::Reset();
    m_CustomRenderQueue = -1;
    UnloadProperties();
    m_SavedProperties.Clear();
    if (!static_cast<Shader*>(m_Shader))
        GetDefaultShader();
    // The mask comes before the build, because BuildProperties ends in UpdateHashes, which reads
    // it.
    UpdateKeywordMask();
    BuildProperties();
}

// Loading can replace the keywords, the shader and the saved values, so everything derived from
// them is made again: first the mask, then the sheet, with the hashes computed at the end of the
// build.
void Material::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    UpdateKeywordMask();
    UnloadProperties();
    BuildProperties();
}

size_t Material::GetMemoryUsage() const
{
    return NamedObject::GetMemoryUsage() + (m_Properties ? m_Properties->GetMemoryUsage() : 0);
}

void Material::UnloadProperties()
{
    ReleaseSheet();
    m_PropertiesChanged = true;
    LeaveShaderUsers();
}

// Makes the sheet from the bound shader, or from the default shader when none is bound. If neither
// has a runtime shader the material is left without a sheet, which is why the other methods test
// m_Properties for null.
void Material::BuildProperties()
{
    ReleaseSheet();
    Shader* bound = m_Shader;
    Shader* shader = bound ? bound : GetDefaultShader();
    if (!shader || !shader->GetRuntimeShader())
        return;
    Glyphon::RuntimeShader& runtime = *shader->GetRuntimeShader();
    m_Properties = runtime.CreatePropertySheet();
    m_Properties->SetOwner(this);
    // The shader's defaults are added to the saved properties before these are applied to the
    // sheet. This also gives the setters saved entries to update later.
    m_SavedProperties.AddShaderDefaults(*runtime.defaultProperties);
    m_SavedProperties.ApplyToSheet(*m_Properties);
    // Only a bound shader gets this material as a user; one that merely falls back to the default
    // shader is not in that shader's list.
    if (bound)
        JoinShaderUsers(bound);
    UpdateHashes();
}

Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = NewBlankMaterial();
    if (!material)
        return nullptr;
    material->SetHideFlags(hideFlags);
    if (shader)
    {
        material->SetName(shader->GetShaderName().c_str());
        material->m_Shader = PPtr<Shader>(shader);
    }
    // NewBlankMaterial built its sheet before the shader was assigned, so the sheet is built again
    // for the final shader.
    material->BuildProperties();
    return material;
}

// The shader object receives its text between Reset and AwakeAfterLoad and shares the material's
// hide flags. The new material is bound to it and takes its name.
Material* Material::CreateMaterialFromText(const std::string& text, int hideFlags)
{
    Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
    if (!shader)
        return nullptr;
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    shader->SetScript(LabeledString(text.c_str(), text.size()));
    shader->AwakeAfterLoad(4);
    return CreateMaterial(shader, hideFlags);
}

Material* Material::CreateMaterialCopy(const Material* source, int hideFlags)
{
    Material* material = NewBlankMaterial();
    if (!material)
        return nullptr;
    material->SetHideFlags(hideFlags);
    if (source)
    {
        material->SetName(source->GetName());
        material->m_Shader = source->m_Shader;
        material->m_SavedProperties.AddMissingFrom(source->m_SavedProperties);
    }
    material->BuildProperties();
    return material;
}

// Returns a copy that belongs to one owner. With owner 42, a shared material "Red" gives a new
// "Red (Instance)"; passing that one back with 42 returns it unchanged, while owner 43 gets a
// further copy named "Red (Instance) (Instance)". Null stands for the default material. The edit
// mode message is only logged, and the copy is still made.
Material* Material::GetInstantiated(Material* material, int ownerInstanceID, bool quiet)
{
    if (!material)
        material = GetDefaultMaterial();
    if (!material)
        return nullptr;
    if (material->m_InstanceOwner == ownerInstanceID)
        return material;
    if (!quiet && !IsPlayingFlagSet())
        VORTA_ERROR_OBJECT(ownerInstanceID,
                           "Instantiating material due to calling renderer.material during edit mode. This will leak "
                           "materials into the scene. You most likely want to use renderer.sharedMaterial instead.");
    Material* copy = CopyOf(*material);
    if (!copy)
        return nullptr;
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_InstanceOwner = ownerInstanceID;
    return copy;
}

Material* Material::CloneProceduralForScript(Object& source)
{
    // The exact class ID is tested before the cast below, since the source arrives as a plain
    // Object.
    if (s_ProceduralInstantiate == nullptr || source.GetClassID() != ProceduralMaterialStandIn::kClassID)
        return nullptr;
    auto& material = static_cast<Material&>(source);
    Material* copy = CopyOf(material);
    if (copy != nullptr)
        copy->SetName((std::string(material.GetName()) + "(Clone)").c_str());
    return copy;
}

// Copies the whole state of a material, leaving the name and the instance owner to the callers.
// The target may already have a sheet and be in a shader's user list, so both are replaced rather
// than added to.
Material* Material::CopyOf(Material& material)
{
    Material* copy = s_ProceduralInstantiate != nullptr && material.GetClassID() == ProceduralMaterialStandIn::kClassID
                         ? s_ProceduralInstantiate(material)
                         : NewBlankMaterial();
    if (!copy)
        return nullptr;
    copy->m_Shader = material.m_Shader;
    copy->ReleaseSheet();
    if (material.m_Properties)
    {
        // The copy gets a sheet of its own, so later writes to either material do not reach the
        // other. A source without a sheet leaves the copy without one too.
        copy->m_Properties = std::make_shared<Glyphon::PropertySheet>(*material.m_Properties);
        copy->m_Properties->SetOwner(copy);
    }
    copy->m_CustomRenderQueue = material.m_CustomRenderQueue;
    copy->m_SavedProperties = material.m_SavedProperties;
    copy->m_ShaderKeywords = material.m_ShaderKeywords;
    copy->m_KeywordMask = material.m_KeywordMask;
    // Shader, keywords and sheet contents are the same as in the source, so the hashes are carried
    // over instead of being computed again.
    copy->m_ShadowCasterHash = material.m_ShadowCasterHash;
    copy->m_ShadowCollectorHash = material.m_ShadowCollectorHash;
    copy->m_StateKey = material.m_StateKey;
    copy->LeaveShaderUsers();
    if (Shader* shader = copy->m_Shader)
        copy->JoinShaderUsers(shader);
    return copy;
}

void Material::SetProceduralInstantiate(ProceduralInstantiate instantiate)
{
    s_ProceduralInstantiate = instantiate;
}

// Prefers the "Diffuse" shader and falls back to the default one when the mapper or that shader is
// missing. If creation fails the stored ID goes back to 0 and a later call tries again.
Material* Material::GetDefaultMaterial()
{
    if (Material* existing = ObjectCast<Material>(Object::FindLoaded(s_DefaultMaterialID)))
        return existing;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper ? mapper->FindShader("Diffuse") : nullptr;
    Material* material = CreateMaterial(shader ? shader : GetDefaultShader(), kHideAndDontSave);
    s_DefaultMaterialID = material ? material->GetInstanceID() : 0;
    return material;
}

Material* Material::GetBlankMaterial()
{
    if (Material* existing = ObjectCast<Material>(Object::FindLoaded(s_BlankMaterialID)))
        return existing;
    // With no shader bound, BuildProperties falls back to the default shader for the sheet while
    // m_Shader stays null.
    Material* material = CreateMaterial(nullptr, kHideAndDontSave);
    s_BlankMaterialID = material ? material->GetInstanceID() : 0;
    return material;
}

Shader* Material::GetShader() const
{
    Shader* shader = m_Shader;
    return shader ? shader : GetDefaultShader();
}

void Material::SetShader(Shader* shader)
{
    LeaveShaderUsers();
    if (!shader)
    {
        m_Shader = PPtr<Shader>();
        return;
    }
    m_Shader = PPtr<Shader>(shader);
    // Joins the new shader's user list and computes the hashes as well as building the sheet.
    // Saved values are kept, so those set under the previous shader are applied to the new sheet.
    BuildProperties();
    m_PropertiesChanged = false;
}

void Material::SetShaderKeywords(const std::vector<std::string>& keywords)
{
    m_ShaderKeywords = keywords;
    // The mask has to be current before UpdateHashes, which feeds it into both shadow pass hashes.
    UpdateKeywordMask();
    UpdateHashes();
}

void Material::EnableKeyword(const std::string& name)
{
    // Keeps the name from being listed twice, and spares the hashes a needless update when the
    // keyword is already on.
    if (std::find(m_ShaderKeywords.begin(), m_ShaderKeywords.end(), name) != m_ShaderKeywords.end())
        return;
    m_ShaderKeywords.push_back(name);
    UpdateKeywordMask();
    UpdateHashes();
}

void Material::DisableKeyword(const std::string& name)
{
    auto found = std::find(m_ShaderKeywords.begin(), m_ShaderKeywords.end(), name);
    if (found == m_ShaderKeywords.end())
        return;
    m_ShaderKeywords.erase(found);
    // The mask is rebuilt from the names that remain rather than by clearing one bit, so it always
    // follows the list.
    UpdateKeywordMask();
    UpdateHashes();
}

void Material::UpdateKeywordMask()
{
    ShaderKeywordSet set;
    for (const std::string& keyword : m_ShaderKeywords)
        set.Enable(GetShaderKeywordIndex(keyword.c_str()));
    m_KeywordMask = set.GetMask();
}

namespace
{
// A copy: the pass that gave it may go away with its shader, which is known by instance ID.
Glyphon::VertexChannelMap s_ActivePassChannels;
bool s_HasActivePass = false;
int s_ActivePassShaderID = 0;
} // namespace

// The channel map is given out only while the shader it came from is still loaded. On false, out
// is left untouched.
bool Material::GetActivePassChannels(Glyphon::VertexChannelMap& out)
{
    if (!s_HasActivePass || Object::FindLoaded(s_ActivePassShaderID) == nullptr)
        return false;
    out = s_ActivePassChannels;
    return true;
}

void Material::ClearActivePass()
{
    s_HasActivePass = false;
}

// Every successful SetPass variant ends here. The active pass is forgotten first, so a failed
// attempt leaves no channel map from an earlier one.
const Glyphon::VertexChannelMap* Material::ApplyWithKeywords(Glyphon::Pass* pass, const Shader& shader)
{
    s_HasActivePass = false;
    // Without a device (a host that has none, or before it starts) there is nothing to apply to.
    if (!pass || GetGfxDevicePtr() == nullptr)
        return nullptr;
    const ShaderKeywordSet saved = g_ShaderKeywords;
    // The pass is chosen under the global keywords plus the material's. If the global mask is
    // binary 0001 and the material's 0100, the pass sees 0101, and 0001 is put back afterwards.
    // There must be no return between here and the restore, or the material's keywords would leak
    // into later draws.
    g_ShaderKeywords.Union(ShaderKeywordSet(m_KeywordMask));
    // Must come before m_StateKey is read below, because building the sheet also computes that
    // key.
    EnsurePropertiesBuilt();
    const Glyphon::VertexChannelMap* map = m_Properties ? pass->ApplyPass(m_StateKey, *m_Properties) : nullptr;
    g_ShaderKeywords = saved;
    if (map != nullptr)
    {
        s_ActivePassChannels = *map;
        s_HasActivePass = true;
        // The shader passed in is recorded, not the material's own, since the pass may come from
        // another shader through SetPassWithShader.
        s_ActivePassShaderID = shader.GetInstanceID();
    }
    return map;
}

// Applies one pass of the material's shader and returns its channel map, or null when the shader,
// subshader or pass does not exist or the pass cannot be applied.
const Glyphon::VertexChannelMap* Material::SetPass(int passIndex, int subShaderIndex)
{
    s_HasActivePass = false;
    Shader* shader = GetShader();
    if (!m_Properties)
        BuildProperties();
    m_PropertiesChanged = false;
    if (!shader || !shader->GetRuntimeShader())
        return nullptr;
    Glyphon::RuntimeShader& runtime = *shader->GetRuntimeShader();
    // A negative index means the active subshader: -1 with activeSubShader 2 takes subShaders[2].
    // Other indices are used as given and checked against the list.
    const int sub = subShaderIndex < 0 ? runtime.activeSubShader : subShaderIndex;
    if (sub >= int(runtime.subShaders.size()))
        return nullptr;
    const std::vector<Glyphon::Pass*>& passes = runtime.subShaders[sub]->passes;
    if (passIndex < 0 || passIndex >= int(passes.size()))
        return nullptr;
    return ApplyWithKeywords(passes[passIndex], *shader);
}

// Draws with another shader's pass but this material's sheet, keywords and state key; m_Shader and
// the sheet are not switched. A null shader, or the material's own, takes the plain SetPass path.
const Glyphon::VertexChannelMap* Material::SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex)
{
    s_HasActivePass = false;
    if (!shader || shader == GetShader())
        return SetPass(passIndex, subShaderIndex);
    if (!shader->GetRuntimeShader())
        return nullptr;
    Glyphon::RuntimeShader& runtime = *shader->GetRuntimeShader();
    const int sub = subShaderIndex < 0 ? runtime.activeSubShader : subShaderIndex;
    if (sub >= int(runtime.subShaders.size()))
        return nullptr;
    const std::vector<Glyphon::Pass*>& passes = runtime.subShaders[sub]->passes;
    if (passIndex < 0 || passIndex >= int(passes.size()))
        return nullptr;
    return ApplyWithKeywords(passes[passIndex], *shader);
}

// A shader without a caster pass needs no test here, as ApplyWithKeywords returns null for a null
// pass.
const Glyphon::VertexChannelMap* Material::SetShadowCasterPass()
{
    Shader* shader = GetShader();
    return shader ? ApplyWithKeywords(shader->GetShadowCasterPass(), *shader) : nullptr;
}

const Glyphon::VertexChannelMap* Material::SetShadowCollectorPass()
{
    Shader* shader = GetShader();
    return shader ? ApplyWithKeywords(shader->GetShadowCollectorPass(), *shader) : nullptr;
}

// The number is the active subshader's validPassCount, whereas SetPass checks its index against
// the full pass list.
int Material::GetPassCount()
{
    Shader* shader = GetShader();
    if (!shader || !shader->GetRuntimeShader() || shader->GetRuntimeShader()->subShaders.empty())
        return 0;
    return shader->GetRuntimeShader()->GetActiveSubShader().validPassCount;
}

int Material::GetActualRenderQueue() const
{
    // Zero is a real override; only negative values, such as the -1 set by Reset, leave the choice
    // to the shader.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    return shader ? shader->GetRenderQueue() : 2000;
}

std::string Material::GetTag(const std::string& tag, bool searchFallbacks, const std::string& defaultValue) const
{
    // Reads m_Shader directly, so a material with no shader bound gets defaultValue and not a tag
    // of the default shader.
    Shader* shader = m_Shader;
    if (!shader || !shader->GetRuntimeShader())
        return defaultValue;
    const int value = shader->GetRuntimeShader()->GetTag(Glyphon::GetShaderTagID(tag), !searchFallbacks);
    // The lookup works on integer IDs, with -1 for a tag that was not found; other values are
    // turned back into text.
    return value == -1 ? defaultValue : Glyphon::GetShaderTagName(value);
}

// Start of every property write. Building comes first so that the shader's defaults are in the
// saved properties before a setter looks for its entry. The result is null when no sheet can be
// built; a setter then still updates the saved value, which a later build will apply.
Glyphon::PropertySheet* Material::BeginWrite()
{
    EnsurePropertiesBuilt();
    m_PropertiesChanged = true;
    return m_Properties.get();
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    Glyphon::PropertySheet* sheet = BeginWrite();
    // The saved entry keeps the color as given, while the sheet may hold a converted one. A name
    // without a saved entry is written to the sheet alone, so its value is lost when the sheet is
    // next rebuilt.
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    if (!sheet)
        return;
    // Only properties declared as colors are converted, so plain vectors keep their numbers in
    // linear color space too. Alpha is passed through unchanged.
    if (IsLinearColorSpace() && sheet->IsColorProperty(name))
        sheet->SetVectorValues(name, GammaToLinearSpace(color.r), GammaToLinearSpace(color.g),
                               GammaToLinearSpace(color.b), color.a);
    else
        sheet->SetVectorValues(name, color.r, color.g, color.b, color.a);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetColorIndexed(FastPropertyName name, int index, float value)
{
    // Indices run in r, g, b, a order, so 2 is blue. Others are ignored before anything is built
    // or marked as changed.
    if (index < 0 || index > 3)
        return;
    Glyphon::PropertySheet* sheet = BeginWrite();
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        (&saved->second.r)[index] = value;
    if (!sheet)
        return;
    const float stored = IsLinearColorSpace() && sheet->IsColorProperty(name) ? GammaToLinearSpace(value) : value;
    sheet->SetVectorComponent(name, index, stored);
    UpdateHashesOnPropertyChange(name);
}

// Reads the sheet and undoes the conversion made by SetColor, so callers get gamma values back. A
// name the sheet does not have gives a default-constructed color.
ColorRGBAf Material::GetColor(FastPropertyName name)
{
    EnsurePropertiesBuilt();
    ColorRGBAf color;
    const float* value = m_Properties ? m_Properties->GetVector(name) : nullptr;
    if (!value)
        return color;
    color.r = value[0];
    color.g = value[1];
    color.b = value[2];
    color.a = value[3];
    if (IsLinearColorSpace() && m_Properties->IsColorProperty(name))
    {
        color.r = LinearToGammaSpace(color.r);
        color.g = LinearToGammaSpace(color.g);
        color.b = LinearToGammaSpace(color.b);
    }
    return color;
}

void Material::SetFloat(FastPropertyName name, float value)
{
    Glyphon::PropertySheet* sheet = BeginWrite();
    auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    if (!sheet)
        return;
    sheet->SetFloat(name, value);
    UpdateHashesOnPropertyChange(name);
}

float Material::GetFloat(FastPropertyName name)
{
    EnsurePropertiesBuilt();
    const float* value = m_Properties ? m_Properties->GetFloat(name) : nullptr;
    return value ? *value : 0.0f;
}

// Matrices have no saved entry here, so the value lives only in the sheet and must be set again
// after a rebuild.
void Material::SetMatrix(FastPropertyName name, const float matrix[16])
{
    Glyphon::PropertySheet* sheet = BeginWrite();
    if (!sheet)
        return;
    sheet->SetFloatArray(name, 16, matrix);
    UpdateHashesOnPropertyChange(name);
}

void Material::GetMatrix(FastPropertyName name, float outMatrix[16])
{
    EnsurePropertiesBuilt();
    int count = 0;
    const float* values = m_Properties ? m_Properties->GetFloatArray(name, count) : nullptr;
    // An array of another length counts as no matrix, and the caller gets the identity. Exactly 16
    // floats are written in either case.
    std::memcpy(outMatrix, values && count == 16 ? values : kIdentity, sizeof(float) * 16);
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    Glyphon::PropertySheet* sheet = BeginWrite();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = PPtr<Texture>(texture);
    if (!sheet)
        return;
    sheet->SetTexture(name, texture);
    UpdateHashesOnPropertyChange(name);
}

// Answers from the saved properties, not the sheet, so a texture set under a name without a saved
// entry reads back as null.
Texture* Material::GetTexture(FastPropertyName name)
{
    EnsurePropertiesBuilt();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved == m_SavedProperties.m_TexEnvs.end() ? nullptr : static_cast<Texture*>(saved->second.m_Texture);
}

void Material::SetTextureOffset(FastPropertyName name, const Vector2f& offset)
{
    Glyphon::PropertySheet* sheet = BeginWrite();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Offset = offset;
    if (!sheet)
        return;
    sheet->SetTextureOffset(name, offset.x, offset.y);
    UpdateHashesOnPropertyChange(name);
}

// The sheet's environment is asked first, then the saved entry, and (0, 0) is the answer when
// neither exists. GetTextureScale works the same way with (1, 1).
Vector2f Material::GetTextureOffset(FastPropertyName name)
{
    EnsurePropertiesBuilt();
    if (const Glyphon::TexEnv* env = m_Properties ? m_Properties->GetTexEnv(name) : nullptr)
        return Vector2f(env->GetOffset()[0], env->GetOffset()[1]);
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved == m_SavedProperties.m_TexEnvs.end() ? Vector2f(0, 0) : saved->second.m_Offset;
}

void Material::SetTextureScale(FastPropertyName name, const Vector2f& scale)
{
    Glyphon::PropertySheet* sheet = BeginWrite();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Scale = scale;
    if (!sheet)
        return;
    sheet->SetTextureScale(name, scale.x, scale.y);
    UpdateHashesOnPropertyChange(name);
}

Vector2f Material::GetTextureScale(FastPropertyName name)
{
    EnsurePropertiesBuilt();
    if (const Glyphon::TexEnv* env = m_Properties ? m_Properties->GetTexEnv(name) : nullptr)
        return Vector2f(env->GetTiling()[0], env->GetTiling()[1]);
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved == m_SavedProperties.m_TexEnvs.end() ? Vector2f(1, 1) : saved->second.m_Scale;
}

void Material::SetTextureScaleAndOffsetIndexed(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    Glyphon::PropertySheet* sheet = BeginWrite();
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // Indices 0 and 1 are scale x and y, 2 and 3 are offset x and y. Index 3, for example,
        // picks the offset because it is not below 2, and y because it is odd. The sheet call
        // below takes the same numbering.
        Vector2f& pair = index < 2 ? saved->second.m_Scale : saved->second.m_Offset;
        (index % 2 == 0 ? pair.x : pair.y) = value;
    }
    if (!sheet)
        return;
    sheet->SetTextureScaleOffsetComponent(name, index, value);
    UpdateHashesOnPropertyChange(name);
}

// Writes to the sheet only: the buffer is not saved and the state key is not updated.
void Material::SetComputeBuffer(FastPropertyName name, int32_t bufferID)
{
    if (Glyphon::PropertySheet* sheet = BeginWrite())
        sheet->SetBuffer(name, bufferID);
}

// Asks the sheet, so a value saved for some other shader's property does not count by itself.
bool Material::HasProperty(FastPropertyName name)
{
    EnsurePropertiesBuilt();
    return m_Properties && m_Properties->HasProperty(name);
}

// Takes the other material's saved values and a copy of its sheet, but keeps this material's
// shader and keywords. The other material may have its sheet built on the way, hence the non-const
// reference.
void Material::CopyPropertiesFromMaterial(Material& other)
{
    m_SavedProperties = other.m_SavedProperties;
    ReleaseSheet();
    other.EnsurePropertiesBuilt();
    if (other.m_Properties)
    {
        m_Properties = std::make_shared<Glyphon::PropertySheet>(*other.m_Properties);
        m_Properties->SetOwner(this);
    }
    m_PropertiesChanged = true;
    // Unlike in CopyOf, the hashes cannot be taken from the source, because they depend on this
    // material's own shader and keyword mask.
    UpdateHashes();
}

// Everything is zeroed first, so a missing shader, sheet or pass leaves 0 and not a stale hash. It
// reads m_Shader without the fallback, so a material running on the default shader keeps all three
// at 0.
void Material::UpdateHashes()
{
    m_ShadowCasterHash = 0;
    m_ShadowCollectorHash = 0;
    m_StateKey = 0;
    Shader* shader = m_Shader;
    if (!shader || !m_Properties || !shader->GetRuntimeShader())
        return;
    Glyphon::RuntimeShader& runtime = *shader->GetRuntimeShader();
    if (Glyphon::Pass* caster = shader->GetShadowCasterPass())
        m_ShadowCasterHash = caster->ComputeStateHash(m_KeywordMask, *m_Properties);
    if (Glyphon::Pass* collector = shader->GetShadowCollectorPass())
        m_ShadowCollectorHash = collector->ComputeStateHash(m_KeywordMask, *m_Properties);
    m_StateKey = Glyphon::ComputePropertyValuesHash(runtime.stateProperties, *m_Properties);
    // Must follow the hash above: the runtime shader prepares for this key and sheet, and
    // ApplyWithKeywords later hands the same key to the pass.
    runtime.PrepareStateKey(m_StateKey, *m_Properties);
}

void Material::UpdateHashesOnPropertyChange(FastPropertyName name)
{
    Shader* shader = m_Shader;
    if (!shader || !m_Properties || !shader->GetRuntimeShader())
        return;
    Glyphon::RuntimeShader& runtime = *shader->GetRuntimeShader();
    // Only properties listed in stateProperties go into the state key. Changing any other one
    // returns here, which keeps frequent writes cheap.
    if (std::find(runtime.stateProperties.begin(), runtime.stateProperties.end(), name.index) ==
        runtime.stateProperties.end())
        return;
    m_StateKey = Glyphon::ComputePropertyValuesHash(runtime.stateProperties, *m_Properties);
    runtime.PrepareStateKey(m_StateKey, *m_Properties);
}
