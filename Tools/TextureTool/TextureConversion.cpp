/*
 * Turns pictures into the level data of a texture format. A PNG is decoded into a DecodedPicture,
 * and ConvertPicture then blits it into a work buffer, builds the smaller levels there and, for
 * DXT, encodes each level with squish. RGBA32 pixels join the same path at ConvertPicture, while
 * prepared data skips it and only has its size checked. Failures return false with a reason in the
 * error string and leave the output arguments as they were.
 */
#include "Tools/TextureTool/TextureConversion.h"

#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/PixelImage.h"
#include "Runtime/Textures/Texture2D.h"

#include <squish.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Owns the pixels of one decoded PNG. The images built over it only point into the vector, so it
// must outlive them and the vector must not be resized meanwhile.
struct DecodedPicture
{
    std::vector<uint8_t> pixels;
    int width = 0, height = 0, format = 0;
    // Callback for the decoder, which learns the picture's size and format before it has anywhere
    // to write. It is static because it travels as a plain function pointer, with the object
    // itself passed as the context.
    static PixelImage Prepare(void* context, int width, int height, int format)
    {
        DecodedPicture* self = static_cast<DecodedPicture*>(context);
        self->width = width;
        self->height = height;
        self->format = format;
        self->pixels.assign(size_t(width) * height * GetBytesPerPixel(format), 0);
        return PixelImage(width, height, ComputeRowBytes(width, format), format, self->pixels.data());
    }
};

int SquishFlags(int format)
{
    // The iterative cluster fit is squish's slowest and best colour search, so large pictures take
    // noticeable time.
    const int quality = squish::kColourIterativeClusterFit;
    if (format == kTexFormatDXT1)
        return squish::kDxt1 | quality;
    if (format == kTexFormatDXT3)
        return squish::kDxt3 | quality;
    // Any other format lands here too; ConvertPicture calls this for the three DXT formats alone.
    return squish::kDxt5 | quality;
}
} // namespace

int TextureFormatFromName(const std::string& name)
{
    // Starts at 1 because 0 is the answer for an unknown name. Validity is tested first, so
    // numbers that are no format are never compared by name.
    for (int format = 1; format < kTexFormatCount; ++format)
        if (IsValidTextureFormat(format) && name == GetTextureFormatName(format))
            return format;
    return 0;
}

namespace
{
bool ConvertPicture(const PixelImage& picture, int format, bool mipMap, ConvertedTexture& out, std::string& error)
{
    // DXT formats are the only compressed ones with an encoder here, so the test below lets them
    // through and turns the other compressed formats away.
    const bool dxt = format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
    if (!IsValidTextureFormat(format) || (IsCompressedTextureFormat(format) && !dxt) || format == kTexFormatARGBFloat ||
        format == kTexFormatAlphaLum16)
    {
        error = std::string("the builder cannot encode ") + GetTextureFormatName(format) +
                " from a PNG file; give the prepared data instead";
        return false;
    }
    out = ConvertedTexture();
    out.width = picture.GetWidth();
    out.height = picture.GetHeight();
    out.format = format;
    out.mipCount = mipMap ? CalculateMipMapCount(out.width, out.height) : 1;

    // Uncompressed: level 0 converted, the rest rebuilt the way the engine rebuilds mips.
    // DXT: every level built in RGBA32 first, then each encoded.
    const int workFormat = dxt ? kTexFormatRGBA32 : format;
    // One buffer holds all levels back to back, plus 16 spare bytes that are not part of the
    // image.
    std::vector<uint8_t> levels(size_t(mipMap ? CalculateImageMipMapSize(out.width, out.height, workFormat)
                                              : CalculateImageSize(out.width, out.height, workFormat)) +
                                16);
    PixelImage level0(out.width, out.height, ComputeRowBytes(out.width, workFormat), workFormat, levels.data());
    level0.BlitFrom(picture);
    if (mipMap)
        CreateMipMap(levels.data(), out.width, out.height, 1, workFormat);
    if (!dxt)
    {
        // Drops the spare bytes, since the size of the data must be exactly that of the levels.
        levels.resize(levels.size() - 16);
        out.data = std::move(levels);
        return true;
    }
    size_t offset = 0;
    for (int level = 0; level < out.mipCount; ++level)
    {
        // Halving stops at 1 on each side: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1 and 1 x 1. A side
        // smaller than a block still costs a whole block in the encoded data.
        const int w = std::max(1, out.width >> level), h = std::max(1, out.height >> level);
        std::vector<uint8_t> blocks(size_t(CalculateImageSize(w, h, format)));
        squish::CompressImage(levels.data() + offset, w, h, blocks.data(), SquishFlags(format));
        out.data.insert(out.data.end(), blocks.begin(), blocks.end());
        // Steps over the RGBA32 source level, not the encoded one. For 8 x 2 the levels start at
        // bytes 0, 64, 80 and 88.
        offset += size_t(w) * h * 4;
    }
    return true;
}
} // namespace

