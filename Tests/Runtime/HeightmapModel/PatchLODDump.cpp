// Runs the patch level-of-detail choice of two neighbouring terrains for a list of cameras and
// writes every node, for patch_lod_model.py.
//
// Input (little-endian): int32 side, float32 size x, y, z, side x side int16 raw heights of the
// terrain at x = 0 and of the one beside it at x = size x (x slowest each), int32 camera count,
// then per camera float32 position x, y, z, field of view, near clip, pixel height, the two
// terrains' pixel errors, base-map distance and int32 maximum level.
// Output per camera and terrain: float32 error scale, then per node in patch-index order int32
// state, edge mask, x, z, level, float32 error and world bounds (centre, extents).
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"

#include <cstdio>
#include <vector>

namespace
{
template <typename T>
bool Read(std::FILE* file, T* values, size_t count)
{
    return std::fread(values, sizeof(T), count, file) == count;
}

template <typename T>
void Write(std::FILE* file, const T& value)
{
    std::fwrite(&value, sizeof(T), 1, file);
}

void Write(std::FILE* file, const Vector3f& v)
{
    Write(file, v.x);
    Write(file, v.y);
    Write(file, v.z);
}

struct CameraRecord
{
    float position[3];
    float fieldOfView;
    float nearClip;
    float pixelHeight;
    float pixelErrors[2];
    float basemapDistance;
    int32_t maximumLevel;
};

bool LoadHeights(std::FILE* in, int side, Heightmap& map)
{
    std::vector<int16_t> raw(static_cast<size_t>(side) * side);
    if (!Read(in, raw.data(), raw.size()))
        return false;
    // Row j, column i of the block is sample (i, j).
    std::vector<float> values(raw.size());
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            values[static_cast<size_t>(y) * side + x] = raw[static_cast<size_t>(x) * side + y] / 32766.0F;
    return map.SetHeights(0, 0, side, side, values.data(), 0);
}

void WriteNodes(std::FILE* out, const TerrainPatchRenderer& renderer)
{
    Write(out, renderer.GetErrorScale());
    for (const QuadTreeNode& node : renderer.GetNodes())
    {
        const int32_t fields[5] = {node.state, node.edgeMask, node.x, node.z, node.level};
        std::fwrite(fields, sizeof(int32_t), 5, out);
        Write(out, node.error);
        Write(out, node.worldBounds.GetCenter());
        Write(out, node.worldBounds.GetExtent());
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: PatchLODDump <input> <output>\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    int32_t side = 0;
    float size[3];
    if (in == nullptr || !Read(in, &side, 1) || !Read(in, size, 3) || side < 33 || side > 1025)
    {
        std::fprintf(stderr, "bad input header\n");
        return 1;
    }
    Heightmap maps[2];
    for (Heightmap& map : maps)
    {
        if (!map.SetResolution(side) || map.GetWidth() != side)
        {
            std::fprintf(stderr, "side %d is not a heightmap side\n", side);
            return 1;
        }
        map.SetSize(Vector3f(size[0], size[1], size[2]));
        if (!LoadHeights(in, side, map))
        {
            std::fprintf(stderr, "input is truncated\n");
            return 1;
        }
    }
    int32_t cameraCount = 0;
    if (!Read(in, &cameraCount, 1) || cameraCount < 0 || cameraCount > 1000)
    {
        std::fprintf(stderr, "bad camera count\n");
        return 1;
    }
    std::vector<CameraRecord> cameras(static_cast<size_t>(cameraCount));
    for (CameraRecord& camera : cameras)
    {
        if (!Read(in, camera.position, 3) || !Read(in, &camera.fieldOfView, 1) || !Read(in, &camera.nearClip, 1) ||
            !Read(in, &camera.pixelHeight, 1) || !Read(in, camera.pixelErrors, 2) ||
            !Read(in, &camera.basemapDistance, 1) || !Read(in, &camera.maximumLevel, 1))
        {
            std::fprintf(stderr, "input is truncated\n");
            return 1;
        }
    }
    std::fclose(in);

    TerrainPatchRenderer left(maps[0], Vector3f(0, 0, 0), -1);
    TerrainPatchRenderer right(maps[1], Vector3f(size[0], 0, 0), -1);
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    right.SetNeighbors(&left, nullptr, nullptr, nullptr);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr)
        return 1;
    for (const CameraRecord& camera : cameras)
    {
        TerrainLODView view;
        view.position = Vector3f(camera.position[0], camera.position[1], camera.position[2]);
        view.fieldOfView = camera.fieldOfView;
        view.nearClip = camera.nearClip;
        view.pixelHeight = camera.pixelHeight;
        left.UpdateLOD(view, camera.maximumLevel, camera.pixelErrors[0], camera.basemapDistance);
        right.UpdateLOD(view, camera.maximumLevel, camera.pixelErrors[1], camera.basemapDistance);
        left.EnforceNeighborLimit();
        right.EnforceNeighborLimit();
        const TerrainPatchMaterials materials;
        left.Render(nullptr, 0, true, materials);
        right.Render(nullptr, 0, true, materials);
        GetCullingScene().GetIntermediateRenderers().Clear();
        WriteNodes(out, left);
        WriteNodes(out, right);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
