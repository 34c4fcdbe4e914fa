#pragma once

#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

namespace Glyphon
{
class PropertySheet;
struct TextureDefault;

constexpr int kTexDimCount = 6;

// "NONE", "1D", "2D", "3D", "cubemap", "any"; "unknown" outside 0-5.
const char* GetTextureDimensionName(int dimension);

// The runtime binding of one texture property: the bound texture, the coordinates' tiling,
// offset and matrix, and the default texture used while nothing is bound. Owned by a property
// sheet; while a texture is bound the environment is in that texture's user list.
class TexEnv final : public TextureUser
{
public:
    // Declared dimension any, nothing bound, no default texture and no matrix property.
    TexEnv();
    explicit TexEnv(const TextureDefault& textureDefault);
    // Copies the binding and joins the bound texture's user list; the owner and the scale-offset
    // slot are left for the new owner to set.
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv();

    void SetTexGen(int mode) { m_TexGenMode = mode; }
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    // 0 tiling x, 1 tiling y, 2 offset x, 3 offset y.
    void SetScaleOffsetComponent(int component, float value);
    // Column by column; replaces the matrix property.
    void SetMatrix(const float matrix[16]);
    // Identity matrix marked as such, no matrix property, tiling (1, 1) and offset (0, 0).
    void ResetMatrix();

    // Binds a device texture ID (0 unbinds) of a dimension, optionally with its texture object,
    // and remembers the sheet's scale-offset vector to keep in step (null for none).
    void SetTexture(uint32_t textureID, int dimension, Texture* texture, float* scaleOffsetSlot);
    // Binds a texture object (null unbinds); writes its texel size (1/w, 1/h, w, h) into
    // outTexelSize when given and into the device's built-in vector builtinVectorIndex unless -1.
    void SetTextureObject(Texture* texture, float* outTexelSize, int builtinVectorIndex);
    // A bare device ID: no texture object, no scale-offset slot.
    void SetTextureID(uint32_t textureID, float uvScaleX, float uvScaleY);
    void SetSamplerValue(float mipBias);
    void SetUVScale(float x, float y);

    // The record the device binds, for the property it was found under. matrixProperty (-1
    // for none) names a matrix in the sheet to use in place of the environment's own.
    void PrepareData(int32_t propertyID, int32_t matrixProperty, const PropertySheet* sheet, TexEnvData& out);

    void SetOwnerSheet(PropertySheet* sheet) { m_OwnerSheet = sheet; }
    void SetScaleOffsetSlot(float* slot) { m_ScaleOffsetSlot = slot; }
    void SetDeclaredDimension(int dimension) { m_DeclaredDimension = dimension; }

    int GetDimension() const { return m_Dimension; }
    int GetDeclaredDimension() const { return m_DeclaredDimension; }
    uint32_t GetTextureID() const { return m_TextureID; }
    uint32_t GetResolvedTextureID() const { return m_ResolvedTextureID; }
    Texture* GetTexture() const { return m_Texture; }
    // A texture is bound (by object or by ID).
    bool HasTexture() const { return m_TextureID != 0 || m_Texture != nullptr; }
    int GetTexGenMode() const { return m_TexGenMode; }
    int32_t GetDefaultTextureName() const { return m_DefaultTextureName; }
    int32_t GetMatrixProperty() const { return m_MatrixProperty; }
    // The matrix property the texture takes its texture matrix from; -1 for none.
    void SetMatrixProperty(int32_t propertyID) { m_MatrixProperty = propertyID; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }
    float GetMipBias() const { return m_MipBias; }
    const float* GetTiling() const { return m_Tiling; }
    const float* GetOffset() const { return m_Offset; }
    const float* GetMatrix() const { return m_Matrix; }
    bool IsIdentity() const { return m_Identity; }

    void OnTextureSamplerChanged(float mipBias) override { SetSamplerValue(mipBias); }
    void OnTextureDestroyed() override;

private:
    void LeaveTextureUsers();
    void MarkOwnerChanged();
    void WriteScaleOffsetSlot();

    int m_Dimension = kTexDimNone;
    int m_DeclaredDimension = kTexDimAny;
    uint32_t m_TextureID = 0;
    uint32_t m_ResolvedTextureID = 0;
    Texture* m_Texture = nullptr;
    PropertySheet* m_OwnerSheet = nullptr;
    float* m_ScaleOffsetSlot = nullptr;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_MipBias = 0.0f;
    float m_Matrix[16];
    int32_t m_MatrixProperty = -1;
    float m_Tiling[2] = {1.0f, 1.0f};
    float m_Offset[2] = {0.0f, 0.0f};
    bool m_Identity = true;
    int m_TexGenMode = 0;
    int32_t m_DefaultTextureName = -1;
};

// The environments of the built-in texture names ("white", "black", "bump" ...), by their
// index; null for an index outside 0-13. They live as long as the process. Each follows the
// graphics device's built-in texture table: when the table's entry differs from the one the
// environment was bound from, the environment is bound again from the table first.
TexEnv* GetBuiltinTexEnv(int index);
// Binds every built-in environment from the device's table (unbinds them all without a
// device); run at graphics start-up once the built-in textures are published.
void BindBuiltinTexEnvTextures();
} // namespace Glyphon
