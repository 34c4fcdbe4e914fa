/*
 * Turns one texture description into pixels and settings on a texture the caller has created. The
 * format name is resolved first, then the source file is read and either converted from PNG or
 * taken as prepared data. The texture itself is touched after those steps have succeeded, so an
 * unknown format or a bad file leaves it as it was.
 */
#include "Tools/DataBuilder/TextureAssetBuilder.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ReadFileInBlocks.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/TextureTool/TextureConversion.h"

#include <cstring>

namespace
{
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out)
{
    return ReadFileInBlocks(path, out) == FileReadResult::kRead;
}
} // namespace

bool BuildTextureAsset(const TextureDescription& description, const std::string& contentFolder, Texture2D& texture)
{
    const char* where = description.where.c_str();
    const int format = TextureFormatFromName(description.format);
    if (format == 0)
    {
        VORTA_ERROR("%s: unknown texture format \"%s\"", where, description.format.c_str());
        return false;
    }
    // An image takes precedence over prepared data when both are given. The choice of converter
    // below makes the same test, so the two must stay in step.
    const std::string& file = description.image.empty() ? description.prepared : description.image;
    const std::string path = contentFolder.empty() ? file : contentFolder + "/" + file;
    std::vector<uint8_t> bytes;
    if (!ReadBytes(path, bytes))
    {
        VORTA_ERROR("%s: cannot read %s", where, path.c_str());
        return false;
    }
    ConvertedTexture converted;
    std::string error;
    // Prepared data needs the described width and height, whereas the PNG path is given no size
    // and reports the one it finds.
    const bool ok = description.image.empty()
                        ? TakePreparedTextureData(std::move(bytes), description.width, description.height, format,
                                                  description.mipMap, converted, error)
                        : ConvertPNGToTexture(bytes, format, description.mipMap, converted, error);
    if (!ok)
    {
        VORTA_ERROR("%s: %s %s", where, path.c_str(), error.c_str());
        return false;
    }
    if (!texture.InitTexture(converted.width, converted.height, format, description.mipMap ? kTextureInitMipMap : 0, 1))
        return false;
    // The copy relies on InitTexture having made storage for the same size, format and mip choice
    // as the converted data.
    std::memcpy(texture.GetRawImageData(), converted.data.data(), converted.data.size());
    texture.SetName(description.name.c_str());
    GLTextureSettings& settings = texture.GetSettingsForEdit();
    settings.m_FilterMode = description.filterMode;
    settings.m_WrapMode = description.wrapMode;
    settings.m_Aniso = description.anisoLevel;
    texture.SetStoredColorSpaceNoApply(description.linear ? 0 : 1);
    texture.SetIsReadable(description.readable);
    return true;
}
