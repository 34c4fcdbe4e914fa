#include "Tools/DataBuilder/BuiltinTextureBuilder.h"

#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSoftCookieSize = 64;
} // namespace

unsigned char SoftCookieAlpha(int x, int y, int size)
{
    if (x <= 0 || y <= 0 || x >= size - 1 || y >= size - 1)
        return 0;
    // Distance of the texel centre from the image centre, 1 on the inscribed circle.
    const float half = 0.5F * static_cast<float>(size);
    const float dx = (static_cast<float>(x) + 0.5F - half) / half;
    const float dy = (static_cast<float>(y) + 0.5F - half) / half;
    const float t = std::min(1.0F, std::sqrt(dx * dx + dy * dy));
    const float falloff = 1.0F - t * t * (3.0F - 2.0F * t);
    return static_cast<unsigned char>(std::lround(falloff * 255.0F));
}

bool BuildBuiltinTexture(Texture2D& texture, std::string_view builtinName)
{
    if (builtinName != "Soft.psd")
        return false;
    if (!texture.InitTexture(kSoftCookieSize, kSoftCookieSize, kTexFormatAlpha8, 0, 1))
        return false;
    uint8_t* texels = texture.GetRawImageData();
    for (int y = 0; y < kSoftCookieSize; ++y)
        for (int x = 0; x < kSoftCookieSize; ++x)
            texels[y * kSoftCookieSize + x] = SoftCookieAlpha(x, y, kSoftCookieSize);
    GLTextureSettings& settings = texture.GetSettingsForEdit();
    settings.m_FilterMode = kTexFilterBilinear;
    settings.m_WrapMode = kTexWrapClamp;
    return true;
}
