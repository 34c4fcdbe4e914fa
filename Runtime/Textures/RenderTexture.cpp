/*
 * Carries a render target from plain settings to device surfaces and back. Setters and
 * AwakeAfterLoad shape the settings, Create makes a colour surface, a depth surface and, when
 * multisampled, a resolve surface from them, and Release gives these back, after which the setters
 * work again. SetActive creates on demand and hands over to SetActiveSurfaces, which resolves the
 * outgoing multisampled target, binds the new one and sets the viewport. One static state holds
 * the list of awakened textures, the active one, the on/off switch and the memory total.
 */
#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/RenderSurface.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <algorithm>

namespace
{
// Colour bytes per pixel by format code, for memory accounting.
constexpr int kColorBytesPerPixel[kRenderTextureFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8,
                                                                16, 8, 4, 4, 2, 1, 16, 8, 4, 4};
constexpr int kDepthBytesPerPixel[3] = {0, 2, 4};

struct RenderTextureState
{
    // Holds no ownership. A texture enters in AwakeAfterLoad and leaves in its destructor, so
    // ReleaseAll does not reach one that has not been awakened.
    List<RenderTexture> all;
    // Null while the back buffer is the target. SetActiveSurfaces sets it, and Release clears it
    // so that it cannot point at a destroyed texture.
    RenderTexture* active = nullptr;
    bool enabled = true;
    // Sum of m_RegisteredMemory over the created textures.
    uint64_t registeredMemory = 0;
    RenderTexture::WindowRectProvider windowRect = nullptr;
};

RenderTextureState& State()
{
    // Never destroyed: textures destroyed at shut-down unlink themselves from its list.
    static RenderTextureState* s_State = new RenderTextureState();
    return *s_State;
}

// Clearing the lowest set bit leaves 0 only when there was just one: 8 & 7 is 0, but 6 & 5 is 4.
// Zero and negative values are ruled out first.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Formats, the two depth ones (1 and 3) among them, that AwakeAfterLoad switches to nearest
// filtering on a device without linear filtering of half floats.
bool IsPointFilteredFormat(int format)
{
    return format == 1 || format == 2 || format == 3 || format == 13 || format == 15;
}

// Counts the halvings of the longer side down to 1, plus the full-size level: 256 x 64 gives 9, 1
// x 1 gives 1.
int MipCount(int width, int height)
{
    int count = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++count;
    return count;
}
} // namespace

bool IsDepthRenderTextureFormat(int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

// The depth texture ID is reserved here even if depth never becomes a texture, so Create has one
// ready. The list node is not linked yet; AwakeAfterLoad does that.
RenderTexture::RenderTexture(MemLabelId label, int mode) : Texture(label, mode), m_ListNode(this)
{
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    m_DepthTextureID = IsGfxDevicePresent() ? GetGfxDevice().CreateTextureID() : GfxDevice::NextTextureID();
}

// Releasing first also drops this texture as the active one. The device may already be gone at
// shut-down, in which case there is no ID to give back.
RenderTexture::~RenderTexture()
{
    Release();
    m_ListNode.RemoveFromList();
    if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && m_DepthTextureID != 0)
        device->FreeTextureID(m_DepthTextureID);
}

void RenderTexture::RegisterClass()
{
    // The base class has to be known before a class that names it as its parent.
    if (Object::FindClassInfo(Texture::kClassID) == nullptr)
        Texture::RegisterClass();
    Object::RegisterClassType(kClassID, Texture::kClassID, "RenderTexture", sizeof(RenderTexture),
                              ProduceObject<RenderTexture>, false);
    ::RegisterTransferFunctions<RenderTexture>();
}

void RenderTexture::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

// State ------------------------------------------------------------------------------------

bool RenderTexture::IsEnabled()
{
    return GetGraphicsCaps().hasRenderTextures && State().enabled;
}

void RenderTexture::SetEnabled(bool enabled)
{
    // Surfaces are given back before the switch goes off. Switching on creates nothing; textures
    // get their surfaces again when next activated.
    if (!enabled)
        ReleaseAll();
    State().enabled = enabled;
}

void RenderTexture::ReleaseAll()
{
    // Going to the back buffer first keeps Release from finding, and logging, the active texture.
    // Release leaves the list links alone, so the loop can go on to the next node.
    SetActive(nullptr, 0, -1, 0);
    List<RenderTexture>& all = State().all;
    for (ListNode<RenderTexture>* node = all.Begin(); node != all.End(); node = node->GetNext())
        node->GetOwner()->Release();
}

