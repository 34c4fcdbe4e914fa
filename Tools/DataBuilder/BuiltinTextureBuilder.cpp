/*
 * Computes two small images texel by texel from closed formulas, so no image file is read.
 * BuildBuiltinTexture picks the image by name, has it allocated and filled, then sets bilinear
 * filtering and clamping; the two colour functions depend on nothing but their arguments and scale
 * with size.
 */
#include "Tools/DataBuilder/BuiltinTextureBuilder.h"

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSoftCookieSize = 64;
constexpr int kWarningSignSize = 32;

bool BuildSoftCookie(Texture2D& texture)
{
    if (!texture.InitTexture(kSoftCookieSize, kSoftCookieSize, kTexFormatAlpha8, 0, 1))
        return false;
    uint8_t* texels = texture.GetRawImageData();
    for (int y = 0; y < kSoftCookieSize; ++y)
        for (int x = 0; x < kSoftCookieSize; ++x)
            texels[y * kSoftCookieSize + x] = SoftCookieAlpha(x, y, kSoftCookieSize);
    return true;
}

bool BuildWarningSign(Texture2D& texture)
{
    if (!texture.InitTexture(kWarningSignSize, kWarningSignSize, kTexFormatRGBA32, 0, 1))
        return false;
    uint8_t* texels = texture.GetRawImageData();
    for (int y = 0; y < kWarningSignSize; ++y)
        for (int x = 0; x < kWarningSignSize; ++x)
        {
            const WarningSignTexel texel = WarningSignColor(x, y, kWarningSignSize);
            uint8_t* out = texels + 4 * (y * kWarningSignSize + x);
            out[0] = texel.r;
            out[1] = texel.g;
            out[2] = texel.b;
            out[3] = texel.a;
        }
    return true;
}
} // namespace

WarningSignTexel WarningSignColor(int x, int yFromBottom, int size)
{
    // The triangle stands on the second row with its apex near the top; the mark runs down its
    // middle: a bar over the lower two thirds' upper part and a dot near the base.
    const float s = static_cast<float>(size);
    const float cx = static_cast<float>(x) + 0.5F;
    const float cy = static_cast<float>(yFromBottom) + 0.5F;
    const float base = 0.06F * s;
    const float apex = 0.94F * s;
    // Half the triangle's width shrinks linearly from 0.47 of the size at the base to 0 at the
    // apex. At size 32 the base is 1.92, so row 2 (centre 2.5) is the first one filled, with a
    // half width of about 14.7: columns 1 to 30.
    const float halfWidth = 0.47F * s * (apex - cy) / (apex - base);
    if (cy < base || cy > apex || std::fabs(cx - 0.5F * s) > halfWidth)
        return WarningSignTexel{0, 0, 0, 0};
    // At size 32 the mark covers columns 14 to 17, the bar rows 11 to 22 and the dot rows 4 to 7.
    const bool middle = std::fabs(cx - 0.5F * s) < 0.07F * s;
    const bool bar = middle && cy > 0.34F * s && cy < 0.72F * s;
    const bool dot = middle && cy > 0.14F * s && cy < 0.26F * s;
    if (bar || dot)
        return WarningSignTexel{24, 24, 24, 255};
    return WarningSignTexel{250, 200, 30, 255};
}

unsigned char SoftCookieAlpha(int x, int y, int size)
{
    if (x <= 0 || y <= 0 || x >= size - 1 || y >= size - 1)
        return 0;
    // Distance of the texel centre from the image centre, 1 on the inscribed circle.
    const float half = 0.5F * static_cast<float>(size);
    const float dx = (static_cast<float>(x) + 0.5F - half) / half;
    const float dy = (static_cast<float>(y) + 0.5F - half) / half;
    // Held at 1 because the curve below rises again past the circle: t = 1.4 would give 1 - 1.96 *
    // 0.2, about 0.61, and light the corners.
    const float t = std::min(1.0F, std::sqrt(dx * dx + dy * dy));
    // A reversed smoothstep, level at both ends: t = 0.5 gives 1 - 0.25 * 2 = 0.5, stored as 128.
    const float falloff = 1.0F - t * t * (3.0F - 2.0F * t);
    return static_cast<unsigned char>(std::lround(falloff * 255.0F));
}

bool BuildBuiltinTexture(Texture2D& texture, std::string_view builtinName)
{
    if (builtinName == "Soft.psd")
    {
        if (!BuildSoftCookie(texture))
            return false;
    }
    else if (builtinName == "WarningSign.psd")
    {
        if (!BuildWarningSign(texture))
            return false;
    }
    else
        return false;
    GLTextureSettings& settings = texture.GetSettingsForEdit();
    settings.m_FilterMode = kTexFilterBilinear;
    settings.m_WrapMode = kTexWrapClamp;
    return true;
}
