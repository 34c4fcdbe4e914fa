/*
 * Builds a scene's terrain data objects from their descriptions and the raw files they name.
 * CreateTerrainData takes each description through a fixed order: heights, splat prototypes,
 * alphamaps, trees, the remaining described fields, then a place in the shared file and the
 * preload list. CreateAlphamaps runs in the middle of that, so the alpha textures are placed
 * before the terrain data that uses them. Splat textures and tree prefabs are looked up by name,
 * so they must have been built earlier. The first failure ends the run with false and leaves the
 * objects made so far in place.
 */
#include "Tools/DataBuilder/LevelAssets.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"

#include <cmath>
#include <fstream>
#include <iterator>

// Terrain assets: the engine's own height map takes the heights, so the patch errors and the
// heights' bounds stored with them are the ones the player would compute.

namespace
{
// Reads the file in one go, replacing what the vector held. An empty file counts as a successful
// read, so the callers compare the byte count with what they need.
bool ReadContentFile(const std::string& folder, const std::string& path, const std::string& where,
                     std::vector<uint8_t>& out)
{
    std::ifstream file(folder + "/" + path, std::ios::binary);
    if (!file)
    {
        VORTA_ERROR("%s: cannot read the file \"%s\"", where.c_str(), path.c_str());
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// Side x side 16-bit little-endian samples, x the slow index, into the height map's rows.
bool SetHeightsFromFile(Heightmap& map, const std::vector<uint8_t>& bytes, const std::string& where)
{
    // The map's resolution must be set before the call, because its width decides how large the
    // file has to be. A side of 33 needs 33 x 33 = 1089 samples, or 2178 bytes.
    const int side = map.GetWidth();
    const size_t samples = static_cast<size_t>(side) * side;
    if (bytes.size() != samples * 2)
    {
        VORTA_ERROR("%s: the file holds %zu bytes; %d x %d samples take %zu", where.c_str(), bytes.size(), side, side,
                    samples * 2);
        return false;
    }
    std::vector<float> values(samples);
    for (int x = 0; x < side; ++x)
    {
        for (int y = 0; y < side; ++y)
        {
            // The file runs through y first while the height map's rows run through x, so the
            // samples are transposed. With a side of 33, sample (2, 5) is read at byte 2 * (2 * 33
            // + 5) = 142 and stored at index 5 * 33 + 2 = 167.
            const size_t at = 2 * (static_cast<size_t>(x) * side + y);
            const int raw = bytes[at] | (bytes[at + 1] << 8);
            // The limit is also the divisor below, so an accepted sample ends up between 0 and 1.
            // One sample above it rejects the whole file before the map is touched.
            if (raw > static_cast<int>(Heightmap::kMaxRawHeight))
            {
                VORTA_ERROR("%s: sample (%d, %d) is %d; samples run from 0 to 32766", where.c_str(), x, y, raw);
                return false;
            }
            values[static_cast<size_t>(y) * side + x] = static_cast<float>(raw) / Heightmap::kMaxRawHeight;
        }
    }
    return map.SetHeights(0, 0, side, side, values.data(), 0);
}
} // namespace

// Splits one file of interleaved layer weights into alpha textures of four layers each. The file
// has no header: the side length comes from its size and the number of described splats.
bool DataBuilder::CreateAlphamaps(LevelAssets& assets, const TerrainDataDescription& description,
                                  const std::string& where, TerrainData& data)
{
    const size_t layers = description.splats.size();
    std::vector<uint8_t> weights;
    if (!ReadContentFile(m_ContentFolder, description.alphamaps, where, weights))
        return false;
    // Without layers the division is skipped, and the check below reports the case.
    const size_t texels = layers != 0 ? weights.size() / layers : 0;
    // Rounding the root and then comparing side * side with the texel count rejects sizes that are
    // not square. Three layers in 786432 bytes give 262144 texels and a side of 512.
    const size_t side = static_cast<size_t>(std::lround(std::sqrt(static_cast<double>(texels))));
    if (layers == 0 || texels * layers != weights.size() || side * side != texels || side < 16 || side > 2048)
    {
        VORTA_ERROR("%s: the file holds %zu bytes; %zu layers need a square of 16 to 2048 texels a side, one byte a "
                    "layer each",
                    where.c_str(), weights.size(), layers);
        return false;
    }
    SplatDatabase& splats = data.GetSplatDatabase();
    splats.SetAlphamapResolutionForBuilding(static_cast<int>(side));
    // One texture is made for each started group of four layers. Six layers give "SplatAlpha 0"
    // with layers 0 to 3 and "SplatAlpha 1" with layers 4 and 5, whose last two channels stay 0.
    for (size_t first = 0; first < layers; first += 4)
    {
        auto* texture = CreateBuiltObject<Texture2D>(kMemTexture, where, "textures");
        if (texture == nullptr)
            return false;
        texture->Reset();
        const std::string name = "SplatAlpha " + std::to_string(first / 4);
        texture->SetName(name.c_str());
        if (!texture->InitTexture(static_cast<int>(side), static_cast<int>(side), kTexFormatARGB32, kTextureInitMipMap))
            return false;
        texture->SetWrapMode(kTexWrapClamp);
        for (size_t y = 0; y < side; ++y)
        {
            for (size_t x = 0; x < side; ++x)
            {
                float channel[4] = {0.0F, 0.0F, 0.0F, 0.0F};
                // The weights of one texel lie side by side in the file. With a side of 16 and six
                // layers, layer 5 of texel (3, 1) is byte (16 + 3) * 6 + 4 + 1 = 119.
                for (size_t j = 0; j < 4 && first + j < layers; ++j)
                    channel[j] = weights[(y * side + x) * layers + first + j] / 255.0F;
                texture->SetPixel(0, static_cast<int>(x), static_cast<int>(y),
                                  ColorRGBAf(channel[0], channel[1], channel[2], channel[3]));
            }
        }
        // The smaller mip levels are computed from the full-size pixels, so this has to wait until
        // the loops have set them.
        texture->RebuildMipMap();
        PlaceNext(assets.sharedFile, *texture);
        assets.preloadAssets.push_back(texture->GetInstanceID());
        // Textures are appended in layer order, which ties a layer to its texture and channel:
        // layer 5 is channel 1 of the second one.
        splats.GetAlphaTextures().emplace_back(texture);
    }
    return true;
}

bool DataBuilder::CreateTerrainData(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const TerrainDataDescription& description : scene.terrainData)
    {
        const std::string where = scene.path + ": " + description.where;
        auto* data = CreateBuiltObject<TerrainData>(kMemTerrain, where, "terrain");
        if (data == nullptr)
            return false;
        data->Reset();
        data->SetName(description.name.c_str());
        Heightmap& map = data->GetHeightmap();
        // The described resolution may be adjusted, and a heights file has to match the adjusted
        // side, not the described one.
        const int side = Heightmap::GetAdjustedSize(static_cast<int>(description.resolution));
        if (!map.SetResolution(side))
            return false;
        map.SetSize(Vector3f(description.size[0], description.size[1], description.size[2]));
        std::vector<uint8_t> heights;
        // A description without a heights file is valid: the map then keeps the heights it has
        // after SetResolution.
        if (!description.heights.empty() &&
            (!ReadContentFile(m_ContentFolder, description.heights, where + ".heights", heights) ||
             !SetHeightsFromFile(map, heights, where + ".heights")))
            return false;

        SplatDatabase& splats = data->GetSplatDatabase();
        // The order of the prototypes is also the order of the layers in the alphamaps file, so
        // reordering the splats without the file would swap their weights.
        for (size_t i = 0; i < description.splats.size(); ++i)
        {
            const TerrainDataDescription::Splat& given = description.splats[i];
            auto texture = assets.texturesByName.find(given.texture);
            if (texture == assets.texturesByName.end())
            {
                VORTA_ERROR("%s.splats[%zu].texture: the scene has no texture named \"%s\"", where.c_str(), i,
                            given.texture.c_str());
                return false;
            }
            SplatPrototype& splat = splats.GetSplatPrototypes().emplace_back();
            splat.texture = PPtr<Texture2D>(texture->second);
            splat.tileSize = Vector2f(given.tileSize[0], given.tileSize[1]);
            splat.tileOffset = Vector2f(given.tileOffset[0], given.tileOffset[1]);
        }
        if (!description.alphamaps.empty() && !CreateAlphamaps(assets, description, where + ".alphamaps", *data))
            return false;

        TreeDatabase& trees = data->GetTreeDatabase();
        for (const std::string& prefab : description.treePrototypes)
        {
            // The prefab must already be in m_PrefabAssets, so prefabs have to be built before
            // terrain data.
            auto found = m_PrefabAssets.find(prefab);
            if (found == m_PrefabAssets.end())
            {
                VORTA_ERROR("%s.treePrototypes: the prefab \"%s\" was not built", where.c_str(), prefab.c_str());
                return false;
            }
            trees.GetTreePrototypes().emplace_back().prefab = PPtr<Vorta::GameObject>(found->second);
        }
        for (const TerrainDataDescription::Tree& given : description.trees)
        {
            TreeInstance& tree = trees.GetInstances().emplace_back();
            tree.position = Vector3f(given.position[0], given.position[1], given.position[2]);
            tree.widthScale = given.widthScale;
            tree.heightScale = given.heightScale;
            tree.color = ColorRGBA32(255, 255, 255, 255);
            tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
            tree.index = static_cast<int>(given.prototype);
        }
        // The generic fields come after the dedicated settings, so a field that names the same
        // value replaces it.
        if (!SetSerializedFields(*data, description.fields, where, ReferencesFrom(data->GetInstanceID(), scene.path)))
            return false;
        PlaceNext(assets.sharedFile, *data);
        assets.preloadAssets.push_back(data->GetInstanceID());
        NoteNamedAsset(scene.path, description.name, *data);
    }
    return true;
}