RenderTexture* RenderTexture::GetActive()
{
    return State().active;
}

uint64_t RenderTexture::GetTotalRegisteredMemory()
{
    return State().registeredMemory;
}

void RenderTexture::SetWindowRectProvider(WindowRectProvider provider)
{
    State().windowRect = provider;
}

Rectf RenderTexture::GetWindowRect()
{
    return State().windowRect != nullptr ? State().windowRect() : Rectf{0, 0, 128, 128};
}

bool RenderTexture::SupportsStencil(const RenderTexture* texture)
{
    // A null texture means the back buffer, which is taken to have the 24-bit depth format.
    const int depthFormat = texture != nullptr ? texture->m_DepthFormat : kDepthFormat24;
    return GetGraphicsCaps().hasStencil && depthFormat == kDepthFormat24;
}

// Settings ---------------------------------------------------------------------------------

bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    // Existing surfaces were made from the current settings, so a changed field would no longer
    // describe them. A true result tells the setter to leave its field alone.
    if (!IsCreated())
        return false;
    VORTA_ERROR_OBJECT(GetInstanceID(), "%s", message);
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("Resizing of render texture that is loaded not supported!"))
        return;
    // The value is stored unchecked; Create refuses a size below 1.
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Resizing of render texture that is loaded not supported!"))
        return;
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int depthFormat)
{
    if (RefuseWhenCreated("Setting depth of render texture that is loaded not supported!"))
        return;
    m_DepthFormat = depthFormat;
}

