#include "Runtime/Textures/Texture2D.h"

#include "Runtime/GraphicsDevice/TextureFormat.h"

#include <algorithm>
#include <vector>

void CreateMipMap(uint8_t* data, int width, int height, int depth, int format)
{
    if (data == nullptr || !IsImageTextureFormat(format))
        return;
    const int bytes = GetBytesPerPixel(format);
    const int levels = CalculateMipMapCount(width, height, depth);
    int w = width, h = height, d = std::max(depth, 1);
    uint8_t* level = data;
    for (int i = 1; i < levels; ++i)
    {
        uint8_t* next = level + size_t(w) * h * d * bytes;
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        if (depth < 2)
        {
            PixelImage destination(nw, nh, nw * bytes, format, next);
            destination.BlitFrom(PixelImage(w, h, w * bytes, format, level), 2);
        }
        else
        {
            std::vector<uint8_t> scratch(size_t(nw) * nh * bytes);
            for (int j = 0; j < nd; ++j)
            {
                uint8_t* slice = next + size_t(j) * nw * nh * bytes;
                const int first = std::min(2 * j, d - 1), second = std::min(2 * j + 1, d - 1);
                PixelImage(nw, nh, nw * bytes, format, slice)
                    .BlitFrom(PixelImage(w, h, w * bytes, format, level + size_t(first) * w * h * bytes), 2);
                PixelImage(nw, nh, nw * bytes, format, scratch.data())
                    .BlitFrom(PixelImage(w, h, w * bytes, format, level + size_t(second) * w * h * bytes), 2);
                for (size_t k = 0; k < scratch.size(); ++k)
                    slice[k] = uint8_t((slice[k] + scratch[k]) >> 1);
            }
        }
        level = next;
        w = nw;
        h = nh;
        d = nd;
    }
}
