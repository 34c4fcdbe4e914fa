#pragma once

#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

// A texture the device draws into. Described (only settings) until Create makes its device
// surfaces, lazily on first activation; settings can change only while it is described.
// Main thread only.
class RenderTexture : public Texture
{
public:
    static constexpr int kClassID = 84;

    RenderTexture(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;
    size_t GetMemoryUsage() const override;
    int GetDimension() const override { return m_Dimension; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override;

    // Makes the surfaces from the settings; each refusal logs its reason and returns false.
    // False without a message while render textures are not usable.
    bool Create();
    // Logs when this is the active render texture and clears that; then gives the surfaces back.
    void Release();
    void DestroySurfaces();
    bool IsCreated() const { return m_ColorSurface.IsValid() || m_DepthSurface.IsValid(); }
    void DiscardContents(bool discardColor = true, bool discardDepth = true);
    void MarkRestoreExpected();
    // Copies the rectangle (x, y, width, height) of the current target into this texture's
    // colour (or, anti-aliased, resolve) surface, creating the texture first. A rectangle
    // reaching below 0 is cut at 0 and one larger than the texture at its size.
    void GrabPixels(int x, int y, int width, int height);
    // Screen copies made by GrabPixels since start-up.
    static uint32_t GetGrabCount();

    // Setters refuse, with their message, once the texture is created.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int depthFormat);
    void SetColorFormat(int format);
    void SetDimension(int dimension);
    void SetVolumeDepth(int depth);
    void SetAntiAliasing(int samples);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    void SetSRGBReadWrite(bool sRGB);
    void SetEnableRandomWrite(bool enable);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGB() const { return m_SRGB; }
    bool GetEnableRandomWrite() const { return m_RandomWrite; }
    bool IsScriptCreated() const { return m_ScriptCreated; }
    void SetScriptCreated(bool created) { m_ScriptCreated = created; }
    bool GetDepthOption() const { return m_DepthOption; }
    void SetDepthOption(bool option) { m_DepthOption = option; }
    bool IsDepthTexture() const { return m_DepthIsTexture; }
    // The texture its depth surface draws into, for sampling; 0 when its depth is no texture.
    TextureID GetDepthTextureID() const { return m_DepthIsTexture ? m_DepthTextureID : 0; }
    int GetRegisteredMemory() const { return m_RegisteredMemory; }

    RenderSurfaceHandle GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceHandle GetResolveSurface() const { return m_ResolveSurface; }
    RenderSurfaceHandle GetDepthSurface() const { return m_DepthSurface; }

    // Bytes for the settings, from the per-format table (not the device's real use).
    static size_t EstimateMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                     int dimension, bool mipMap);

    // Null: the back buffer. Makes the texture's surfaces when needed; true when the target
    // changed.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int cubeFace = -1, uint32_t flags = 0);
    static bool SetActiveSurfaces(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                                  RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags);
    static RenderTexture* GetActive();
    static RenderTexture* EnsureCreated(RenderTexture* texture);
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
    static void ReleaseAll();
    static bool SupportsStencil(const RenderTexture* texture);
    // sRGB writes on in linear colour space for the back buffer (null) or an sRGB texture.
    static void UpdateSRGBWrite(RenderTexture* texture);
    // Makes the vertical texel size positive or negative (zero stays zero) on devices whose
    // render targets are upside down against the screen; nothing on the others (this one).
    static void FixupTexelSizeSign(RenderTexture* texture, bool positive);
    // Half a texel in x and y on devices that sample from texel corners, else (0, 0).
    static void GetTexelOffset(const RenderTexture* texture, float out[2]);
    // Publishes the texture (null: none) under the name in the global property sheet with an
    // identity texture matrix, scale (1, 1) and offset (0, 0). The shading layer installs the
    // setter; nothing happens without one.
    static void SetGlobalShaderProperty(RenderTexture* texture, int propertyNameID);
    using GlobalPropertySetter = void (*)(RenderTexture* texture, int propertyNameID);
    static void SetGlobalPropertySetter(GlobalPropertySetter setter);
    // The device's render-texture memory total.
    static uint64_t GetTotalRegisteredMemory();

    // The window rectangle the back buffer is viewed through (the camera manager's), given by
    // the layer that owns it; (0, 0, 128, 128) without one.
    using WindowRectProvider = Rectf (*)();
    static void SetWindowRectProvider(WindowRectProvider provider);
    static Rectf GetWindowRect();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Texture::Transfer(transfer);
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
        transfer.Transfer(m_DepthFormat, "m_DepthFormat");
        transfer.Transfer(m_ColorFormat, "m_ColorFormat");
        transfer.Transfer(m_MipMap, "m_MipMap");
        transfer.Transfer(m_GenerateMips, "m_GenerateMips");
        transfer.Transfer(m_SRGB, "m_SRGB");
        transfer.Align();
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    }

protected:
    ~RenderTexture() override;

private:
    bool RefuseWhenCreated(const char* message) const;
    void UpdateTexelSize();
    bool IsNativeDepth() const;

    int m_Width = 256;
    int m_Height = 256;
    int m_AntiAliasing = 1;
    int m_VolumeDepth = 1;
    int m_ColorFormat = 0;
    int m_DepthFormat = 2;
    int m_Dimension = kTexDim2D;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_RandomWrite = false;
    bool m_ScriptCreated = false;
    bool m_DepthOption = false;
    TextureID m_DepthTextureID = 0;
    RenderSurfaceHandle m_ColorSurface;
    RenderSurfaceHandle m_ResolveSurface;
    RenderSurfaceHandle m_DepthSurface;
    int m_RegisteredMemory = 0;
    ListNode<RenderTexture> m_ListNode;
    bool m_DepthIsTexture = false;
};

// Formats 1 (depth) and 3 (shadow map): the depth surface is the texture.
bool IsDepthRenderTextureFormat(int format);