void RenderTexture::SetColorFormat(int format)
{
    if (RefuseWhenCreated("Changing format of render texture that is loaded not supported!"))
        return;
    // The default is turned into a real format now, so the stored code can later index the format
    // tables.
    if (format == kRTFormatDefault)
        format = IsGfxDevicePresent() ? GetGfxDevice().DefaultRenderTextureFormat() : kRTFormatARGB32;
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int dimension)
{
    // An unchanged value returns before the created check, so repeating a setting on a created
    // texture logs nothing. Several of the setters below do the same.
    if (dimension == m_Dimension)
        return;
    if (RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Dimension = dimension;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (depth == m_VolumeDepth)
        return;
    if (RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_VolumeDepth = depth;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples == m_AntiAliasing)
        return;
    // The range is tested before the created check, so 3 or 16 gets the message about the value
    // even on a created texture.
    if (samples < 1 || samples > 8 || !IsPowerOfTwo(samples))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Invalid antiAliasing value (must be 1, 2, 4 or 8)");
        return;
    }
    if (RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_AntiAliasing = samples;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    const DeviceCapabilities& caps = GetGraphicsCaps();
    // The request is first lowered to what the device supports for the current dimension, so the
    // dimension should be set earlier. Asking for mips where there are none then counts as no
    // change and passes without an error.
    mipMap = mipMap && caps.hasRenderTextureMipmaps;
    if (m_Dimension == kTexDim3D && caps.volumeRenderTexturesWithoutMips)
        mipMap = false;
    if (m_Dimension == kTexDimCUBE && caps.cubeRenderTexturesWithoutMips)
        mipMap = false;
    if (mipMap == m_MipMap)
        return;
    if (RefuseWhenCreated("Setting mipmap mode of render texture that is loaded not supported!"))
        return;
    m_MipMap = mipMap;
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (generate == m_GenerateMips)
        return;
    if (RefuseWhenCreated("Can't change mipmap generation of already created RenderTexture"))
        return;
    // Judged by the mip and depth settings at the time of the call, so those should be set first.
    if (m_MipMap && m_DepthFormat != kDepthFormatNone && !generate)
    {
        LogFormatted(kLogModeWarning, __LINE__, GetInstanceID(), "Mipmapped RenderTextures with manual mip generation can't have depth buffer");
        generate = true;
    }
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (RefuseWhenCreated("Changing srgb mode of render texture that is loaded not supported!"))
        return;
    const int hdr = IsGfxDevicePresent() ? GetGfxDevice().DefaultHDRRenderTextureFormat() : kRTFormatARGBHalf;
    // The flag is kept only when the active colour space is 1 and the format is not the device's
    // default HDR one. It is worked out from the present format, so the colour format has to be
    // set before it.
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != hdr;
}

void RenderTexture::SetEnableRandomWrite(bool enable)
{
    if (enable == m_RandomWrite)
        return;
    if (RefuseWhenCreated("Can't change random write mode of already created render texture!"))
        return;
    m_RandomWrite = enable;
}

// Loaded fields have not gone through the setters, so their limits are restored here before the
// texture joins the list.
void RenderTexture::AwakeAfterLoad(int awakeMode)
{
    Texture::AwakeAfterLoad(awakeMode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    // Cube faces are square, so the height follows the width: 256 x 128 becomes 256 x 256.
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == kTexWrapRepeat)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
    if (IsPointFilteredFormat(m_ColorFormat) && !GetGraphicsCaps().hasHalfFloatLinearFilter)
        m_TextureSettings.m_FilterMode = kTexFilterNearest;
    // Removing first keeps a texture that is awakened twice from being linked twice.
    m_ListNode.RemoveFromList();
    State().all.PushBack(m_ListNode);
    UpdateTexelSize();
}

void RenderTexture::UpdateTexelSize()
{
    m_UVScale[0] = 1.0F;
    m_UVScale[1] = 1.0F;
    // A zero side would divide by zero, so the old texel size stays. A width of 256 gives 1/256 =
    // 0.00390625.
    if (m_Width != 0 && m_Height != 0)
    {
        m_TexelSize[0] = 1.0F / static_cast<float>(m_Width);
        m_TexelSize[1] = 1.0F / static_cast<float>(m_Height);
    }
}

// When true, Create lets the depth surface draw straight into m_TextureID and the colour surface
// gets no texture. The format alone is not enough: the device needs the matching capability.
bool RenderTexture::IsNativeDepth() const
{
    const DeviceCapabilities& caps = GetGraphicsCaps();
    return (m_ColorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) ||
           (m_ColorFormat == kRTFormatShadowMap && caps.hasShadowSamplers);
}

// Colour bytes are scaled by faces or slices and then by mips; depth is added last. 256 x 256 in
// format 0 with depth format 2 gives 262144 + 262144 = 524288 bytes; with mips the colour part
// grows to 349525.
size_t RenderTexture::EstimateMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                         int dimension, bool mipMap)
{
    const DeviceCapabilities& caps = GetGraphicsCaps();
    const bool nativeDepth = (colorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) ||
                             (colorFormat == kRTFormatShadowMap && caps.hasShadowSamplers);
    // A native depth texture has no colour data to count. Codes outside the table also count 0,
    // which keeps the lookup within its bounds.
    const int colorBytes =
        nativeDepth || colorFormat < 0 || colorFormat >= kRenderTextureFormatCount ? 0 : kColorBytesPerPixel[colorFormat];
    // Widening before multiplying keeps large sizes from overflowing int, and a negative side
    // counts as 0.
    const size_t pixels = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    size_t bytes = static_cast<size_t>(colorBytes) * pixels;
    if (dimension == kTexDimCUBE)
        bytes *= 6;
    else if (dimension == kTexDim3D)
        bytes *= static_cast<size_t>(std::max(volumeDepth, 1));
    // Each mip level has a quarter of the pixels of the one above, and 1/4 + 1/16 + ... approaches
    // 1/3.
    if (mipMap && caps.hasRenderTextureMipmaps)
        bytes += bytes / 3;
    // Added after the other factors, so depth counts as one full-size 2-D buffer even for cubes
    // and volumes.
    if (depthFormat >= 0 && depthFormat <= 2)
        bytes += pixels * static_cast<size_t>(kDepthBytesPerPixel[depthFormat]);
    return bytes;
}

size_t RenderTexture::GetMemoryUsage() const
{
    // Colour and depth both grow with the sample count: 524288 bytes at 4 samples become 2097152.
    return EstimateMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension, m_MipMap) *
           static_cast<size_t>(std::max(m_AntiAliasing, 1));
}

void RenderTexture::ApplySettings()
{
    // Done before the early return, so anisotropy is also cleared in the settings of a texture
    // that has no surfaces yet.
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthIsTexture)
        m_TextureSettings.m_Aniso = 0;
    // The device has no texture to set before the surfaces exist; Create applies them.
    if (!IsGfxDevicePresent() || !IsCreated())
        return;
    m_TextureSettings.Apply(m_TextureID, m_Dimension, m_MipMap, GetUploadColorSpace());
    if (m_DepthIsTexture)
        m_TextureSettings.Apply(m_DepthTextureID, m_Dimension, m_MipMap, GetUploadColorSpace());
}

