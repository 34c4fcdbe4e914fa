#include "Runtime/Loading/VertexWelding.h"

#include "Runtime/Core/LogAssert.h"

#include <cstring>

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A sign bit in any component only flips bit 31 of the sum (11 and 17 are odd), which is cleared,
// so +0 and -0 land in one bucket.
uint32_t PositionBucket(const Vector3f& p, uint32_t mask)
{
    uint32_t h = FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z);
    h &= 0x7FFFFFFFu;
    return (h ^ (h >> 22) ^ (h >> 12)) & mask;
}
} // namespace

bool WeldVertices(std::vector<Vector3f>& positions, std::vector<uint16_t>& indices, std::vector<int32_t>& remap)
{
    const size_t count = positions.size();
    remap.resize(count);
    for (size_t i = 0; i < count; ++i)
        remap[i] = int32_t(i);
    for (uint16_t index : indices)
    {
        if (index >= count)
        {
            VORTA_ERROR("Can't weld vertices: triangle index %u is not below the vertex count %u.", unsigned(index),
                        unsigned(count));
            return false;
        }
    }

    size_t tableSize = 1;
    while (tableSize < count)
        tableSize *= 2;
    const uint32_t mask = uint32_t(tableSize - 1);
    std::vector<int32_t> heads(tableSize, -1);
    std::vector<int32_t> next(count, -1);
    // Kept vertices are compacted in place: the i-th kept one goes to slot i <= j, a slot already
    // read. While nothing has merged, every vertex stays in its own slot.
    size_t keptCount = 0;
    for (size_t j = 0; j < count; ++j)
    {
        const Vector3f p = positions[j];
        const uint32_t bucket = PositionBucket(p, mask);
        int32_t match = -1;
        for (int32_t k = heads[bucket]; k != -1; k = next[size_t(k)])
        {
            const Vector3f& q = positions[size_t(k)];
            if (q.x == p.x && q.y == p.y && q.z == p.z)
            {
                match = k;
                break;
            }
        }
        if (match != -1)
        {
            remap[j] = match;
            continue;
        }
        const int32_t newIndex = int32_t(keptCount++);
        positions[size_t(newIndex)] = p;
        remap[j] = newIndex;
        next[size_t(newIndex)] = heads[bucket];
        heads[bucket] = newIndex;
    }
    if (keptCount == count)
        return false;
    positions.resize(keptCount);
    for (uint16_t& index : indices)
        index = uint16_t(remap[index]);
    return true;
}
