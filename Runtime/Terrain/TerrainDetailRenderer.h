#pragma once

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Scene/BaseRenderer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <new>

class Camera;
class Material;
class Mesh;
class TerrainData;

// Map nodes come from one process-wide pool ("mempoolalloc") of one node per block: patches
// enter and leave the window every frame. A request for several nodes goes to the heap.
template <class T>
class DetailNodeAllocator
{
public:
    using value_type = T;
    DetailNodeAllocator() = default;
    template <class U>
    DetailNodeAllocator(const DetailNodeAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t count)
    {
        if (count == 1)
            if (void* block = Pool().Allocate())
                return static_cast<T*>(block);
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* pointer, size_t count) noexcept
    {
        if (count == 1)
            Pool().Deallocate(pointer);
        else
            ::operator delete(pointer);
    }
    template <class U>
    bool operator==(const DetailNodeAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    // Made once, under the one-time guard of a function-local static, and kept for the process.
    static FixedBlockPool& Pool()
    {
        static FixedBlockPool* pool = new FixedBlockPool(sizeof(T), 32768, kMemTerrain, "mempoolalloc");
        return *pool;
    }
};

// One patch's mesh for one render mode, kept while the patch stays in the camera's window.
struct DetailPatchRender
{
    // Owned: destroyed at once when the entry is erased.
    Mesh* mesh = nullptr;
    bool isVisible = false;
    bool isEmpty = false;
    bool isInitialized = false;
    int32_t lastUsedFrame = 0;
    int32_t x = 0;
    int32_t z = 0;
};

// Draws a terrain's detail objects (grass and small meshes) for one camera: the patches around
// it, one cached mesh per patch and render mode, culled by distance and frustum and queued as
// per-frame meshes with the waving-grass properties.
class TerrainDetailRenderer
{
public:
    static constexpr int kRenderModeCount = 3;
    using PatchMap = std::map<int, DetailPatchRender, std::less<int>,
                              DetailNodeAllocator<std::pair<const int, DetailPatchRender>>>;

    TerrainDetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    // Destroys every cached mesh and the three materials.
    ~TerrainDetailRenderer();
    TerrainDetailRenderer(const TerrainDetailRenderer&) = delete;
    TerrainDetailRenderer& operator=(const TerrainDetailRenderer&) = delete;

    void Render(Camera& camera, float viewDistance, int layer, float density);
    void ReloadAllDetails();
    void ReloadDirtyDetails();
    void SetLightmapIndex(int lightmapIndex) { m_LightmapIndex = static_cast<uint8_t>(lightmapIndex); }
    DetailPatchRender& GetOrCreatePatch(int x, int z, int renderMode, float density);

    const PatchMap& GetPatchMeshes(int renderMode) const { return m_PatchMeshes[renderMode]; }
    Material* GetMaterial(int renderMode) const { return m_Materials[renderMode]; }
    // The per-mode properties of the last Render (what every queued mesh of the mode got).
    const MaterialPropertyBlockData& GetPropertyBlock(int renderMode) const { return m_PropertyBlocks[renderMode]; }

private:
    void Erase(PatchMap& map, PatchMap::iterator it);

    Material* m_Materials[kRenderModeCount] = {};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize = Vector3f(0.0F, 0.0F, 0.0F);
    uint8_t m_LightmapIndex = 0;
    PatchMap m_PatchMeshes[kRenderModeCount];
    Vector3f m_Position;
    int32_t m_RenderCount = 0;
    float m_WaveTime = 0.0F;
    MaterialPropertyBlockData m_PropertyBlocks[kRenderModeCount];
};
