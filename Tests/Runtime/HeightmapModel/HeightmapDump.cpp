// Loads a height grid into a Heightmap and writes what it answers, for heightmap_model.py.
//
// Input (little-endian): int32 side, float32 size x, y, z, int32 point count, the points as
// float32 (u, v) pairs, then side x side int16 raw heights, x slowest.
// Output: float32 throughout: the error table, the min/max table, every sample's normal (x
// slowest), per point the interpolated height, normal and steepness, and every patch's bounds
// (centre and extents) in patch-index order.
#include "Runtime/Terrain/Heightmap.h"

#include <cstdio>
#include <vector>

namespace
{
template <typename T>
bool Read(std::FILE* file, T* values, size_t count)
{
    return std::fread(values, sizeof(T), count, file) == count;
}

void Write(std::FILE* file, const float* values, size_t count)
{
    std::fwrite(values, sizeof(float), count, file);
}

void Write(std::FILE* file, const Vector3f& v)
{
    Write(file, &v.x, 1);
    Write(file, &v.y, 1);
    Write(file, &v.z, 1);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: HeightmapDump <input> <output>\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    int32_t side = 0;
    float size[3];
    int32_t pointCount = 0;
    if (in == nullptr || !Read(in, &side, 1) || !Read(in, size, 3) || !Read(in, &pointCount, 1) || side < 2 ||
        side > 1025 || pointCount < 0 || pointCount > 100000)
    {
        std::fprintf(stderr, "bad input header\n");
        return 1;
    }
    std::vector<float> points(static_cast<size_t>(pointCount) * 2);
    std::vector<int16_t> raw(static_cast<size_t>(side) * side);
    if (!Read(in, points.data(), points.size()) || !Read(in, raw.data(), raw.size()))
    {
        std::fprintf(stderr, "input is truncated\n");
        return 1;
    }
    std::fclose(in);

    Heightmap map;
    if (!map.SetResolution(side) || map.GetWidth() != side)
    {
        std::fprintf(stderr, "side %d is not a heightmap side\n", side);
        return 1;
    }
    map.SetSize(Vector3f(size[0], size[1], size[2]));
    // Row j, column i of the block is sample (i, j).
    std::vector<float> values(raw.size());
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            values[static_cast<size_t>(y) * side + x] = raw[static_cast<size_t>(x) * side + y] / 32766.0F;
    map.SetHeights(0, 0, side, side, values.data(), 0);

    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr)
        return 1;
    Write(out, map.GetPrecomputedErrors().data(), map.GetPrecomputedErrors().size());
    Write(out, map.GetMinMaxPatchHeights().data(), map.GetMinMaxPatchHeights().size());
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            Write(out, map.ComputeNormal(x, y));
    for (int32_t k = 0; k < pointCount; ++k)
    {
        const float u = points[2 * k];
        const float v = points[2 * k + 1];
        const float height = map.GetInterpolatedHeight(u, v);
        const float steepness = map.GetSteepness(u, v);
        Write(out, &height, 1);
        Write(out, map.GetInterpolatedNormal(u, v));
        Write(out, &steepness, 1);
    }
    for (int level = 0; level <= map.GetLevels(); ++level)
    {
        const int patches = 1 << (map.GetLevels() - level);
        for (int py = 0; py < patches; ++py)
            for (int px = 0; px < patches; ++px)
            {
                const AABB bounds = map.GetPatchBounds(px, py, level);
                Write(out, bounds.GetCenter());
                Write(out, bounds.GetExtent());
            }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
