/*
 * Holds what a texture property binds (texture ID, dimension, mip bias, UV scale and matrix) and
 * packs it into a TexEnvData for a draw. SetTexture is the central setter: it resolves the ID,
 * falling back to the named default, and keeps this environment registered as a user of its
 * texture, so that OnTextureDestroyed can drop the pointer. PrepareData later settles what is only
 * known at the draw, such as matrix properties and default textures. Built-in environments live in
 * a static table that is brought in line with the device's table whenever one is fetched.
 */
#include "Runtime/Shading/Glyphon/TexEnv.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/Shading/Glyphon/ParserRecords.h"
#include "Runtime/Shading/Glyphon/PropertySheet.h"
#include "Runtime/Textures/BuiltinTextures.h"

#include <cmath>
#include <cstring>

namespace Glyphon
{
namespace
{
// Matrices are stored column by column: scale sits at 0 and 5, the translation at 12 and 13.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int kBuiltinTexEnvCount = 14;

bool NearlyEqual(float a, float b)
{
    return std::fabs(a - b) <= 0.000001f;
}

TexEnv* BuiltinTexEnvs()
{
    static TexEnv s_Envs[kBuiltinTexEnvCount];
    return s_Envs;
}

// The device table entry each built-in environment was last bound from.
BuiltinTextureEntry* BoundBuiltinEntries()
{
    static BuiltinTextureEntry s_Entries[kBuiltinTexEnvCount];
    return s_Entries;
}

// Binds the environment to what the device's built-in texture table holds at the index: the
// texture object when the ID belongs to one, else the bare device ID, else nothing.
void BindBuiltinFromDeviceTable(int index)
{
    const BuiltinTextureEntry entry = GetGfxDevice().GetBuiltinParamValues().textures[index];
    // Recorded so that GetBuiltinTexEnv can tell when the device's entry has changed since this
    // binding.
    BoundBuiltinEntries()[index] = entry;
    TexEnv& env = BuiltinTexEnvs()[index];
    Texture* texture = entry.textureID != 0 ? Texture::FindTextureByID(TextureID(entry.textureID)) : nullptr;
    // The index -1 keeps SetTextureObject from writing texel sizes into the device's built-in
    // vectors.
    if (texture != nullptr)
        env.SetTextureObject(texture, nullptr, -1);
    else if (entry.textureID != 0)
        env.SetTexture(uint32_t(entry.textureID), entry.dimension, nullptr, nullptr);
    else
        env.SetTextureObject(nullptr, nullptr, -1);
}
} // namespace

const char* GetTextureDimensionName(int dimension)
{
    static const char* const kNames[kTexDimCount] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension < kTexDimCount ? kNames[dimension] : "unknown";
}

TexEnv::TexEnv()
{
    std::memcpy(m_Matrix, kIdentity, sizeof(m_Matrix));
}

TexEnv::TexEnv(const TextureDefault& textureDefault) : TexEnv()
{
    if (!textureDefault.defaultName.empty())
        m_DefaultTextureName = FastPropertyName(textureDefault.defaultName.c_str()).index;
    if (!textureDefault.matrixName.empty())
    {
        m_MatrixProperty = FastPropertyName(textureDefault.matrixName.c_str()).index;
        // The values of a named matrix are looked up only at the draw, so it cannot be promised to
        // be the identity.
        m_Identity = false;
    }
    m_TexGenMode = textureDefault.texGenMode;
    m_Dimension = textureDefault.dimension;
    // The declared dimension stays with the property, while m_Dimension follows whatever texture
    // is set.
    m_DeclaredDimension = textureDefault.dimension;
}

// Copies the binding and registers the copy as a separate user of the texture. The owner sheet and
// the scale/offset slot are not taken over, so the copy does not write into the source's slot.
TexEnv::TexEnv(const TexEnv& other)
    : TextureUser(),
      m_Dimension(other.m_Dimension),
      m_DeclaredDimension(other.m_DeclaredDimension),
      m_TextureID(other.m_TextureID),
      m_ResolvedTextureID(other.m_ResolvedTextureID),
      m_Texture(other.m_Texture),
      m_MipBias(other.m_MipBias),
      m_MatrixProperty(other.m_MatrixProperty),
      m_Identity(other.m_Identity),
      m_TexGenMode(other.m_TexGenMode),
      m_DefaultTextureName(other.m_DefaultTextureName)
{
    m_TextureUserIndex = -1;
    std::memcpy(m_UVScale, other.m_UVScale, sizeof(m_UVScale));
    std::memcpy(m_Matrix, other.m_Matrix, sizeof(m_Matrix));
    std::memcpy(m_Tiling, other.m_Tiling, sizeof(m_Tiling));
    std::memcpy(m_Offset, other.m_Offset, sizeof(m_Offset));
    if (m_Texture)
        m_Texture->AddUser(this);
}

TexEnv::~TexEnv()
{
    LeaveTextureUsers();
}

// Leaves m_Texture set, so a caller that lives on must overwrite it straight after, or the next
// call would remove this user twice.
void TexEnv::LeaveTextureUsers()
{
    if (m_Texture)
        m_Texture->RemoveUser(this);
}

void TexEnv::OnTextureDestroyed()
{
    m_Texture = nullptr;
    // Compared before m_TextureID is cleared. A resolved ID that differs, such as one given
    // through SetTextureID, does not belong to the dying texture and is kept.
    if (m_ResolvedTextureID == m_TextureID)
        m_ResolvedTextureID = 0;
    m_TextureID = 0;
    m_Dimension = kTexDimNone;
}

void TexEnv::MarkOwnerChanged()
{
    if (m_OwnerSheet)
        m_OwnerSheet->NotifyOwnerChanged();
}

void TexEnv::WriteScaleOffsetSlot()
{
    if (!m_ScaleOffsetSlot)
        return;
    // Layout is scale x, scale y, offset x, offset y. A UV scale of 0.5 with a tiling of 2 stores
    // 1.
    m_ScaleOffsetSlot[0] = m_UVScale[0] * m_Tiling[0];
    m_ScaleOffsetSlot[1] = m_UVScale[1] * m_Tiling[1];
    m_ScaleOffsetSlot[2] = m_Offset[0];
    m_ScaleOffsetSlot[3] = m_Offset[1];
}

void TexEnv::SetScale(float x, float y)
{
    // Values within 0.000001 of 1 snap to exactly 1. m_Identity is left as it was, because an
    // offset or another matrix may still be in force; only ResetMatrix sets it back to true.
    if (NearlyEqual(x, 1.0f) && NearlyEqual(y, 1.0f))
    {
        m_Tiling[0] = m_Tiling[1] = 1.0f;
        m_Matrix[0] = m_Matrix[5] = 1.0f;
        return;
    }
    m_Tiling[0] = x;
    m_Tiling[1] = y;
    m_Matrix[0] = x;
    m_Matrix[5] = y;
    m_Identity = false;
}

void TexEnv::SetOffset(float x, float y)
{
    if (NearlyEqual(x, 0.0f) && NearlyEqual(y, 0.0f))
    {
        m_Offset[0] = m_Offset[1] = 0.0f;
        m_Matrix[12] = m_Matrix[13] = 0.0f;
        return;
    }
    m_Offset[0] = x;
    m_Offset[1] = y;
    m_Matrix[12] = x;
    m_Matrix[13] = y;
    m_Identity = false;
}

void TexEnv::SetScaleOffsetComponent(int component, float value)
{
    if (component < 0 || component > 3)
        return;
    // Components 0 and 1 are the tiling, 2 and 3 the offset, so component 3 lands in m_Offset[1].
    if (component < 2)
        m_Tiling[component] = value;
    else
        m_Offset[component - 2] = value;
    m_Identity = false;
    m_Matrix[0] = m_Tiling[0];
    m_Matrix[5] = m_Tiling[1];
    m_Matrix[12] = m_Offset[0];
    m_Matrix[13] = m_Offset[1];
}

void TexEnv::SetMatrix(const float matrix[16])
{
    std::memcpy(m_Matrix, matrix, sizeof(m_Matrix));
    // PrepareData prefers a matrix property to m_Matrix, so the name must be cleared for the new
    // matrix to take effect.
    m_MatrixProperty = -1;
    m_Identity = false;
}

void TexEnv::ResetMatrix()
{
    std::memcpy(m_Matrix, kIdentity, sizeof(m_Matrix));
    m_MatrixProperty = -1;
    m_Identity = true;
    m_Tiling[0] = m_Tiling[1] = 1.0f;
    m_Offset[0] = m_Offset[1] = 0.0f;
    WriteScaleOffsetSlot();
}

void TexEnv::SetTexture(uint32_t textureID, int dimension, Texture* texture, float* scaleOffsetSlot)
{
    m_ScaleOffsetSlot = scaleOffsetSlot;
    m_TextureID = textureID;
    if (textureID != 0)
        m_ResolvedTextureID = textureID;
    else if (m_DefaultTextureName != -1)
    {
        // The default's ID is read once, here; a later change to that default reaches this
        // environment only through another SetTexture. With no default found the ID stays 0, and
        // PrepareData chooses a texture by dimension.
        const TexEnv* fallback = nullptr;
        // The low bits of a built-in name's ID are its index in the built-in table.
        if (FastPropertyName::IsBuiltinID(m_DefaultTextureName))
            fallback = GetBuiltinTexEnv(int(uint32_t(m_DefaultTextureName) & kFastPropertyIndexMask));
        else
        {
            FastPropertyName name;
            name.index = m_DefaultTextureName;
            fallback = GetGlobalPropertySheet().GetTexEnv(name);
        }
        m_ResolvedTextureID = fallback ? fallback->m_ResolvedTextureID : 0;
    }
    else
        m_ResolvedTextureID = 0;

    m_Dimension = dimension;
    // Neutral values first, so a bare device ID without a texture object does not inherit the
    // previous texture's scale and bias.
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;

    // Setting the same texture again keeps the existing registration. Otherwise the old texture
    // must be left before m_Texture is overwritten, since LeaveTextureUsers works on that member.
    if (texture != m_Texture)
    {
        LeaveTextureUsers();
        m_Texture = texture;
        if (m_Texture)
            m_Texture->AddUser(this);
    }
    if (texture)
    {
        m_UVScale[0] = texture->GetUVScaleX();
        m_UVScale[1] = texture->GetUVScaleY();
        m_MipBias = texture->GetSettings().m_MipBias;
        // A mismatch is only logged; the texture stays bound.
        if (m_DeclaredDimension != kTexDimAny && m_DeclaredDimension != texture->GetDimension())
            VORTA_ERROR("Error assigning %s texture to %s texture property: Dimensions must match",
                        GetTextureDimensionName(texture->GetDimension()), GetTextureDimensionName(m_DeclaredDimension));
    }
}

void TexEnv::SetTextureObject(Texture* texture, float* outTexelSize, int builtinVectorIndex)
{
    if (!texture)
    {
        // Clearing still goes through SetTexture, so a named default can take over. outTexelSize
        // is not written in this case.
        SetTexture(0, kTexDimNone, nullptr, nullptr);
        return;
    }
    SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, nullptr);
    const float texelSize[4] = {texture->GetTexelSizeX(), texture->GetTexelSizeY(), float(texture->GetGLWidth()),
                                float(texture->GetGLHeight())};
    if (outTexelSize)
        std::memcpy(outTexelSize, texelSize, sizeof(texelSize));
    if (builtinVectorIndex >= 0 && builtinVectorIndex < kShaderVecCount && IsGfxDevicePresent())
    {
        BuiltinVector4& slot = GetGfxDevice().GetBuiltinParamValues().vectors[builtinVectorIndex];
        slot = BuiltinVector4{texelSize[0], texelSize[1], texelSize[2], texelSize[3]};
    }
}

