/*
 * Precomputes products scaled by 256, so converting a pixel takes only lookups and additions.
 */
#include "Runtime/Core/VideoColorTables.h"

#include <cstring>

const VideoColorTables& GetVideoColorTables()
{
    static const VideoColorTables tables = [] {
        VideoColorTables t{};
        for (int i = 0; i < 256; ++i)
        {
            // Arithmetic shifts of the signed products.
            t.redFromV[i] = (i * 409 - 52224) >> 8;
            t.greenFromV[i] = (i * 208 - 26496) >> 8;
            t.greenFromU[i] = (i * 100 - 12672) >> 8;
            t.blueFromU[i] = (i * 516 - 65920) >> 8;
            t.luma[i] = (i * 298 - 4768) >> 8;
        }
        // Blue reaches furthest, from -19 - 258 = -277 to 278 + 256 = 534, so the margins cover
        // every sum.
        std::memset(t.clamp, 0, 384);
        for (int i = 0; i < 256; ++i)
            t.clamp[384 + i] = static_cast<uint8_t>(i);
        std::memset(t.clamp + 640, 255, 384);
        return t;
    }();
    return tables;
}