// Surfaces ---------------------------------------------------------------------------------

bool RenderTexture::Create()
{
    if (!IsEnabled() || !IsGfxDevicePresent())
        return false;
    // Old surfaces go first, so calling Create again neither leaks them nor counts their memory
    // twice. If a later check fails, the texture is left without surfaces.
    DestroySurfaces();
    GfxDevice& device = GetGfxDevice();
    const DeviceCapabilities& caps = GetGraphicsCaps();
    auto fail = [this](const char* reason) {
        VORTA_ERROR_OBJECT(GetInstanceID(), "RenderTexture.Create failed: %s", reason);
        return false;
    };

    if (m_Width < 1 || m_Height < 1)
        return fail("width & height must be larger than 0");
    if (m_Dimension == kTexDimCUBE && (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || m_Width != m_Height))
        return fail("cube maps must be power of two and width must match height");
    // Power-of-two sizes are halved until the device accepts them; other sizes are refused. The
    // result is stored in the settings: 4096 x 1024 becomes 2048 x 512 if that is the first size
    // accepted.
    while (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
    {
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height))
            return fail("requested size is too large.");
        // Sides stop shrinking at 4, so with a limit below that the loop would never end.
        if (caps.maxRenderTextureSize <= 3)
            return fail("maxRenderTextureSize is too small");
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    // The range test must come first, as the format indexes the capability table.
    if (m_ColorFormat < 0 || m_ColorFormat >= kRenderTextureFormatCount || !caps.renderTextureFormatSupported[m_ColorFormat])
        return fail("format unsupported.");
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && caps.npotRenderTextureSupport == 0)
        return fail("non-power-of-two sizes not supported.");
    if (m_Dimension == kTexDimCUBE && (!caps.hasRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat)))
        return fail("cubemap not supported.");
    if (m_Dimension == kTexDim3D && (!caps.has3DTextures || !caps.hasVolumeRenderTextures))
        return fail("volume texture not supported.");

    // Only 2-D textures on a capable device are multisampled; others fall back to 1 sample without
    // an error.
    const int samples =
        m_Dimension == kTexDim2D && caps.hasMultisampledRenderTextures && m_AntiAliasing >= 1 ? std::min(m_AntiAliasing, 8) : 1;
    // Mips need power-of-two sides and a single sample. Only this local changes; m_MipMap keeps
    // the requested value.
    bool mipChain = m_MipMap && caps.hasRenderTextureMipmaps && IsPowerOfTwo(m_Width) && IsPowerOfTwo(m_Height) &&
                    samples < 2;
    if (m_Dimension == kTexDimCUBE && caps.cubeRenderTexturesWithoutMips)
        mipChain = false;
    if (m_Dimension == kTexDim3D && caps.volumeRenderTexturesWithoutMips)
        mipChain = false;

    // At most one of the three receives m_TextureID, the texture that shaders sample; which one
    // depends on native depth and the sample count. Those left at 0 get surfaces without a
    // texture.
    TextureID colorTexture = 0, resolveTexture = 0, depthTexture = 0;
    const bool nativeDepth = IsNativeDepth();
    if (nativeDepth)
    {
        depthTexture = m_TextureID;
        m_DepthIsTexture = false;
    }
    else
    {
        // This device never resolves multisampled rendering into the texture by itself.
        if (samples < 2)
            colorTexture = m_TextureID;
        else
            resolveTexture = m_TextureID;
        // A separate depth texture is used only for single-sampled 2-D targets with a depth
        // buffer. GetDepthTextureID returns 0 otherwise.
        m_DepthIsTexture = m_Dimension == kTexDim2D && m_DepthFormat != kDepthFormatNone && samples < 2 &&
                           caps.hasNativeDepthTexture;
        if (m_DepthIsTexture)
            depthTexture = m_DepthTextureID;
    }

    uint32_t colorFlags = 0;
    if (mipChain)
        colorFlags |= kSurfaceCreateMipmap;
    if (m_SRGB)
        colorFlags |= kSurfaceCreateSRGB;
    if (m_RandomWrite)
        colorFlags |= 16;
    if (m_GenerateMips)
        colorFlags |= kSurfaceCreateAutoGenMips;
    // This is the native depth case: a single-sampled colour surface without a texture. A
    // multisampled one has no texture either, but is left out because its resolve surface carries
    // it.
    if (colorTexture == 0 && samples < 2)
        colorFlags |= 64;

    m_ColorSurface = device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, samples, m_Dimension,
                                                     m_ColorFormat, colorFlags);
    // The resolve surface has one sample and carries the texture, which receives the image when
    // SetActiveSurfaces resolves into it.
    if (samples >= 2)
        m_ResolveSurface = device.CreateRenderColorSurface(resolveTexture, m_Width, m_Height, 1, m_Dimension,
                                                           m_ColorFormat, colorFlags);
    uint32_t depthFlags = m_ColorFormat == kRTFormatShadowMap ? kSurfaceCreateShadowmap : 0;
    if (m_DepthOption)
        depthFlags |= 32;
    m_DepthSurface = device.CreateRenderDepthSurface(depthTexture, m_Width, m_Height, samples, m_DepthFormat, depthFlags);
    // One valid surface is enough, matching IsCreated. With neither, DestroySurfaces would return
    // early and never free the resolve surface, so it is destroyed here.
    if (!m_ColorSurface.IsValid() && !m_DepthSurface.IsValid())
    {
        if (m_ResolveSurface.IsValid())
            device.DestroyRenderSurface(m_ResolveSurface);
        VORTA_ERROR_OBJECT(GetInstanceID(), "RenderTexture.Create failed");
        return false;
    }

    // The amount is remembered so that DestroySurfaces subtracts exactly what was added.
    m_RegisteredMemory = static_cast<int>(GetMemoryUsage());
    State().registeredMemory += static_cast<uint64_t>(m_RegisteredMemory);
    if (m_ScriptCreated)
    {
        device.SetRenderSurfaceFlags(m_ColorSurface, 2, static_cast<uint32_t>(-4));
        device.SetRenderSurfaceFlags(m_DepthSurface, 2, static_cast<uint32_t>(-4));
    }
    SetStoredColorSpaceNoApply(m_SRGB ? 1 : 0);
    // Has to follow the creation of the surfaces, since ApplySettings skips the device for a
    // texture that is not created.
    ApplySettings();
    // The size may have been halved above, which changes the texel size.
    UpdateTexelSize();
    return true;
}