// Overrides only the resolved ID and drops the texture object; m_TextureID and m_Dimension keep
// their values.
void TexEnv::SetTextureID(uint32_t textureID, float uvScaleX, float uvScaleY)
{
    m_ResolvedTextureID = textureID;
    m_MipBias = 0.0f;
    LeaveTextureUsers();
    m_Texture = nullptr;
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_ScaleOffsetSlot = nullptr;
}

void TexEnv::SetSamplerValue(float mipBias)
{
    m_MipBias = mipBias;
    MarkOwnerChanged();
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    // The slot holds the UV scale multiplied by the tiling, so it has to be written again when
    // either factor changes.
    WriteScaleOffsetSlot();
    MarkOwnerChanged();
}

void TexEnv::PrepareData(int32_t propertyID, int32_t matrixProperty, const PropertySheet* sheet, TexEnvData& out)
{
    std::memset(&out, 0, sizeof(out));
    // Without a texture the dimension's default is drawn, looked up at every draw: the built-in
    // textures are made again with each device, and a kept ID would name whatever texture came
    // to hold it (the unit would then sample that texture, or keep the last one bound to it).
    uint32_t textureID = m_ResolvedTextureID;
    if (textureID == 0)
    {
        // The default is chosen by the declared dimension. An unset or "any" m_Dimension becomes
        // 2D, and stays so in the member, because the packed word below needs a concrete one.
        textureID = uint32_t(GetDefaultTextureIDForDimension(m_DeclaredDimension));
        if (m_Dimension == kTexDimNone || m_Dimension == kTexDimAny)
            m_Dimension = kTexDim2D;
    }
    out.textureID = TextureID(textureID);
    out.propertyID = propertyID;
    out.mipBias = m_MipBias;

    bool identity = m_Identity;
    // The caller's matrix property wins over the environment's own name, and m_Matrix is used only
    // when neither is set.
    const int32_t matrixName = matrixProperty != -1 ? matrixProperty : m_MatrixProperty;
    if (matrixName != -1)
    {
        FastPropertyName name;
        name.index = matrixName;
        int count = 0;
        int source = 0;
        const float* values = sheet ? sheet->FindFloatArray(name, 16, count, source)
                                    : GetGlobalPropertySheet().FindFloatArray(name, 16, count, source);
        // A property may hold fewer than 16 floats, so the rest comes from the identity: with a
        // count of 4 only the first column is replaced.
        std::memcpy(out.matrix, kIdentity, sizeof(out.matrix));
        std::memcpy(out.matrix, values, sizeof(float) * size_t(count));
        identity = false;
    }
    else
        std::memcpy(out.matrix, m_Matrix, sizeof(out.matrix));

    // Scales the first two rows in every column, so the translation is scaled too: tiling 2 and
    // offset 0.5 with a UV scale of 0.5 give 1 and 0.25.
    if (m_UVScale[0] != 1.0f || m_UVScale[1] != 1.0f)
    {
        for (int column = 0; column < 4; ++column)
        {
            out.matrix[column * 4 + 0] *= m_UVScale[0];
            out.matrix[column * 4 + 1] *= m_UVScale[1];
        }
        identity = false;
    }
    // Bits 0-3 hold the dimension, bits 4-7 the texgen mode and bit 8 the identity flag. A 2D
    // texture with texgen mode 1 and an identity matrix packs to 0x112.
    out.packed = uint32_t(m_Dimension & 0xF) | (uint32_t(m_TexGenMode & 0xF) << 4) | (identity ? 0x100u : 0u);
}

