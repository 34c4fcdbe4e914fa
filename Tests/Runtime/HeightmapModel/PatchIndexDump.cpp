// Writes what the terrain patch index cache hands out, for patch_indices_model.py.
//
// Output (little-endian), for every mask 0 ... 31: int32 list count and the triangle list of
// BuildPatchIndexList as uint32, then int32 strip count and the strip of GetPatchIndices as uint16.
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Terrain/PatchIndices.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: PatchIndexDump <output>\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr)
        return 1;
    for (int32_t mask = 0; mask < 2 * kPatchIndexMaskCount; ++mask)
    {
        int listCount = 0;
        uint32_t* list = BuildPatchIndexList(mask, listCount);
        const int32_t listCount32 = list != nullptr ? listCount : -1;
        std::fwrite(&listCount32, sizeof(listCount32), 1, out);
        if (list != nullptr)
            std::fwrite(list, sizeof(uint32_t), static_cast<size_t>(listCount), out);
        FreeWithLabel(list, kMemTerrain);

        int stripCount = 0;
        const uint16_t* strip = GetPatchIndices(mask, stripCount);
        const int32_t stripCount32 = stripCount;
        std::fwrite(&stripCount32, sizeof(stripCount32), 1, out);
        if (strip != nullptr)
            std::fwrite(strip, sizeof(uint16_t), static_cast<size_t>(stripCount), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