void RenderTexture::Release()
{
    // Callers should activate another target first. This clears only the record of the active
    // texture and does not itself switch the device's targets.
    if (State().active == this)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Releasing render texture that is set to be RenderTexture.active!");
        State().active = nullptr;
    }
    DestroySurfaces();
}

void RenderTexture::DestroySurfaces()
{
    // Makes repeated calls harmless and keeps the memory from being subtracted twice. The texture
    // IDs are not freed here, so a later Create can use them again.
    if (!IsCreated())
        return;
    State().registeredMemory -= static_cast<uint64_t>(m_RegisteredMemory);
    m_RegisteredMemory = 0;
    GfxDevice* device = GetGfxDevicePtr();
    // Without a device there is nothing to give the surfaces back to, so the handles are just
    // cleared and IsCreated becomes false.
    if (device == nullptr)
    {
        m_ColorSurface.Reset();
        m_ResolveSurface.Reset();
        m_DepthSurface.Reset();
        return;
    }
    if (m_ColorSurface.IsValid())
        device->DestroyRenderSurface(m_ColorSurface);
    if (m_ResolveSurface.IsValid())
        device->DestroyRenderSurface(m_ResolveSurface);
    if (m_DepthSurface.IsValid())
        device->DestroyRenderSurface(m_DepthSurface);
}

void RenderTexture::DiscardContents(bool discardColor, bool discardDepth)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (!IsCreated() || device == nullptr)
        return;
    // Discarding colour covers the resolve surface as well, since both hold the image of a
    // multisampled texture.
    if (discardColor)
    {
        if (m_ColorSurface.IsValid())
            device->DiscardContents(m_ColorSurface);
        if (m_ResolveSurface.IsValid())
            device->DiscardContents(m_ResolveSurface);
    }
    if (discardDepth && m_DepthSurface.IsValid())
        device->DiscardContents(m_DepthSurface);
}