bool ConvertPNGToTexture(const std::vector<uint8_t>& png, int format, bool mipMap, ConvertedTexture& out,
                         std::string& error)
{
    DecodedPicture picture;
    if (!DecodePNGImage(png.data(), png.size(), ImageDecodeTarget{&picture, &DecodedPicture::Prepare}))
    {
        error = "not a PNG file the decoder can read";
        return false;
    }
    return ConvertPicture(PixelImage(picture.width, picture.height, ComputeRowBytes(picture.width, picture.format),
                                     picture.format, picture.pixels.data()),
                          format, mipMap, out, error);
}

bool DecodePNGToRGBA32(const std::vector<uint8_t>& png, int& width, int& height, std::vector<uint8_t>& rgba,
                       std::string& error)
{
    DecodedPicture picture;
    if (!DecodePNGImage(png.data(), png.size(), ImageDecodeTarget{&picture, &DecodedPicture::Prepare}))
    {
        error = "not a PNG file the decoder can read";
        return false;
    }
    width = picture.width;
    height = picture.height;
    // Has 16 spare bytes during the blit, cut off again below. A 2 x 2 picture uses 32 bytes here
    // and returns 16, the exact size ConvertRGBA32ToTexture insists on.
    rgba.assign(size_t(width) * height * 4 + 16, 0);
    PixelImage target(width, height, width * 4, kTexFormatRGBA32, rgba.data());
    target.BlitFrom(PixelImage(width, height, ComputeRowBytes(width, picture.format), picture.format,
                               picture.pixels.data()));
    rgba.resize(size_t(width) * height * 4);
    return true;
}

bool ConvertRGBA32ToTexture(const std::vector<uint8_t>& rgba, int width, int height, int format, bool mipMap,
                            ConvertedTexture& out, std::string& error)
{
    // Widening to size_t before multiplying keeps the product out of int range limits.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4)
    {
        error = "holds no picture of the size given";
        return false;
    }
    // With mip levels wanted, even RGBA32 has to take the general path, which builds them.
    if (format == kTexFormatRGBA32 && !mipMap)
    {
        // The pixels are the data already.
        out = ConvertedTexture();
        out.width = width;
        out.height = height;
        out.format = format;
        out.mipCount = 1;
        out.data = rgba;
        return true;
    }
    // The work is done on a padded copy that lives until ConvertPicture returns, so the caller's
    // pixels stay unchanged.
    std::vector<uint8_t> copy(rgba.size() + 16);
    std::copy(rgba.begin(), rgba.end(), copy.begin());
    return ConvertPicture(PixelImage(width, height, width * 4, kTexFormatRGBA32, copy.data()), format, mipMap, out,
                          error);
}

bool TakePreparedTextureData(std::vector<uint8_t> bytes, int width, int height, int format, bool mipMap,
                             ConvertedTexture& out, std::string& error)
{
    // The sides are limited before any size is computed from them.
    if (!IsValidTextureFormat(format) || width <= 0 || height <= 0 || width > kMaxTextureSide ||
        height > kMaxTextureSide)
    {
        error = "needs a valid format and a width and height from 1 to " + std::to_string(kMaxTextureSide);
        return false;
    }
    const size_t expected = size_t(mipMap ? CalculateImageMipMapSize(width, height, format)
                                          : CalculateImageSize(width, height, format));
    // The match must be exact, so extra bytes fail as well as missing ones. DXT1 at 8 x 8 without
    // mips is four blocks of 8 bytes: 32 pass, 31 or 33 do not.
    if (bytes.size() != expected)
    {
        error = "holds " + std::to_string(bytes.size()) + " bytes; " + std::to_string(width) + " x " +
                std::to_string(height) + " " + GetTextureFormatName(format) + (mipMap ? " with its mip chain" : "") +
                " needs " + std::to_string(expected);
        return false;
    }
    out = ConvertedTexture();
    out.width = width;
    out.height = height;
    out.format = format;
    out.mipCount = mipMap ? CalculateMipMapCount(width, height) : 1;
    out.data = std::move(bytes);
    return true;
}
