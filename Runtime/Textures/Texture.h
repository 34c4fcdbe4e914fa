#pragma once

#include "Runtime/Core/NamedObject.h"

#include <cstdint>

enum FilterMode
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2
};

enum WrapMode
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1
};

// The sampling settings every texture stores.
struct GLTextureSettings
{
    int m_FilterMode = kTexFilterBilinear;
    int m_Aniso = 1;
    float m_MipBias = 0.0f;
    int m_WrapMode = kTexWrapRepeat;

    void Reset() { *this = GLTextureSettings(); }
    // Clamps the filter and wrap modes into range after loading.
    void CheckConsistency();

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

// The root of every texture class: sampling settings, usage and colour-space codes, UV scale
// and texel size. The concrete classes serialize the settings; the base stores only the name.
class Texture : public NamedObject
{
public:
    static constexpr int kClassID = 27;

    Texture(MemLabelId label, int mode) : NamedObject(label, mode) {}

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void Reset() override;
    void CheckConsistency() override;

    virtual int GetDimension() const = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const = 0;
    virtual int CountMipmaps() const = 0;
    virtual void ApplySettings() {}

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForEdit() { return m_TextureSettings; }
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetWrapMode(int mode);
    void SetUsageMode(int mode);
    void SetStoredColorSpace(int space);
    void SetStoredColorSpaceNoApply(int space) { m_ColorSpace = space; }
    int GetUsageMode() const { return m_LightmapFormat; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    float GetTexelSizeX() const { return m_TexelSize[0]; }
    // The device texture this texture uploads to; 0 before one is made.
    uint32_t GetTextureID() const { return m_TextureID; }
    float GetTexelSizeY() const { return m_TexelSize[1]; }

    // The number of top mip levels dropped on upload (process-wide, main thread).
    static int GetMasterTextureLimit();
    static void SetMasterTextureLimit(int limit);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
    }

protected:
    ~Texture() override = default;

    GLTextureSettings m_TextureSettings;
    uint32_t m_TextureID = 0;
    int m_LightmapFormat = 0;
    int m_ColorSpace = 0;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_TexelSize[2] = {1.0f, 1.0f};
};
