#pragma once

#include "Runtime/Core/NamedObject.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

// What holds a texture bound (a texture environment of a property sheet). The texture keeps a
// dense list of its users and tells them when its sampling changes or when it goes away.
class TextureUser
{
public:
    virtual void OnTextureSamplerChanged(float mipBias) = 0;
    // The texture is being destroyed: forget it (the user must not call back into it).
    virtual void OnTextureDestroyed() = 0;

    // Position in the texture's user list; -1 while in none.
    int m_TextureUserIndex = -1;

protected:
    ~TextureUser() = default;
};

// Filter and wrap modes are the device's (kTexFilter..., kTexWrap...).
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
    // Hands the settings to the device for the texture, the anisotropy bounded by the
    // process-wide limits (1 for point filtering or an anisotropy of 0).
    void Apply(TextureID texture, int dimension, bool hasMipMap, int colorSpace) const;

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

enum AnisotropicFiltering
{
    kAnisoDisable = 0,
    kAnisoEnable = 1,
    kAnisoForceEnable = 2
};

// The root of every texture class: the device texture ID, sampling settings, usage and
// colour-space codes, UV scale and texel size. The concrete classes serialize the settings;
// the base stores only the name.
class Texture : public NamedObject
{
public:
    static constexpr int kClassID = 27;

    // Takes a texture ID from the device (from the process counter while none exists).
    Texture(MemLabelId label, int mode);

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
    // Hands the sampling settings to the device for the texture's ID.
    virtual void ApplySettings();
    // The device texture drawing uses (a texture may keep a second, padded one).
    virtual TextureID GetActiveTextureID() const { return m_TextureID; }
    TextureID GetTextureID() const { return m_TextureID; }
    // Removes the texture from the device; a texture kept on the device only when forced.
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) {}
    // Uploads the texture again after an unload.
    virtual void UploadToGfxDevice() {}
    uintptr_t GetNativeTexturePtr() const;
    int GetNativeTextureID() const;
    // The texture that uploaded under the ID, null when none did (or it is gone).
    static Texture* FindTextureByID(TextureID texture);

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
    // The colour space the device gets: the stored one in a linear-space player, else 0.
    int GetUploadColorSpace() const;
    float GetTexelSizeX() const { return m_TexelSize[0]; }
    float GetTexelSizeY() const { return m_TexelSize[1]; }
    float GetUVScaleX() const { return m_UVScale[0]; }
    float GetUVScaleY() const { return m_UVScale[1]; }

    // The user joins the list (once); removal moves the last user into the freed place.
    void AddUser(TextureUser* user);
    void RemoveUser(TextureUser* user);
    int GetUserCount() const { return int(m_Users.size()); }

    // The number of top mip levels dropped on upload (process-wide, main thread). A changed
    // limit with reloadAll set takes every loaded texture off the device and uploads it again.
    static int GetMasterTextureLimit();
    static void SetMasterTextureLimit(int limit, bool reloadAll = true);
    // Over every loaded texture: unload (forced or not), then upload, as asked; then the
    // procedural materials with the same two flags.
    static void ReloadAllTextures(bool unload, bool upload, bool forceUnload);
    // The procedural materials' reload, installed by the module that makes them; nothing to
    // reload while it is not installed.
    using ProceduralMaterialReload = void (*)(bool unload, bool upload);
    static void SetProceduralMaterialReload(ProceduralMaterialReload reload);
    // The anisotropic filtering mode and its bounds; a changed mode (or force) re-applies the
    // settings of every loaded texture.
    static int GetAnisotropicFiltering();
    static void SetAnisotropicFiltering(int mode, bool force);
    // -1 stands for the defaults 9 and 16.
    static void SetAnisoLimits(int forcedMinimum, int maximum);
    static void SetUserAnisoLimits(int minimum, int maximum);
    static void GetUserAnisoLimits(int& minimum, int& maximum);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
    }

protected:
    // Tells the users the texture is going, forgets the registry entry and gives the ID back.
    ~Texture() override;
    // Records the texture as the one that uploaded under the ID; an ID taken keeps its texture.
    void RegisterUploadedID(TextureID texture);
    static void UnregisterID(TextureID texture, const Texture* owner);

    GLTextureSettings m_TextureSettings;
    TextureID m_TextureID = 0;
    int m_LightmapFormat = 0;
    int m_ColorSpace = 0;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_TexelSize[2] = {1.0f, 1.0f};
    std::vector<TextureUser*> m_Users;
};
