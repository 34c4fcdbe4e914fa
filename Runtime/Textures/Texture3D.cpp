/*
 * Keeps a volume texture's pixels in one heap block, mip levels laid end to end, and copies them
 * to the graphics device. InitTexture3D or Transfer allocates the block, SetPixels changes one
 * level of it, and Apply rebuilds the smaller levels if asked before uploading. LevelOffset does
 * the size arithmetic for allocation, loading and pixel access, so they agree on where a level
 * starts. m_Uploaded records whether the device holds a copy; it decides how the next upload is
 * made and whether there is anything to delete.
 */
#include "Runtime/Textures/Texture3D.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTreeTransfer.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureImageOperations.h"

#include <algorithm>
#include <cstring>

void Texture3D::RegisterClass()
{
    // The parent must be registered before this class names it, and may already have been.
    if (Object::FindClassInfo(Texture::kClassID) == nullptr)
        Texture::RegisterClass();
    Object::RegisterClassType(kClassID, Texture::kClassID, "Texture3D", sizeof(Texture3D), ProduceObject<Texture3D>,
                              false);
    ::RegisterTransferFunctions<Texture3D>();
}

void Texture3D::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

Texture3D::~Texture3D()
{
    UnloadDeviceTexture();
    Free();
}

void Texture3D::UnloadDeviceTexture()
{
    // The flag is cleared even when no device is present, so the next upload counts as a first
    // one.
    if (m_Uploaded && IsGfxDevicePresent())
        GetGfxDevice().DeleteTexture(m_TextureID);
    m_Uploaded = false;
}

void Texture3D::AwakeAfterLoad(int awakeMode)
{
    Texture::AwakeAfterLoad(awakeMode);
    if ((awakeMode == 0 || awakeMode == 4) && m_Data == nullptr)
        return;
    UploadTexture(false);
}

void Texture3D::UploadTexture(bool dontUseSubImage)
{
    if (m_Data == nullptr || !IsGfxDevicePresent() || !g_DeviceCaps.has3DTextures)
        return;
    // The last argument is 1 for a first upload or when dontUseSubImage is set, and 0 for a repeat
    // upload.
    GetGfxDevice().UploadTexture3D(m_TextureID, m_Data, int(m_DataSize), m_Width, m_Height, m_Depth, int(m_Format),
                                   CountMipmaps(), (dontUseSubImage || !m_Uploaded) ? 1u : 0u);
    RegisterUploadedID(m_TextureID);
    ApplySettings();
    m_Uploaded = true;
}

void Texture3D::Free()
{
    delete[] m_Data;
    m_Data = nullptr;
}

int Texture3D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount(m_Width, m_Height, m_Depth) : 1;
}

size_t Texture3D::LevelOffset(int level) const
{
    // Each side halves per level but stays at least 1. For 4 x 4 x 4 RGBA32, level 0 takes 256
    // bytes and level 1 takes 32, so level 2 starts at 288. Passing the level count gives the size
    // of the whole chain.
    size_t offset = 0;
    for (int i = 0; i < level; ++i)
        offset += size_t(std::max(1, m_Width >> i)) * size_t(std::max(1, m_Height >> i)) *
                  size_t(std::max(1, m_Depth >> i)) * size_t(GetBytesPerPixel(int(m_Format)));
    return offset;
}

size_t Texture3D::ExpectedDataSize() const
{
    // A result of 0 means the fields are unusable, and Transfer rejects it even if the stored size
    // is 0 too.
    if (m_Width <= 0 || m_Height <= 0 || m_Depth <= 0 || m_Width > kMaxTextureSide || m_Height > kMaxTextureSide || m_Depth > kMaxTextureSide ||
        m_Format > uint32_t(kTexFormatAlphaLum16) || !IsValidTextureFormat(int(m_Format)))
        return 0;
    return LevelOffset(CountMipmaps());
}

void Texture3D::ReportStoredSizeMismatch(uint32_t stored) const
{
    VORTA_ERROR_OBJECT(GetInstanceID(),
                       "Texture3D '%s' stores %u bytes of image data, but its size, format and mip chain need %zu; it "
                       "is not loaded",
                       GetName(), unsigned(stored), ExpectedDataSize());
}

bool Texture3D::InitTexture3D(int width, int height, int depth, int format, bool mipMap)
{
    // A power of two has one bit set: 8 & 7 is 0, while 6 & 5 is 4. Zero passes as well, which is
    // why the texel sizes below guard their divisions.
    auto powerOfTwo = [](int v) { return v >= 0 && (v & (v - 1)) == 0; };
    if (!powerOfTwo(width) || !powerOfTwo(height) || !powerOfTwo(depth))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Texture3D has non-power of two size");
        return false;
    }
    if (format > kTexFormatAlphaLum16 || !IsValidTextureFormat(format))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Invalid texture format for Texture3D");
        return false;
    }
    if (width >= 1025 || height >= 1025 || depth >= 1025)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Texture3D has out of range width / height / depth");
        return false;
    }
    // Old pixels go only after the checks have passed, so a refused call leaves the texture as it
    // was.
    Free();
    UnloadDeviceTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = uint32_t(format);
    m_MipMap = mipMap;
    m_DataSize = uint32_t(LevelOffset(CountMipmaps()));
    // One spare pixel, as for two-dimensional textures.
    m_Data = new uint8_t[m_DataSize + size_t(GetBytesPerPixel(format))];
    std::memset(m_Data, 205, m_DataSize + size_t(GetBytesPerPixel(format)));
    m_TexelSize[0] = width > 0 ? 1.0f / float(width) : 1.0f;
    m_TexelSize[1] = height > 0 ? 1.0f / float(height) : 1.0f;
    return true;
}

void Texture3D::RebuildMipMap()
{
    if (m_Data == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(int(m_Format)))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, int(m_Format));
}

void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture(false);
}

bool Texture3D::GetPixels(ColorRGBAf* colors, int mipLevel) const
{
    if (colors == nullptr)
        return true;
    if (m_Data == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Texture has no data");
        return false;
    }
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Invalid mip level");
        return false;
    }
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel),
              d = std::max(1, m_Depth >> mipLevel);
    // Slices are stacked into one tall image: with h = 4, row 1 of slice 2 is row 9. The caller's
    // array needs room for w * h * d colours.
    return GetPixelsFromData(m_Data + LevelOffset(mipLevel), w, h * d, int(m_Format), 0, 0, w, h * d, colors);
}

bool Texture3D::SetPixels(int colorCount, const ColorRGBAf* colors, int mipLevel)
{
    if (colors == nullptr || colorCount == 0)
        return true;
    if (m_Data == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Texture has no data");
        return false;
    }
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Invalid mip level");
        return false;
    }
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel),
              d = std::max(1, m_Depth >> mipLevel);
    // colorCount must cover all w * h * d pixels of the level, or nothing is written. The device
    // copy stays as it is until the next upload, for instance through Apply.
    return SetPixelsToData(m_Data + LevelOffset(mipLevel), w, h * d, int(m_Format), 0, 0, w, h * d, colorCount, colors);
}
