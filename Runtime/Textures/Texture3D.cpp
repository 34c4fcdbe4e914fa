#include "Runtime/Textures/Texture3D.h"

#include "Runtime/Core/LogAssert.h"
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
    Free();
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
    size_t offset = 0;
    for (int i = 0; i < level; ++i)
        offset += size_t(std::max(1, m_Width >> i)) * size_t(std::max(1, m_Height >> i)) *
                  size_t(std::max(1, m_Depth >> i)) * size_t(GetBytesPerPixel(int(m_Format)));
    return offset;
}

size_t Texture3D::ExpectedDataSize() const
{
    if (m_Width <= 0 || m_Height <= 0 || m_Depth <= 0 || m_Width > 10000 || m_Height > 10000 || m_Depth > 10000 ||
        !IsImageTextureFormat(int(m_Format)))
        return 0;
    return LevelOffset(CountMipmaps());
}

bool Texture3D::InitTexture3D(int width, int height, int depth, int format, bool mipMap)
{
    if (width <= 0 || height <= 0 || depth <= 0 || width > 10000 || height > 10000 || depth > 10000 ||
        !IsImageTextureFormat(format) || format == kTexFormatARGBFloat)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Texture3D needs sizes from 1 to 10000 and an uncompressed format");
        return false;
    }
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * uint64_t(depth) * uint64_t(GetBytesPerPixel(format)) *
                           (mipMap ? 2 : 1);
    if (bytes > 0x7FFFFFFFull)
        return false;
    Free();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = uint32_t(format);
    m_MipMap = mipMap;
    m_DataSize = uint32_t(ExpectedDataSize());
    m_Data = new uint8_t[m_DataSize];
    std::memset(m_Data, 205, m_DataSize);
    m_TexelSize[0] = 1.0f / float(width);
    m_TexelSize[1] = 1.0f / float(height);
    return true;
}

void Texture3D::RebuildMipMap()
{
    if (m_Data != nullptr && m_MipMap)
        CreateMipMap(m_Data, m_Width, m_Height, m_Depth, int(m_Format));
}

void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMap();
}

bool Texture3D::GetPixels(ColorRGBAf* colors, int mipLevel) const
{
    if (m_Data == nullptr || mipLevel < 0 || mipLevel >= CountMipmaps())
        return false;
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel),
              d = std::max(1, m_Depth >> mipLevel);
    const uint8_t* level = m_Data + LevelOffset(mipLevel);
    return GetPixelsFromData(level, w, h * d, int(m_Format), 0, 0, w, h * d, colors);
}

bool Texture3D::SetPixels(int colorCount, const ColorRGBAf* colors, int mipLevel)
{
    if (m_Data == nullptr || mipLevel < 0 || mipLevel >= CountMipmaps())
        return false;
    const int w = std::max(1, m_Width >> mipLevel), h = std::max(1, m_Height >> mipLevel),
              d = std::max(1, m_Depth >> mipLevel);
    if (int64_t(colorCount) != int64_t(w) * h * d)
    {
        VORTA_ERROR("Array size must be at least width*height");
        return false;
    }
    return SetPixelsToData(m_Data + LevelOffset(mipLevel), w, h * d, int(m_Format), 0, 0, w, h * d, colorCount, colors);
}
