// Each input is read, as one object's bytes, into a terrain asset, in memory form and in file
// form, and woken as after a load; then every patch table is read as the renderers read it: the
// patch bounds, a whole-map update of the tables, heights and normals across the map and a patch
// quadtree built over it. Reads must stay inside the input, counts must be refused before they
// allocate more than the input holds, and a stored height map whose tables do not fit its size
// must be replaced before anything reads them; alphamap rectangles must stay inside the textures.
// The detail layers and the trees are then read as their renderers and a change of heights read
// them.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Fuzz/Support/ReadIntoEachClass.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <vector>

namespace
{
bool StartObjectSystem()
{
    // The alphamaps are real textures, as in the player.
    StartFuzzObjectSystem([] {
        RegisterTerrainClasses();
        Texture2D::EnrolClass();
    });
    return true;
}

const int kClassIDs[] = {TerrainData::kClassID};
const uint32_t kFlags[] = {kNoTransferFlags, kReadWriteFromSerializedFile};

void UseHeightmap(Heightmap& map)
{
    for (int level = 0; level <= map.GetLevels(); ++level)
    {
        const int patches = 1 << (map.GetLevels() - level);
        for (int py = 0; py < patches; ++py)
            for (int px = 0; px < patches; ++px)
                (void)map.GetPatchBounds(px, py, level);
    }
    for (float u : {0.0F, 0.37F, 1.0F})
        for (float v : {0.0F, 0.61F, 1.0F})
        {
            (void)map.GetInterpolatedHeight(u, v);
            (void)map.GetInterpolatedNormal(u, v);
        }
    // The whole map's tables, as a height change recomputes them; large maps only in part.
    map.UpdatePatches(0, 0, 40, 40, 0);
    TerrainPatchRenderer renderer(map, Vector3f(0, 0, 0), -1);
    TerrainLODView view;
    view.pixelHeight = 600;
    renderer.UpdateLOD(view, 0, 5, 1000);
    renderer.EnforceNeighborLimit();
}
// The far corner of the alphamap, where a stored texture smaller than the resolution ends first.
void UseAlphamaps(SplatDatabase& splats)
{
    const int side = splats.GetAlphamapResolution();
    std::vector<float> weights(4 * 4 * splats.GetSplatPrototypes().size());
    if (splats.GetAlphamaps(side - 4, side - 4, 4, 4, weights.data()))
        splats.SetAlphamaps(side - 4, side - 4, 4, 4, weights.data());
}
// The detail layers as the detail renderer and scripts read them: the layers in use over the
// grid, each one's counts over a corner of it, and every patch's mesh sizes per render mode.
void UseDetails(DetailDatabase& details)
{
    const int side = details.GetWidth();
    std::vector<int> layers(details.GetDetailPrototypes().size());
    const int used = details.GetSupportedLayers(0, 0, side, side, layers.data());
    const int corner = std::min(side, 32);
    std::vector<int> counts(static_cast<size_t>(corner) * corner);
    for (int i = 0; i < used; ++i)
        details.GetLayer(0, 0, corner, corner, layers[static_cast<size_t>(i)], counts.data());
    int vertices = 0;
    int indices = 0;
    for (const DetailPatch& patch : details.GetPatches())
        for (int mode : {kBillboardGrass, kVertexLitMesh, kWavingGrassMesh})
            details.ComputeVertexAndTriangleCount(patch, mode, 1.0F, vertices, indices);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;
    ReadIntoEachClass(data, size, kClassIDs, kFlags, [](Object& object, bool) {
        auto& terrain = static_cast<TerrainData&>(object);
        terrain.AwakeAfterLoad(kAwakeReadFromFile);
        UseHeightmap(terrain.GetHeightmap());
        UseAlphamaps(terrain.GetSplatDatabase());
        UseDetails(terrain.GetDetailDatabase());
        // Stands every stored tree on the map, as a change of heights does.
        terrain.GetTreeDatabase().RecalculateTreePositions();
        // The alphamaps made for layers the input gave no texture are not the data's to destroy:
        // the player's unload of unused assets takes them, this loop does it at once.
        for (const PPtr<Texture2D>& texture : terrain.GetSplatDatabase().GetAlphaTextures())
            DestroyObjectNow(ObjectCast<Texture2D>(Object::FindLoaded(texture.GetInstanceID())));
    });
    return 0;
}