void RenderTexture::MarkRestoreExpected()
{
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        device->MarkRestoreExpected(m_ColorSurface);
        device->MarkRestoreExpected(m_DepthSurface);
        device->MarkRestoreExpected(m_ResolveSurface);
    }
}

RenderTexture* RenderTexture::EnsureCreated(RenderTexture* texture)
{
    // Null comes back when render textures are off, the argument is null or Create fails. A failed
    // creation is tried again, and logged again, on the next call.
    if (!IsEnabled() || texture == nullptr)
        return nullptr;
    if (!texture->IsCreated())
        texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

// Activation --------------------------------------------------------------------------------

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    // A texture that cannot be created becomes null here, so drawing goes to the back buffer
    // instead of failing.
    texture = EnsureCreated(texture);
    RenderSurfaceHandle color, depth;
    if (texture == nullptr)
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    else
    {
        // For a multisampled texture this is the multisampled surface; the resolve surface is not
        // drawn into directly.
        color = texture->m_ColorSurface;
        depth = texture->m_DepthSurface;
        if (!texture->m_MipMap)
            mipLevel = 0;
    }
    return SetActiveSurfaces(1, &color, depth, texture, mipLevel, cubeFace, flags);
}

bool RenderTexture::SetActiveSurfaces(int count, RenderSurfaceHandle* colorSurfaces, RenderSurfaceHandle depthSurface,
                                      RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || count < 1)
        return false;
    // While render textures are off, the request is redirected to the back buffer. This overwrites
    // the caller's array of colour surfaces.
    if (!IsEnabled())
    {
        for (int i = 0; i < count; ++i)
            colorSurfaces[i].Reset();
        colorSurfaces[0] = device->GetBackBufferColorSurface();
        depthSurface = device->GetBackBufferDepthSurface();
        texture = nullptr;
    }
    // The first colour surface alone decides the size used for the mip limit and the viewport.
    const RenderSurfaceBase* first = colorSurfaces[0].object;
    const bool toTexture = first != nullptr && !first->backBuffer;
    const int width = toTexture ? first->width : 1;
    const int height = toTexture ? first->height : 1;
    // Keeps the level within the chain: a 256 x 256 target has levels 0 to 8, so 12 becomes 8. The
    // back buffer counts as 1 x 1 and gets level 0.
    mipLevel = mipLevel < 0 ? 0 : std::min(mipLevel, MipCount(width, height) - 1);

    // Read before the new targets are set, because the comparisons below need the previous ones.
    const RenderSurfaceHandle activeColor = device->GetActiveRenderColorSurface(0);
    const RenderSurfaceHandle activeDepth = device->GetActiveRenderDepthSurface();
    // Rendered samples reach the outgoing texture only through this resolve, so it must happen
    // before State().active is replaced. Bit 2 of the flags forces it even when the colour surface
    // stays the same.
    if (!(activeColor == colorSurfaces[0]) || (flags & 2) != 0)
    {
        RenderTexture* previous = State().active;
        if (previous != nullptr && previous->m_AntiAliasing >= 2 && previous->m_ResolveSurface.IsValid())
            device->ResolveColorSurface(previous->m_ColorSurface, previous->m_ResolveSurface);
    }
    device->SetRenderTargets(count, colorSurfaces, depthSurface, mipLevel, cubeFace);
    // With the same texture surfaces as before, the active record and viewport stay as they are.
    // The back buffer carries on, so its viewport follows the current window rectangle.
    if (activeColor == colorSurfaces[0] && activeDepth == depthSurface && toTexture)
        return false;

    State().active = texture;
    // Bit 1 of the flags leaves the viewport to the caller.
    if ((flags & 1) == 0)
    {
        if (toTexture)
        {
            // Each mip level halves both sides, but never below 1: a 256 x 4 target at level 3
            // gets 32 x 1.
            device->SetViewport(0, 0, std::max(width >> mipLevel, 1), std::max(height >> mipLevel, 1));
        }
        else
        {
            const Rectf window = GetWindowRect();
            // This engine's devices put the window origin at the bottom left: no flip needed.
            device->SetViewport(static_cast<int>(window.x), static_cast<int>(window.y), static_cast<int>(window.width),
                                static_cast<int>(window.height));
        }
    }
    // The device's render targets have the screen's vertical orientation.
    device->SetInvertProjectionMatrix(false);
    return true;
}
