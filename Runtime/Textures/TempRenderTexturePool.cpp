// VORTA_OWN_UNIT: its IsPowerOfTwo() is defined by other sources of this library too.
#include "Runtime/Textures/TempRenderTexturePool.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cstdio>
#include <memory>

namespace
{
std::unique_ptr<TempRenderTexturePool> s_Pool;
// Shared by the whole process and not tied to one pool's lifetime. While it is null, a request
// without a size fails.
TempRenderTexturePool::CurrentCameraSize s_CameraSize = nullptr;

bool IsPowerOfTwo(int value)
{
    // Subtracting 1 flips the lowest set bit and everything below it, so the AND is 0 only for a
    // single set bit: 8 & 7 is 0, 6 & 5 is 4. The first test keeps out 0, which would otherwise
    // pass.
    return value > 0 && (value & (value - 1)) == 0;
}

RenderTexture* Resolve(int instanceID)
{
    return ObjectCast<RenderTexture>(Object::FindLoaded(instanceID));
}
} // namespace

void TempRenderTexturePool::SetCurrentCameraSizeProvider(CurrentCameraSize provider)
{
    s_CameraSize = provider;
}

TempRenderTexturePool::~TempRenderTexturePool()
{
    DestroyAll();
}

// Settles the request into concrete values, looks for a free texture that matches all of them, and
// creates one only when none does. Either way the ID ends in m_Taken, which is what
// ReleaseTemporary checks.
RenderTexture* TempRenderTexturePool::GetTemporary(int width, int height, int depthFormat, int colorFormat,
                                                   uint32_t flags, int readWrite, int antiAliasing)
{
    GfxDevice* device = GetGfxDevicePtr();
    // Default formats become real ones before the search, because free textures are compared by
    // their actual format. Without a device, fixed fallbacks stand in.
    const int defaultFormat = device != nullptr ? device->DefaultRenderTextureFormat() : kRTFormatARGB32;
    const int defaultHDR = device != nullptr ? device->DefaultHDRRenderTextureFormat() : kRTFormatARGBHalf;
    if (colorFormat == kRTFormatDefault)
        colorFormat = defaultFormat;
    if (colorFormat == kRTFormatDefaultHDR)
        colorFormat = defaultHDR;
    const bool cube = (flags & kTempRenderTextureCube) != 0;
    const int dimension = cube ? kTexDimCUBE : kTexDim2D;
    // A colour format equal to the device's default HDR format never gets sRGB, even when the
    // caller named it explicitly.
    const bool sRGB = readWrite != 1 && GetActiveColorSpace() == 1 && colorFormat != defaultHDR;
    const bool depthOption = (flags & kTempRenderTextureDepthOption) != 0;

    if (width < 1 || height < 1)
    {
        // The provider writes the camera's size into width and height, so the search and the
        // creation below use it. A cube cannot borrow that size and fails at once.
        if (cube || s_CameraSize == nullptr || !s_CameraSize(width, height))
            return nullptr;
    }
    if (cube && (!IsPowerOfTwo(width) || width != height))
        return nullptr;
    if (antiAliasing < 1 || antiAliasing > 8 || !IsPowerOfTwo(antiAliasing))
        return nullptr;

    for (auto it = m_Free.begin(); it != m_Free.end(); ++it)
    {
        // An entry whose texture is gone is passed over here and stays listed until Collect ages
        // it out. Sizes must match exactly; a larger texture is not used.
        RenderTexture* texture = Resolve(it->instanceID);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != colorFormat ||
            texture->GetDimension() != dimension || texture->GetSRGB() != sRGB ||
            texture->GetAntiAliasing() != antiAliasing || texture->GetDepthOption() != depthOption ||
            texture->GetWidth() != width || texture->GetHeight() != height)
            continue;
        // The ID is copied before the erase, which destroys the entry it is read from. The loop
        // returns afterwards, so the dead iterator is never advanced.
        m_Taken.insert(it->instanceID);
        m_Free.erase(it);
        // The last holder may have changed the sampler settings, so they go back to defaults with
        // clamping and are sent to the device again.
        texture->GetSettingsForEdit().Reset();
        texture->GetSettingsForEdit().m_WrapMode = kTexWrapClamp;
        texture->ApplySettings();
        texture->SetScriptCreated((flags & kTempRenderTextureFromScript) != 0);
        if ((flags & kTempRenderTextureFromScript) != 0)
            texture->DiscardContents(true, true);
        return texture;
    }

    ++m_NameCounter;
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(4);
    char name[32];
    snprintf(name, sizeof(name), "TempBuffer %d", m_NameCounter);
    texture->SetName(name);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(sRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetDepthOption(depthOption);
    // Runs once the whole description is set, so that waking sees the final size, formats and
    // dimension.
    texture->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    m_Taken.insert(texture->GetInstanceID());
    return texture;
}

void TempRenderTexturePool::ReleaseTemporary(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    // Releasing the same texture twice ends here the second time, since the first call removed its
    // ID. That keeps duplicates out of m_Free, which could hand one texture to two callers.
    auto taken = m_Taken.find(texture->GetInstanceID());
    if (taken == m_Taken.end())
    {
        VORTA_ERROR_OBJECT(texture->GetInstanceID(), "Attempting to release RenderTexture that were not gotten as a temp buffer");
        return;
    }
    m_Taken.erase(taken);
    m_Free.push_back(FreeEntry{m_FrameCounter, texture->GetInstanceID()});
}

void TempRenderTexturePool::Collect(int maxAge)
{
    ++m_FrameCounter;
    for (auto it = m_Free.begin(); it != m_Free.end();)
    {
        // The counter was advanced first, so age is at least 1 on the first pass after a release.
        // With maxAge 2, a texture released at frame 5 survives frames 6 and 7 and is destroyed at
        // frame 8.
        const int age = m_FrameCounter - it->releasedFrame;
        if (age > maxAge || age < 0)
        {
            if (RenderTexture* texture = Resolve(it->instanceID))
                DestroyObjectNow(texture);
            it = m_Free.erase(it);
        }
        else
            ++it;
    }
}

// Textures still handed out are destroyed too, so pointers that callers hold are invalid
// afterwards.
void TempRenderTexturePool::DestroyAll()
{
    for (int instanceID : m_Taken)
        if (RenderTexture* texture = Resolve(instanceID))
            DestroyObjectNow(texture);
    for (const FreeEntry& entry : m_Free)
        if (RenderTexture* texture = Resolve(entry.instanceID))
            DestroyObjectNow(texture);
    m_Taken.clear();
    m_Free.clear();
}

void CreateTempRenderTexturePool()
{
    // If a pool already exists, the assignment destroys it along with its textures.
    s_Pool = std::make_unique<TempRenderTexturePool>();
}

void DestroyTempRenderTexturePool()
{
    // The pool's destructor looks up and destroys objects, so this must run while the object
    // system still works.
    s_Pool.reset();
}

TempRenderTexturePool* GetTempRenderTexturePool()
{
    return s_Pool.get();
}