TexEnv* GetBuiltinTexEnv(int index)
{
    if (index < 0 || index >= kBuiltinTexEnvCount)
        return nullptr;
    // The device's table is what the names stand for: an entry changed since the environment
    // was bound (built-in textures made or remade, another device) is followed here.
    if (IsGfxDevicePresent())
    {
        const BuiltinTextureEntry& entry = GetGfxDevice().GetBuiltinParamValues().textures[index];
        const BuiltinTextureEntry& bound = BoundBuiltinEntries()[index];
        if (entry.textureID != bound.textureID || entry.dimension != bound.dimension)
            BindBuiltinFromDeviceTable(index);
    }
    return &BuiltinTexEnvs()[index];
}

void BindBuiltinTexEnvTextures()
{
    // Binds every entry again, even where ID and dimension are unchanged and GetBuiltinTexEnv
    // would skip it.
    for (int i = 0; i < kBuiltinTexEnvCount; ++i)
    {
        if (IsGfxDevicePresent())
            BindBuiltinFromDeviceTable(i);
        else
        {
            // Forgetting the recorded entry along with the texture keeps the two in step, so a
            // later device's textures are seen as a change.
            BoundBuiltinEntries()[i] = BuiltinTextureEntry();
            BuiltinTexEnvs()[i].SetTextureObject(nullptr, nullptr, -1);
        }
    }
}
} // namespace Glyphon
