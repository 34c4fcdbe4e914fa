/*
 * Keeps a terrain's detail layers as a square grid of patches holding byte counts per prototype,
 * together with the prototypes' geometry and the one atlas their textures share. Reads and writes
 * of a rectangle go through ForEachPatchIn, which cuts it into per-patch ranges that also index
 * the caller's buffer. RefreshPrototypes rebuilds the geometry, packs the textures and then moves
 * the uvs into the atlas, in that order. An atlas packed while loading waits unregistered in
 * m_AtlasTexture until RefreshPrototypes finishes it. In each patch, block k of numberOfObjects
 * belongs to entry k of layerIndices, so both must change together.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/Renderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/TexturePacking.h"

#include <algorithm>
#include <cstring>

namespace
{
// Only SetDetailResolution applies this minimum; ValidateLoadedPatches accepts stored grids down
// to 1 sample per patch.
constexpr int kMinPatchSamples = 8;
// A patch names its prototypes in one byte each.
constexpr int kMaxStoredLayer = 255;
constexpr int kHideAndDontSave = 13;
constexpr int kAtlasMaximumSize = 2048;

// When high is below low, low wins. An empty grid has a last patch of -1 and would so yield patch
// 0, which does not exist; callers of ForEachPatchIn therefore check HasPatches first.
int64_t Clamp64(int64_t value, int64_t low, int64_t high)
{
    return std::max(low, std::min(value, high));
}

// The quad a texture-only prototype is drawn on: its foot on the ground, one unit wide and high.
void MakeBuiltInQuad(DetailPrototype& prototype)
{
    // Corners run bottom left, top left, top right, bottom right; the uvs and colours below follow
    // the same order.
    prototype.vertices = {Vector3f(-0.5F, 0.0F, 0.0F), Vector3f(-0.5F, 1.0F, 0.0F), Vector3f(0.5F, 1.0F, 0.0F),
                          Vector3f(0.5F, 0.0F, 0.0F)};
    prototype.uvs = {Vector2f(0.0F, 0.0F), Vector2f(0.0F, 1.0F), Vector2f(1.0F, 1.0F), Vector2f(1.0F, 0.0F)};
    const ColorRGBA32 bottom(160, 160, 160, 0);
    const ColorRGBA32 top(255, 255, 255, 255);
    prototype.colors = {bottom, top, top, bottom};
    // The quad has no normals, so normals can be shorter than vertices and must not be indexed by
    // vertex without a check.
    prototype.normals.clear();
    prototype.triangles = {0, 1, 2, 2, 3, 0};
}

// Takes the geometry of the prototype's object; false (the prototype left as it was) when the
// object cannot give it.
bool TakeMeshGeometry(DetailPrototype& prototype, Vorta::GameObject& object, Texture2D*& texture)
{
    auto* renderer = static_cast<Renderer*>(object.FindComponentDerived(Renderer::kClassID));
    // Exactly one material is required because a prototype supplies a single texture to the atlas.
    if (renderer == nullptr || renderer->GetMaterialCount() != 1)
        return false;
    Material* material = renderer->GetMaterials()[0].Deref();
    auto* filter = static_cast<MeshFilter*>(object.FindComponentDerived(MeshFilter::kClassID));
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
    if (material == nullptr || mesh == nullptr)
        return false;
    const VertexData& data = mesh->GetVertexData();
    const size_t count = mesh->GetVertexCount();
    if (count == 0 || !data.HasChannel(kVertexChannelUV0))
        return false;
    std::vector<uint32_t> indices;
    mesh->GetTriangles(indices);
    if (indices.empty())
        return false;

    // Every check that can fail lies above this point, which is what leaves the prototype
    // untouched when false is returned.
    prototype.vertices.resize(count);
    mesh->GetVertices(prototype.vertices.data());
    // White is the fallback for a mesh without colours; the channel, when present, overwrites it.
    // The normals below work the same way, with straight up as the fallback.
    prototype.colors.assign(count, ColorRGBA32(255, 255, 255, 255));
    if (data.HasChannel(kVertexChannelColor))
        mesh->GetColors32(prototype.colors.data());
    prototype.normals.assign(count, Vector3f(0.0F, 1.0F, 0.0F));
    if (data.HasChannel(kVertexChannelNormal))
        mesh->GetNormals(prototype.normals.data());
    prototype.uvs.resize(count);
    mesh->GetUV(0, prototype.uvs.data());
    prototype.triangles.assign(indices.begin(), indices.end());
    static const FastPropertyName s_MainTex("_MainTex");
    // The texture may end up null and the geometry is still taken; the prototype then has an empty
    // slot in the packing list.
    texture = ObjectCast<Texture2D>(material->GetTexture(s_MainTex));
    return true;
}
} // namespace

DetailDatabase::~DetailDatabase()
{
    m_AtlasTexture.Destroy();
}

int DetailDatabase::OwnerInstanceID() const
{
    return m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0;
}

void DetailDatabase::ValidateLoadedPatches()
{
    const char* name = m_TerrainData != nullptr ? m_TerrainData->GetName() : "";
    const int ownerID = m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0;
    const bool sizesValid = m_PatchCount >= 0 && m_PatchCount <= kMaximumPatchCount && m_PatchSamples >= 1 &&
                            m_PatchSamples <= kMaximumPatchSamples;
    // The sizes are judged first, so a negative count never reaches the unsigned product. A count
    // of 4 needs exactly 16 patches.
    if (!sizesValid || m_Patches.size() != static_cast<size_t>(m_PatchCount) * static_cast<size_t>(m_PatchCount))
    {
        VORTA_ERROR_OBJECT(ownerID,
                           "Terrain data \"%s\": the stored detail grid of %d x %d patches of %d samples holds %zu "
                           "patches; the detail layers are emptied.",
                           name, m_PatchCount, m_PatchCount, m_PatchSamples, m_Patches.size());
        m_Patches.clear();
        m_PatchCount = 0;
        // Also reached when only the patch count was out of range. The value must not stay 0,
        // since ForEachPatchIn divides by it.
        if (!sizesValid)
            m_PatchSamples = 8;
        return;
    }
    // With 16 samples a side a block is 256 counts, so a patch with two layers must hold 512.
    const size_t block = static_cast<size_t>(m_PatchSamples) * static_cast<size_t>(m_PatchSamples);
    int emptied = 0;
    for (DetailPatch& patch : m_Patches)
    {
        if (patch.numberOfObjects.size() == patch.layerIndices.size() * block)
            continue;
        // Clearing both lists keeps them matched: no layers, no counts. The other patches keep
        // their data.
        patch.layerIndices.clear();
        patch.numberOfObjects.clear();
        ++emptied;
    }
    if (emptied != 0)
        VORTA_ERROR_OBJECT(ownerID,
                           "Terrain data \"%s\": the stored detail counts of %d patches are not %zu per layer; those "
                           "patches are emptied.",
                           name, emptied, block);
}

bool DetailDatabase::SetDetailResolution(int resolution, int perPatch)
{
    if (perPatch <= 0)
    {
        VORTA_ERROR_OBJECT(OwnerInstanceID(), "SetDetailResolution: the resolution per patch must be positive (got %d).",
                           perPatch);
        return false;
    }
    // The division drops the remainder and uses perPatch before its clamp: 1000 / 16 gives 62
    // patches, while 64 / 4 gives 16 patches that then get 8 samples each, 128 a side. A negative
    // resolution ends as 0 patches.
    m_PatchCount = std::clamp(resolution / perPatch, 0, kMaximumPatchCount);
    m_PatchSamples = std::clamp(perPatch, kMinPatchSamples, kMaximumPatchSamples);
    // Replaces every patch, so all painted counts are lost even when the sizes come out the same.
    m_Patches.assign(static_cast<size_t>(m_PatchCount) * static_cast<size_t>(m_PatchCount), DetailPatch());
    return true;
}

bool DetailDatabase::HasPatches() const
{
    if (m_PatchCount >= 1)
        return true;
    VORTA_ERROR_OBJECT(OwnerInstanceID(), "Terrain has zero detail resolution");
    return false;
}

// Patches is deduced as const or not, which lets the const readers and SetLayers share one
// traversal.
template <class Patches, class Visit>
void DetailDatabase::ForEachPatchIn(Patches& patches, int xBase, int yBase, int width, int height,
                                    Visit visit) const
{
    // In 64 bits: a base near the end of the int range plus its size must not wrap.
    const int64_t samples = m_PatchSamples;
    const int64_t last = m_PatchCount - 1;
    const int64_t right = int64_t(xBase) + width;
    const int64_t top = int64_t(yBase) + height;
    const int64_t firstColumn = Clamp64(xBase / samples, 0, last);
    // The right edge is exclusive, so an edge on a patch border names one patch too many: with 16
    // samples, right = 32 gives column 2, whose range is empty and is skipped below.
    const int64_t lastColumn = Clamp64(right / samples, 0, last);
    const int64_t firstRow = Clamp64(yBase / samples, 0, last);
    const int64_t lastRow = Clamp64(top / samples, 0, last);
    for (int64_t pz = firstRow; pz <= lastRow; ++pz)
        for (int64_t px = firstColumn; px <= lastColumn; ++px)
        {
            const int64_t left = px * samples;
            const int64_t bottom = pz * samples;
            // The start clamps to the patch's far side, not to its last sample: a rectangle that
            // begins past the grid then covers nothing, instead of the last sample outside it.
            LocalRange local;
            local.x0 = static_cast<int>(Clamp64(xBase - left, 0, samples));
            // Raising the end to at least the start turns a negative width into an empty range.
            // With 16 samples, xBase 10 and width 30, patch 0 gets 10 to 16, patch 1 gets 0 to 16
            // and patch 2 gets 0 to 8.
            local.x1 = static_cast<int>(std::max(Clamp64(right - left, 0, samples), int64_t(local.x0)));
            local.z0 = static_cast<int>(Clamp64(yBase - bottom, 0, samples));
            local.z1 = static_cast<int>(std::max(Clamp64(top - bottom, 0, samples), int64_t(local.z0)));
            if (local.x0 == local.x1 || local.z0 == local.z1)
                continue;
            // Buffer index of the patch's sample (0, 0). It may be negative: with xBase 10, patch
            // 0 in the first row has origin -10, and its first covered sample, x = 10, lands on
            // index 0. IndexOf is therefore valid only inside the local range.
            local.origin = (bottom - yBase) * width + (left - xBase);
            local.stride = width;
            visit(patches[static_cast<size_t>(pz * m_PatchCount + px)], local);
        }
}

int DetailDatabase::GetSupportedLayers(int xBase, int yBase, int totalWidth, int totalHeight, int* out) const
{
    if (!HasPatches())
        return 0;
    // Only prototypes a patch can name (0 ... 255) can have a layer.
    bool present[kMaxStoredLayer + 1] = {};
    // A prototype counts as soon as an overlapped patch has its layer, even if its counts inside
    // the rectangle are all zero. The flags remove duplicates across patches and give the
    // ascending order.
    ForEachPatchIn(m_Patches, xBase, yBase, totalWidth, totalHeight, [&](const DetailPatch& patch, const LocalRange&) {
        for (uint8_t index : patch.layerIndices)
            if (IsLayerUsable(index))
                present[index] = true;
    });
    int count = 0;
    for (int index = 0; index <= kMaxStoredLayer; ++index)
        if (present[index])
        {
            // Up to 256 indices can be written; a call with a null out returns the number needed.
            if (out != nullptr)
                out[count] = index;
            ++count;
        }
    return count;
}

void DetailDatabase::GetLayer(int xBase, int yBase, int width, int height, int layer, int* out) const
{
    // A missing grid logs an error, while an unusable layer returns silently; out is unwritten in
    // both cases.
    if (!HasPatches() || !IsLayerUsable(layer))
        return;
    const size_t samples = static_cast<size_t>(m_PatchSamples);
    ForEachPatchIn(m_Patches, xBase, yBase, width, height, [&](const DetailPatch& patch, const LocalRange& local) {
        for (size_t k = 0; k < patch.layerIndices.size(); ++k)
        {
            if (patch.layerIndices[k] != layer)
                continue;
            // Block k starts after k whole blocks: with 16 samples, k = 2 starts at 512, and
            // sample (3, 2) lies 35 further on.
            const uint8_t* counts = patch.numberOfObjects.data() + k * samples * samples;
            for (int z = local.z0; z < local.z1; ++z)
                for (int x = local.x0; x < local.x1; ++x)
                    out[local.IndexOf(x, z)] = counts[z * samples + x];
        }
    });
}

void DetailDatabase::SetLayers(int xBase, int yBase, int width, int height, int layer, const int* values)
{
    // Compared as unsigned, so a negative layer is refused as well.
    if (static_cast<unsigned>(layer) >= m_DetailPrototypes.size() || layer > kMaxStoredLayer)
    {
        VORTA_ERROR_OBJECT(OwnerInstanceID(), "Detail index out of bounds in DetailDatabase.SetLayers");
        return;
    }
    if (!HasPatches())
        return;
    const size_t samples = static_cast<size_t>(m_PatchSamples);
    const size_t block = samples * samples;
    ForEachPatchIn(m_Patches, xBase, yBase, width, height, [&](DetailPatch& patch, const LocalRange& local) {
        auto found = std::find(patch.layerIndices.begin(), patch.layerIndices.end(), static_cast<uint8_t>(layer));
        // Taken before push_back, which invalidates the iterator. For a layer not found, k is the
        // old list length, which is the index of the block about to be appended.
        const size_t k = static_cast<size_t>(found - patch.layerIndices.begin());
        if (found == patch.layerIndices.end())
        {
            patch.layerIndices.push_back(static_cast<uint8_t>(layer));
            patch.numberOfObjects.resize(patch.numberOfObjects.size() + block, 0);
        }
        // Fetched only after the resize, which may move the storage.
        uint8_t* counts = patch.numberOfObjects.data() + k * block;
        for (int z = local.z0; z < local.z1; ++z)
            for (int x = local.x0; x < local.x1; ++x)
            {
                // Clamped before narrowing, so 300 is stored as 255 instead of wrapping to 44, and
                // -4 becomes 0.
                const auto value = static_cast<uint8_t>(std::clamp(values[local.IndexOf(x, z)], 0, 255));
                uint8_t& stored = counts[z * samples + x];
                if (stored != value)
                {
                    stored = value;
                    // Set only on a real change; writing the same counts again leaves the patch
                    // clean.
                    patch.dirty = true;
                }
            }
        // The whole block is tested, not just the rectangle, because samples outside it may still
        // hold counts. A layer just added for nothing but zeros is dropped here too.
        if (std::all_of(counts, counts + block, [](uint8_t count) { return count == 0; }))
        {
            // Later blocks and later layer entries both move down by one, so the pairing holds:
            // removing k = 1 from layers 4, 7, 9 leaves 9 with block 1.
            patch.numberOfObjects.erase(patch.numberOfObjects.begin() + static_cast<ptrdiff_t>(k * block),
                                        patch.numberOfObjects.begin() + static_cast<ptrdiff_t>((k + 1) * block));
            patch.layerIndices.erase(patch.layerIndices.begin() + static_cast<ptrdiff_t>(k));
        }
    });
    // The users are told while the dirty flags are still set; resetting first would make
    // IsPatchDirty false for every patch they ask about.
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainDropDirtyDetails);
    ResetDirtyDetails();
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

bool DetailDatabase::IsPatchEmpty(int x, int z) const
{
    // Patches are stored row by row: in a grid 4 wide, (1, 2) is patch 9. Neither coordinate is
    // checked, so both must lie within the grid. A patch whose layers are all unusable still
    // counts as not empty.
    return m_Patches[static_cast<size_t>(z) * m_PatchCount + x].numberOfObjects.empty();
}

bool DetailDatabase::IsPatchDirty(int x, int z) const
{
    return m_Patches[static_cast<size_t>(z) * m_PatchCount + x].dirty;
}

void DetailDatabase::SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    m_DetailPrototypes = prototypes;
    // Runs before the notification so that users who rebuild at once find the new geometry and
    // uvs. Existing patch layers are not touched and now refer to the new list by index.
    RefreshPrototypes();
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kTerrainRebuildAllRenderers);
}

void DetailDatabase::RemoveDetailPrototype(int)
{
    VORTA_ERROR_OBJECT(OwnerInstanceID(), "only implemented in editor");
}

void DetailDatabase::UpdateDetailPrototypesIfDirty()
{
    // The flag starts out true, so the first call prepares the prototypes even if nobody marked
    // them dirty.
    if (m_PrototypesDirty)
        RefreshPrototypes();
}

void DetailDatabase::PreparePrototype(DetailPrototype& prototype, Texture2D*& texture) const
{
    texture = nullptr;
    if (prototype.usePrototypeMesh != 0)
    {
        // A mesh prototype whose object is missing or unsuitable falls through to the clearing
        // below; its prototypeTexture is not tried instead.
        if (Vorta::GameObject* object = prototype.prototype.Deref())
            if (TakeMeshGeometry(prototype, *object, texture))
                return;
    }
    else if (Texture2D* own = prototype.prototypeTexture.Deref())
    {
        MakeBuiltInQuad(prototype);
        texture = own;
        return;
    }
    // Places nothing; the normals are left as they were.
    texture = nullptr;
    prototype.vertices.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

void DetailDatabase::CreateAtlas()
{
    Texture2D* atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
    m_AtlasTexture.Reset(atlas);
    if (atlas == nullptr)
        return;
    atlas->Reset();
    atlas->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    atlas->SetHideFlags(kHideAndDontSave);
    atlas->InitTexture(2, 2, kTexFormatARGB32, kTextureInitMipMap, 1);
    atlas->SetWrapMode(kTexWrapClamp);
}

void DetailDatabase::MapUVsIntoAtlas(const std::vector<Rectf>& rects)
{
    // A prototype without a rectangle (a short load-time layout) keeps its uvs as they are.
    const size_t count = std::min(rects.size(), m_DetailPrototypes.size());
    for (size_t i = 0; i < count; ++i)
    {
        const Rectf& rect = rects[i];
        // For a rectangle at (0.5, 0) of size 0.25 x 0.5, uv (1, 1) becomes (0.75, 0.5). A uv
        // outside 0 to 1 lands outside the rectangle. The mapping overwrites its input, so it may
        // run only once per prepared geometry.
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rect.x + uv.x * rect.width, rect.y + uv.y * rect.height);
    }
}

namespace
{
// One texture with a nonzero stored colour space decides for the whole atlas; null entries are
// skipped, and a list without textures gives 0.
int AtlasColorSpace(const std::vector<Texture2D*>& textures)
{
    for (Texture2D* texture : textures)
        if (texture != nullptr && texture->GetStoredColorSpace() != 0)
            return 1;
    return 0;
}
} // namespace

void DetailDatabase::RefreshPrototypes()
{
    // One slot per prototype, null where there is no texture, so that rectangle i always belongs
    // to prototype i.
    std::vector<Texture2D*> textures(m_DetailPrototypes.size(), nullptr);
    // Rebuilding the geometry also restores unmapped uvs; without it a second refresh would map
    // uvs that are already in the atlas.
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
        PreparePrototype(m_DetailPrototypes[i], textures[i]);

    Texture2D* atlas = m_AtlasTexture.Get();
    if (atlas != nullptr && !m_AtlasTexture.HasInstanceID())
    {
        // Packed on the loading thread: registered and finished here with the stored layout.
        m_AtlasTexture.Register();
        atlas->SetHideFlags(kHideAndDontSave);
        atlas->SetWrapMode(kTexWrapClamp);
        // The textures gathered above are not packed on this path. The stored layout is matched to
        // the prototypes by position, and an empty one leaves all uvs as they are.
        MapUVsIntoAtlas(m_PreloadTextureAtlasUVLayout);
        atlas->AwakeAfterLoad(kAwakeDefault);
        m_PrototypesDirty = false;
        return;
    }
    // An atlas that already exists is packed again in place, so the pointer GetAtlasTexture
    // returns stays the same.
    if (atlas == nullptr)
    {
        CreateAtlas();
        atlas = m_AtlasTexture.Get();
    }
    if (atlas != nullptr)
    {
        atlas->SetStoredColorSpaceNoApply(AtlasColorSpace(textures));
        std::vector<Rectf> rects;
        // A failed packing leaves the uvs in the prototypes' own space.
        if (PackTexturesIntoAtlas(*atlas, kAtlasMaximumSize, textures, rects, 0, true, false))
            MapUVsIntoAtlas(rects);
    }
    // Cleared even when no atlas could be made or the packing failed, so
    // UpdateDetailPrototypesIfDirty does not try again until the prototypes are marked dirty.
    m_PrototypesDirty = false;
}

void DetailDatabase::SetupPreloadTextureAtlas()
{
    if (m_PreloadTextureAtlasData.empty())
        return;
    std::vector<Texture2D*> textures;
    textures.reserve(m_PreloadTextureAtlasData.size());
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        auto* texture = ObjectCast<Texture2D>(Object::FindOrLoadThreadSafe(reference.GetInstanceID()));
        // One missing texture abandons the load-time atlas, since leaving it out would shift every
        // later rectangle to the wrong prototype. m_AtlasTexture is not set here, which leaves the
        // packing to RefreshPrototypes.
        if (texture == nullptr)
            return;
        textures.push_back(texture);
    }
    auto* atlas = NewObject<Texture2D>(kMemTexture, kCreateObjectFromLoadingThread);
    if (atlas == nullptr)
        return;
    atlas->Reset();
    atlas->AwakeAfterLoadThreaded();
    m_PreloadTextureAtlasUVLayout.assign(textures.size(), Rectf());
    atlas->SetStoredColorSpaceNoApply(AtlasColorSpace(textures));
    // On failure the zero-sized rectangles must go, or MapUVsIntoAtlas would collapse every uv to
    // a single point.
    if (!PackTexturesIntoAtlas(*atlas, kAtlasMaximumSize, textures, m_PreloadTextureAtlasUVLayout, 0, false, false))
        m_PreloadTextureAtlasUVLayout.clear();
    // Handed over last, when the packing is done, and even if it failed; RefreshPrototypes then
    // still takes its path for an unregistered atlas.
    m_AtlasTexture.Reset(atlas);
}
