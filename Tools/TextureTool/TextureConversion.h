#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Image data in a texture format, as the builder stores it: row 0 is the bottom of the picture,
// levels one after another, largest first.
struct ConvertedTexture
{
    int width = 0;
    int height = 0;
    int format = 0;
    int mipCount = 0;
    std::vector<uint8_t> data;
};

// The texture format of a name as the engine spells it ("RGBA32", "DXT5", "PVRTC_RGBA4" ...);
// 0 for names it does not know.
int TextureFormatFromName(const std::string& name);

// Converts a PNG file into the format, with a full mip chain when asked. Uncompressed formats
// are converted by the engine's blitter, DXT1/3/5 encoded here; other compressed formats cannot
// be encoded and fail (the builder takes those from a prepared file). False with the reason in
// `error`.
bool ConvertPNGToTexture(const std::vector<uint8_t>& png, int format, bool mipMap, ConvertedTexture& out,
                         std::string& error);

// A PNG file as RGBA32 pixels (bytes red, green, blue, alpha), row 0 the bottom of the picture.
// False with the reason in `error`.
bool DecodePNGToRGBA32(const std::vector<uint8_t>& png, int& width, int& height, std::vector<uint8_t>& rgba,
                       std::string& error);

// RGBA32 pixels (row 0 the bottom) converted into the format as ConvertPNGToTexture converts a
// decoded PNG file.
bool ConvertRGBA32ToTexture(const std::vector<uint8_t>& rgba, int width, int height, int format, bool mipMap,
                            ConvertedTexture& out, std::string& error);

// Takes prepared compressed data of the size the format's rule gives for width x height (with
// the mip chain when asked); false with the reason when the byte count differs.
bool TakePreparedTextureData(std::vector<uint8_t> bytes, int width, int height, int format, bool mipMap,
                             ConvertedTexture& out, std::string& error);
