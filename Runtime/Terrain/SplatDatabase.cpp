/*
 * Stores terrain layer weights in the channels of alphamap textures and bakes all layers into one
 * base-map texture on the CPU. Loading and the layer setters first bring the alphamap list into
 * step with the layer count; weights are then read and written by texel rectangle. The bake runs
 * PrepareBasemap, BlendBasemap, the mip rebuild and, if asked, the upload, in that order. Inside
 * BlendBasemap, GetSplatWeights flattens the alphamaps into bytes, each layer gets a
 * BasemapSampler, and BlendRow sums the layers row by row. A dirty flag links edits to the next
 * bake.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/GraphicsDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Layer 0 is the red channel of the first alphamap, so this value shows layer 0 alone. Later
// alphamaps start from kNoWeights; otherwise layers 4, 8 and so on would add to it at full weight.
const ColorRGBAf kFirstLayerWeights(1.0F, 0.0F, 0.0F, 0.0F);
const ColorRGBAf kNoWeights(0.0F, 0.0F, 0.0F, 0.0F);
} // namespace

SplatDatabase::~SplatDatabase()
{
    m_Basemap.Destroy();
}

// Gives log messages their context object; 0 stands for a database without an owner.
int SplatDatabase::OwnerInstanceID() const
{
    return m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0;
}

// Remakes the texture at resolution x resolution and writes the same weights to each texel of
// level 0. UpdateImageData follows the loops so that it sees the finished texels. When InitTexture
// fails, the texture is left unfilled.
void SplatDatabase::FillAlphamap(Texture2D& texture, int resolution, const ColorRGBAf& weights)
{
    if (!texture.InitTexture(resolution, resolution, kTexFormatARGB32, kTextureInitMipMap))
        return;
    texture.SetWrapMode(kTexWrapClamp);
    for (int y = 0; y < resolution; ++y)
        for (int x = 0; x < resolution; ++x)
            texture.SetPixel(0, x, y, weights);
    texture.UpdateImageData();
}

Texture2D* SplatDatabase::AllocateAlphamap(const ColorRGBAf& weights) const
{
    auto* texture = ObjectCast<Texture2D>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    FillAlphamap(*texture, m_AlphamapResolution, weights);
    // The number is the length of the list before the new entry joins it, so a texture appended to
    // a list of two is named "SplatAlpha 2", matching its index.
    const std::string name = "SplatAlpha " + std::to_string(m_AlphaTextures.size());
    texture->SetName(name.c_str());
    return texture;
}

// Works in two passes: entries that do not resolve are replaced in place, then missing ones are
// appended. Existing textures keep their weights, and entries beyond the needed count are left
// alone.
void SplatDatabase::AwakeFromLoad(int awakeMode)
{
    // Creating and registering textures is left to a later call without this flag. The dirty flag
    // is not touched here either.
    if ((awakeMode & kAwakeReadThreaded) != 0)
        return;
    // Rounds up to whole textures: 4 layers need 1, 5 layers need 2, no layers need 0.
    const size_t needed = static_cast<size_t>(AlphamapCountForLayers());
    for (size_t k = 0; k < needed && k < m_AlphaTextures.size(); ++k)
    {
        if (m_AlphaTextures[k].Deref() != nullptr)
            continue;
        if (Texture2D* texture = AllocateAlphamap(k == 0 ? kFirstLayerWeights : kNoWeights))
            m_AlphaTextures[k] = PPtr<Texture2D>(texture);
    }
    // A stored list shorter than its layers need is lengthened, so that every layer has a texture
    // whatever the file held.
    while (m_AlphaTextures.size() < needed)
    {
        Texture2D* texture = AllocateAlphamap(m_AlphaTextures.empty() ? kFirstLayerWeights : kNoWeights);
        // Without this exit a failed allocation would repeat forever, because the list would never
        // grow.
        if (texture == nullptr)
            break;
        m_AlphaTextures.emplace_back(texture);
    }
    m_BasemapDirty = true;
}

Texture2D* SplatDatabase::GetAlphamapTexture(int index) const
{
    // The sign is tested before the cast, since a negative index turned into size_t would become a
    // huge number. An entry whose reference does not resolve also gives null.
    return index >= 0 && static_cast<size_t>(index) < m_AlphaTextures.size() ? m_AlphaTextures[index].Deref() : nullptr;
}

// Called from Transfer while reading. Values in range return silently; a stored pair of 4096 and 8
// becomes 2048 and 16 with one error.
void SplatDatabase::ClampLoadedResolutions()
{
    const int alphamap = ClampResolution(m_AlphamapResolution);
    const int basemap = ClampResolution(m_BaseMapResolution);
    if (alphamap == m_AlphamapResolution && basemap == m_BaseMapResolution)
        return;
    // Logged before the members are overwritten, because the message quotes the stored values next
    // to the ones used.
    VORTA_ERROR_OBJECT(OwnerInstanceID(),
                       "Terrain data \"%s\": the stored alphamap resolution %d and base-map resolution %d must lie "
                       "within 16 ... 2048; %d and %d are used.",
                       m_TerrainData != nullptr ? m_TerrainData->GetName() : "", m_AlphamapResolution,
                       m_BaseMapResolution, alphamap, basemap);
    m_AlphamapResolution = alphamap;
    m_BaseMapResolution = basemap;
}

// The shared gate of GetAlphamaps and SetAlphamaps. It checks every held texture before either of
// them touches a texel, so a refused rectangle never leaves a partial write. Empty rectangles
// pass, and textures that do not resolve are skipped because both callers handle null themselves.
bool SplatDatabase::IsRectangleInside(int x, int y, int width, int height, const char* operation) const
{
    // The sums are 64-bit because x + width can exceed an int: x = 2147483647 with width 1 would
    // overflow and could slip past the range test.
    const int64_t right = int64_t(x) + width, top = int64_t(y) + height;
    if (x < 0 || y < 0 || width < 0 || height < 0 || right > m_AlphamapResolution || top > m_AlphamapResolution)
    {
        VORTA_ERROR_OBJECT(OwnerInstanceID(),
                           "%s: the rectangle at (%d, %d) of %d x %d texels lies outside the %d x %d alphamap.",
                           operation, x, y, width, height, m_AlphamapResolution, m_AlphamapResolution);
        return false;
    }
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        const Texture2D* texture = m_AlphaTextures[k].Deref();
        if (texture == nullptr || (right <= texture->GetDataWidth() && top <= texture->GetDataHeight()))
            continue;
        VORTA_ERROR_OBJECT(OwnerInstanceID(),
                           "%s: the rectangle at (%d, %d) of %d x %d texels lies outside alphamap texture %d, which "
                           "is %d x %d; nothing is read or written.",
                           operation, x, y, width, height, static_cast<int>(k), texture->GetDataWidth(),
                           texture->GetDataHeight());
        return false;
    }
    return true;
}

// Walks texture by texture and scatters up to four channels into the interleaved output, so `out`
// needs room for width * height * layers floats. A texture that does not resolve is logged once
// and its layers read as zero.
bool SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* out) const
{
    if (!IsRectangleInside(x, y, width, height, "GetAlphamaps"))
        return false;
    const size_t layers = m_Splats.size();
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        Texture2D* texture = m_AlphaTextures[k].Deref();
        if (texture == nullptr)
            VORTA_ERROR_OBJECT(OwnerInstanceID(), "splatdatabase alphamap %d is null", static_cast<int>(k));
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                const ColorRGBAf texel = texture != nullptr ? texture->GetPixel(0, x + column, y + row) : kNoWeights;
                const float channels[4] = {texel.r, texel.g, texel.b, texel.a};
                // The second condition drops the unused channels of the last texture. With 5
                // layers and width 2, row 1, column 0, texture 1, channel 0 goes to (1 * 2 + 0) *
                // 5 + 4 + 0 = 14.
                for (size_t j = 0; j < 4 && 4 * k + j < layers; ++j)
                    out[(static_cast<size_t>(row) * width + column) * layers + 4 * k + j] = channels[j];
            }
    }
    return true;
}

// The mirror of GetAlphamaps, with the same index layout. Weights are stored as given, without
// normalising them, so the caller decides what each texel adds up to. Weights for a texture that
// does not resolve are dropped, while the other textures are still written.
bool SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* weights)
{
    if (!IsRectangleInside(x, y, width, height, "SetAlphamaps"))
        return false;
    const size_t layers = m_Splats.size();
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        Texture2D* texture = m_AlphaTextures[k].Deref();
        if (texture == nullptr)
        {
            VORTA_ERROR_OBJECT(OwnerInstanceID(), "splatdatabase alphamap %d is null", static_cast<int>(k));
            continue;
        }
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                // Channels without a layer are written as zero. With 5 layers the second texture
                // keeps only red, and its green, blue and alpha are cleared inside the rectangle.
                float channels[4] = {0.0F, 0.0F, 0.0F, 0.0F};
                for (size_t j = 0; j < 4 && 4 * k + j < layers; ++j)
                    channels[j] = weights[(static_cast<size_t>(row) * width + column) * layers + 4 * k + j];
                texture->SetPixel(0, x + column, y + row, ColorRGBAf(channels[0], channels[1], channels[2], channels[3]));
            }
        // Once per texture, after its whole rectangle is set, rather than once per texel.
        texture->UpdateImageData();
    }
    // Only marks the base map stale. A series of small edits therefore costs one bake, at the next
    // RecalculateBasemapIfDirty.
    m_BasemapDirty = true;
    return true;
}

// Existing weights are not resampled: each texture that resolves is refilled with its starting
// weights. The base map is baked at once, because the old one shows weights that are gone.
void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = ClampResolution(resolution);
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
        if (Texture2D* texture = m_AlphaTextures[k].Deref())
            FillAlphamap(*texture, m_AlphamapResolution, k == 0 ? kFirstLayerWeights : kNoWeights);
    RecalculateBasemap(true);
}

// Leaves the alphamaps alone. PrepareBasemap notices the changed size during the bake and remakes
// the texture.
void SplatDatabase::SetBaseMapResolution(int resolution)
{
    m_BaseMapResolution = ClampResolution(resolution);
    RecalculateBasemap(true);
}

// Textures are added or removed only at the end of the list, so the layers in the remaining ones
// keep their painted weights. Going from 5 layers to 4 destroys the second texture; going from 4
// to 5 appends one with zero weights, so the new layer stays invisible until painted.
void SplatDatabase::SetSplatPrototypes(const std::vector<SplatPrototype>& prototypes)
{
    const size_t needed = (prototypes.size() + 3) / 4;
    while (m_AlphaTextures.size() < needed)
    {
        Texture2D* texture = AllocateAlphamap(m_AlphaTextures.empty() ? kFirstLayerWeights : kNoWeights);
        if (texture == nullptr)
            break;
        m_AlphaTextures.emplace_back(texture);
    }
    while (m_AlphaTextures.size() > needed)
    {
        // The texture is destroyed before the pop, since the list entry is what leads to it. This
        // removes the object itself, so other references to it stop resolving.
        DestroyObjectNow(m_AlphaTextures.back().Deref());
        m_AlphaTextures.pop_back();
    }
    // Stored before the bake, which reads the layers from m_Splats.
    m_Splats = prototypes;
    RecalculateBasemap(true);
}

// ---------------------------------------------------------------------------------------------
// The base map

namespace
{
// One splat layer's nearest-texel walk over its texture in 16.16 fixed point. The masks wrap
// the coordinates, which repeats a power-of-two texture and keeps any other inside it.
struct BasemapSampler
{
    // The texture's own level when it is RGBA32 already, else `texels`.
    const uint32_t* data = nullptr;
    // Backing store for `data` when the texels had to be converted or replaced, so it must live as
    // long as the sampler is read.
    dynamic_array<ColorRGBA32> texels{kMemTerrain};
    // Row stride in texels. With the default width, masks and steps, a sampler reads the same
    // single texel everywhere, which the one-texel fallbacks in BlendBasemap rely on.
    uint32_t width = 1;
    uint32_t xMask = 0xFFFF;
    uint32_t zMask = 0xFFFF;
    // Texels advanced per base-map texel, in 16.16. A negative tile size gives a negative step in
    // two's complement, which the masks wrap correctly.
    uint32_t xStep = 0;
    uint32_t zStep = 0;
    // The tile offset along x. BlendRow starts from it on every row and never changes it, whereas
    // `z` is moved on by BlendBasemap after each row.
    uint32_t rowStartX = 0;
    uint32_t z = 0;
};

// The 16.16 value of a float, truncated toward minus infinity; values beyond 32 bits (an empty
// tile size makes them infinite) stop at its ends and NaN is 0.
uint32_t FixedFloor(float value)
{
    // The caller has already scaled the value by 65536. Flooring keeps negative offsets
    // continuous: -0.25 texel is -16384, or 0xFFFFC000, and the mask of a 256-texel texture turns
    // that into 0xFFC000, which is texel 255.
    const float floored = std::floor(value);
    // Only NaN differs from itself. It has to be caught before the cast, as must the values beyond
    // both ends, because converting an out-of-range float to an integer is undefined.
    if (!(floored == floored))
        return 0;
    if (floored <= -2147483648.0F)
        return 0x80000000U;
    if (floored >= 2147483648.0F)
        return 0x7FFFFFFFU;
    return static_cast<uint32_t>(static_cast<int32_t>(floored));
}

// Differs from FixedFloor at the low end: NaN and values of -2147483648 or less become 0, which
// ChooseSplatMip then raises to 1.
int IntegerFloor(float value)
{
    const float floored = std::floor(value);
    if (!(floored == floored) || floored <= -2147483648.0F)
        return 0;
    return floored >= 2147483648.0F ? INT_MAX : static_cast<int>(floored);
}

// The mip whose texel density is closest to the base map's: half the log2 of the texture's
// texels per base-map texel of one repetition.
int ChooseSplatMip(const Texture2D& texture, int basemapResolution, float repeatsX, float repeatsZ)
{
    // At least 1, so the division below never divides by zero, even for tiles smaller than a
    // base-map texel. For a terrain 150 units wide, tiles of 15 and a base map of 512, a
    // repetition covers floor(51.2) = 51 texels.
    const int64_t perRepeatX = std::max(1, IntegerFloor(static_cast<float>(basemapResolution) / repeatsX));
    const int64_t perRepeatZ = std::max(1, IntegerFloor(static_cast<float>(basemapResolution) / repeatsZ));
    // 64-bit because both products can exceed an int. A 512 x 512 texture over 51 x 51 gives
    // 262144 / 2601 = 100; half its log2 is 3.3, so mip 3 is chosen. A ratio of 0 means the
    // texture is coarser than the base map and keeps mip 0.
    const int64_t ratio = int64_t(texture.GetDataWidth()) * texture.GetDataHeight() / (perRepeatX * perRepeatZ);
    const int mip = ratio > 0 ? static_cast<int>(std::floor(0.5 * std::log2(static_cast<double>(ratio)))) : 0;
    return std::clamp(mip, 0, std::max(0, texture.GetDataMipCount() - 1));
}

// The texture's texels at the mip, as 32-bit colours (R in the low byte): read in place from an
// RGBA32 texture, else converted into `texels`. False (zeros) when they cannot be read.
bool ReadSplatTexels(const Texture2D& texture, int mip, int width, int height, BasemapSampler& sampler)
{
    static_assert(sizeof(ColorRGBA32) == 4, "texels are read as 32-bit words");
    // Reading in place requires the level to have exactly the requested size, since the sampler
    // uses that width as its stride. The pointer leads into the texture's own memory, so the
    // texture must stay unchanged until the blend is done.
    const uint8_t* raw = texture.GetRawImageData();
    if (texture.GetTextureFormat() == kTexFormatRGBA32 && raw != nullptr && width == std::max(1, texture.GetDataWidth() >> mip) &&
        height == std::max(1, texture.GetDataHeight() >> mip))
    {
        sampler.data = reinterpret_cast<const uint32_t*>(
            raw + CalculateMipMapOffset(texture.GetDataWidth(), texture.GetDataHeight(), kTexFormatRGBA32, mip));
        return true;
    }
    dynamic_array<ColorRGBA32>& texels = sampler.texels;
    if (!texels.resize_initialized(size_t(width) * size_t(height), ColorRGBA32(0, 0, 0, 0)))
        return false;
    const int readWidth = std::max(1, texture.GetDataWidth() >> mip);
    const int readHeight = std::max(1, texture.GetDataHeight() >> mip);
    if (readWidth == width && readHeight == height)
        return texture.GetPixels32(mip, texels.data());
    // A compressed level smaller than its block: read at its own size, the rest stays zero.
    dynamic_array<ColorRGBA32> level(kMemTerrain);
    if (!level.resize_initialized(size_t(readWidth) * size_t(readHeight), ColorRGBA32(0, 0, 0, 0)) ||
        !texture.GetPixels32(mip, level.data()))
        return false;
    for (int row = 0; row < readHeight; ++row)
        std::memcpy(texels.data() + size_t(row) * width, level.data() + size_t(row) * readWidth,
                    size_t(readWidth) * sizeof(ColorRGBA32));
    return true;
}

// Adds the layer's weighted texels of one base-map row into the row's sums. Red and blue share
// one multiplication, 32 bits apart, so that no sum carries into the other.
void BlendRow(BasemapSampler& sampler, const uint8_t* weights, size_t layers, uint32_t alphamapStep, uint32_t side,
              uint64_t* redBlue, uint32_t* green)
{
    // The row is fixed for the whole call; z is already masked, so its integer part lies below the
    // texture's height.
    const uint32_t* row = sampler.data + size_t(sampler.z >> 16) * sampler.width;
    // Half a step moves the sample to the middle of the base-map texel. The step is halved as a
    // signed number because it may be negative.
    uint32_t x = (sampler.rowStartX + uint32_t(static_cast<int32_t>(sampler.xStep) / 2)) & sampler.xMask;
    uint32_t alphamapX = 0;
    for (uint32_t column = 0; column < side; ++column, alphamapX += alphamapStep)
    {
        const uint32_t texel = row[x >> 16];
        // `weights` already points at this layer's byte, so stepping by `layers` reaches the same
        // layer in the next alphamap texel.
        const uint64_t w = weights[size_t(alphamapX >> 16) * layers];
        // Blue moves from bits 16-23 to bits 32-39, so both products have room. After the shift by
        // 8 the mask removes blue's fraction, which would otherwise lie in bits 24-31 above red. A
        // full weight of 255 on a channel of 255 gives 65025 >> 8 = 254.
        redBlue[column] += (((uint64_t(texel & 0xFFU) | (uint64_t(texel & 0xFF0000U) << 16)) * w) >> 8) &
                           0x000000FF000000FFULL;
        green[column] += (((texel >> 8) & 0xFFU) * uint32_t(w)) >> 8;
        x = (x + sampler.xStep) & sampler.xMask;
    }
}
} // namespace

// Settles the resolution first, then sizes the buffer, then fills it one texture at a time. The
// buffer starts at zero, so a skipped texture leaves its layers without weight instead of failing
// the call.
bool SplatDatabase::GetSplatWeights(dynamic_array<uint8_t>& weights)
{
    const size_t layers = m_Splats.size();
    for (size_t k = 0; k < m_AlphaTextures.size(); ++k)
    {
        const Texture2D* texture = m_AlphaTextures[k].Deref();
        if (texture == nullptr)
            VORTA_ERROR_OBJECT(OwnerInstanceID(), "splatdatabase alphamap %d is null", static_cast<int>(k));
        else if (texture->GetDataWidth() != m_AlphamapResolution && k == 0)
        {
            VORTA_WARNING_OBJECT(OwnerInstanceID(),
                                 "splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: "
                                 "please resave the terrain asset.",
                                 0);
            // Changes the member itself, so the later textures are compared with the new width.
            // With 512 stored and a first texture 256 wide, 256 is used, and a second texture of
            // 512 is reported and contributes zeros.
            m_AlphamapResolution = texture->GetDataWidth();
        }
        else if (texture->GetDataWidth() != m_AlphamapResolution)
            VORTA_ERROR_OBJECT(OwnerInstanceID(),
                               "splatdatabase alphamap %d texture size doesn't match to other alphamap textures.",
                               static_cast<int>(k));
    }
    const size_t side = static_cast<size_t>(std::max(0, m_AlphamapResolution));
    const size_t texels = side * side;
    // Tests by division, because the product texels * layers could itself wrap around and pass as
    // a small size.
    if (layers != 0 && texels > SIZE_MAX / layers)
        return false;
    // Emptied first so that none of the caller's earlier contents remain among the weights.
    weights.clear();
    if (!weights.resize_initialized(texels * layers, 0))
    {
        VORTA_ERROR_OBJECT(OwnerInstanceID(), "The weights of %zu splat layers at %zu x %zu texels do not fit in memory.",
                           layers, side, side);
        weights.clear();
        return false;
    }
    // One scratch buffer serves all textures that need converting.
    dynamic_array<ColorRGBA32> colors(kMemTerrain);
    for (size_t k = 0; k < m_AlphaTextures.size() && 4 * k < layers; ++k)
    {
        const Texture2D* texture = m_AlphaTextures[k].Deref();
        if (texture == nullptr)
            continue;
        const bool sized = size_t(texture->GetDataWidth()) == side && size_t(texture->GetDataHeight()) == side;
        // Alphamaps are ARGB32 (bytes A, R, G, B): read in place; other formats are converted.
        const uint8_t* bytes = texture->GetRawImageData();
        // Byte positions of layers 0 to 3 within an ARGB32 texel: red at 1, green at 2, blue at 3,
        // alpha at 0. Converted colours are in R, G, B, A order and replace the table below.
        int channelOffset[4] = {1, 2, 3, 0};
        size_t stride = 4;
        if (!sized || texture->GetTextureFormat() != kTexFormatARGB32 || bytes == nullptr)
        {
            // The checks run left to right: a texture of the wrong size is never read, and
            // GetPixels32 writes only after the buffer has room for it.
            const bool converted = sized && colors.resize_uninitialized(texels) && texture->GetPixels32(0, colors.data());
            if (!converted)
            {
                VORTA_ERROR_OBJECT(OwnerInstanceID(), "splatdatabase alphamap %d is invalid", static_cast<int>(k));
                continue;
            }
            bytes = reinterpret_cast<const uint8_t*>(colors.data());
            channelOffset[0] = 0, channelOffset[1] = 1, channelOffset[2] = 2, channelOffset[3] = 3;
        }
        const size_t channels = std::min<size_t>(4, layers - 4 * k);
        uint8_t* out = weights.data() + 4 * k;
        // With exactly four layers the output has the same four-byte stride as the texture, so
        // reordering the bytes is enough. An offset of 1 for red shows that the ARGB32 bytes are
        // being read in place.
        if (layers == 4 && channelOffset[0] == 1)
        {
            // The one texture of four layers: A, R, G, B to R, G, B, A, a word at a time.
            for (size_t i = 0; i < texels; ++i)
            {
                uint32_t word;
                std::memcpy(&word, bytes + 4 * i, 4);
                // A rotation by one byte. On a little-endian machine the bytes A, R, G, B load as
                // 0xBBGGRRAA and become 0xAABBGGRR, which is stored as R, G, B, A.
                word = (word >> 8) | (word << 24);
                std::memcpy(out + 4 * i, &word, 4);
            }
            continue;
        }
        for (size_t j = 0; j < channels; ++j)
        {
            const uint8_t* in = bytes + channelOffset[j];
            for (size_t i = 0; i < texels; ++i)
                out[i * layers + j] = in[i * stride];
        }
    }
    return true;
}

// Prepares one sampler per layer, fetches the weights, then blends row by row. Layers with a
// missing or unreadable texture still get a valid sampler, so the inner loops need no null checks.
void SplatDatabase::BlendBasemap(uint32_t* pixels)
{
    const uint32_t side = static_cast<uint32_t>(m_BaseMapResolution);
    const Vector3f size = m_TerrainData != nullptr ? m_TerrainData->GetHeightmap().GetSize() : Vector3f(1, 1, 1);
    const size_t layers = m_Splats.size();
    // Sized once and never grown, so the `data` pointers into a sampler's own `texels` stay valid.
    std::vector<BasemapSampler> samplers(layers);
    int colorSpace = 0;
    for (size_t s = 0; s < layers; ++s)
    {
        const SplatPrototype& splat = m_Splats[s];
        BasemapSampler& sampler = samplers[s];
        const Texture2D* texture = splat.texture.Deref();
        if (texture == nullptr)
        {
            VORTA_ERROR_OBJECT(OwnerInstanceID(), "Terrain splat %d is null.", static_cast<int>(s));
            // A single white texel: the layer still takes its weighted share, and the sampler's
            // defaults keep every read on this texel.
            sampler.texels.push_back(ColorRGBA32(255, 255, 255, 255));
            sampler.data = reinterpret_cast<const uint32_t*>(sampler.texels.data());
            continue;
        }
        // One layer texture with a nonzero stored colour space is enough to set 1 for the whole
        // base map.
        if (texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
        const float repeatsX = size.x / splat.tileSize.x;
        const float repeatsZ = size.z / splat.tileSize.y;
        const int mip = ChooseSplatMip(*texture, m_BaseMapResolution, repeatsX, repeatsZ);
        const int block = GetMinimumBlockDimension(texture->GetTextureFormat());
        // A compressed level is not made smaller than its block: 8 texels at mip 2 would be 2, but
        // with a block of 4 the width is 4.
        const int width = std::max(texture->GetDataWidth() >> mip, block);
        const int height = std::max(texture->GetDataHeight() >> mip, block);
        if (!ReadSplatTexels(*texture, mip, width, height, sampler))
        {
            VORTA_ERROR_OBJECT(OwnerInstanceID(), "Failed to get pixels of splat texture");
            // The texel count tells the two failures apart: a wrong count means the buffer could
            // not be allocated, a right one that only the reading failed.
            if (sampler.texels.size() != size_t(width) * size_t(height))
            {
                // Not even memory for the zeros: one black texel.
                sampler.texels.clear();
                sampler.texels.push_back(ColorRGBA32(0, 0, 0, 0));
                sampler.data = reinterpret_cast<const uint32_t*>(sampler.texels.data());
                continue;
            }
            // A failed read may have written part of the buffer, so it is cleared to uniform
            // zeros.
            std::fill(sampler.texels.begin(), sampler.texels.end(), ColorRGBA32(0, 0, 0, 0));
        }
        // Still null unless ReadSplatTexels found the level readable in place.
        if (sampler.data == nullptr)
            sampler.data = reinterpret_cast<const uint32_t*>(sampler.texels.data());
        sampler.width = static_cast<uint32_t>(width);
        // Keeps positions below the width: for 64 texels the mask is 0x3FFFFF, so position 64.0
        // (0x400000) wraps to 0.
        sampler.xMask = (uint32_t(width) << 16) - 1;
        sampler.zMask = (uint32_t(height) << 16) - 1;
        // Texels per base-map texel, in 16.16. Ten repetitions of a 64-texel level over a base map
        // of 512 give 10 * 64 / 512 = 1.25, stored as 81920.
        sampler.xStep = FixedFloor(repeatsX * static_cast<float>(width) / static_cast<float>(side) * 65536.0F);
        sampler.zStep = FixedFloor(repeatsZ * static_cast<float>(height) / static_cast<float>(side) * 65536.0F);
        // The offset as a fraction of a tile, then in texels: 7.5 units with tiles of 15 on a
        // 64-texel level start at texel 32.
        sampler.rowStartX = FixedFloor(splat.tileOffset.x / splat.tileSize.x * static_cast<float>(width) * 65536.0F);
        const uint32_t startZ = FixedFloor(splat.tileOffset.y / splat.tileSize.y * static_cast<float>(height) * 65536.0F);
        sampler.z = (startZ + uint32_t(static_cast<int32_t>(sampler.zStep) / 2)) & sampler.zMask;
    }
    m_Basemap.Get()->SetStoredColorSpaceNoApply(colorSpace);

    dynamic_array<uint8_t> weights(kMemTerrain);
    if (!GetSplatWeights(weights))
        return;
    // Read only after GetSplatWeights, which may have replaced the resolution. The earlier value
    // could give a stride that does not fit the weights.
    const uint32_t alphamap = static_cast<uint32_t>(m_AlphamapResolution);
    // Rounded down, so the last sample stays inside the alphamap. An alphamap of 512 under a base
    // map of 1024 gives 32768, half a texel, so two neighbouring base-map texels share a weight.
    const uint32_t alphamapStep = (alphamap << 16) / side;
    dynamic_array<uint64_t> redBlue(kMemTerrain);
    dynamic_array<uint32_t> green(kMemTerrain);
    if (!redBlue.resize_uninitialized(side) || !green.resize_uninitialized(side))
        return;
    uint32_t alphamapZ = 0;
    for (uint32_t y = 0; y < side; ++y, alphamapZ += alphamapStep)
    {
        // The sums belong to one row; values left from the previous row would add to this one.
        std::fill(redBlue.begin(), redBlue.end(), 0);
        std::fill(green.begin(), green.end(), 0);
        const uint8_t* weightRow = weights.data() + size_t(alphamapZ >> 16) * alphamap * layers;
        for (size_t s = 0; s < layers; ++s)
        {
            BlendRow(samplers[s], weightRow + s, layers, alphamapStep, side, redBlue.data(), green.data());
            samplers[s].z = (samplers[s].z + samplers[s].zStep) & samplers[s].zMask;
        }
        uint32_t* out = pixels + size_t(y) * side;
        // Packs the sums as R, G, B from the low byte up and leaves the alpha byte 0.
        for (uint32_t x = 0; x < side; ++x)
            out[x] = (uint32_t(redBlue[x]) & 0xFFU) | ((green[x] & 0xFFU) << 8) | ((uint32_t(redBlue[x] >> 32) & 0xFFU) << 16);
    }
}

// Reuses the existing texture when size, format, mips and readable pixels all fit, so repeated
// bakes do not reallocate. Pixels must be present because the blend writes through the raw
// pointer.
bool SplatDatabase::PrepareBasemap()
{
    const int side = m_BaseMapResolution;
    Texture2D* basemap = m_Basemap.Get();
    if (basemap == nullptr)
    {
        // The creation mode follows the calling thread, since a bake may run during a threaded
        // load.
        basemap = NewObject<Texture2D>(kMemTerrain, CurrentThreadIsMainThread() ? kCreateObjectDefault : kCreateObjectFromLoadingThread);
        m_Basemap.Reset(basemap);
        if (basemap == nullptr)
            return false;
        basemap->Reset();
        return basemap->InitTexture(side, side, kTexFormatRGBA32, kTextureInitMipMap);
    }
    if (basemap->GetDataWidth() == side && basemap->GetDataHeight() == side &&
        basemap->GetTextureFormat() == kTexFormatRGBA32 && basemap->HasMipMap() && basemap->GetRawImageData() != nullptr)
        return true;
    return basemap->InitTexture(side, side, kTexFormatRGBA32, kTextureInitMipMap);
}

// The result tells the caller whether a bake was attempted, not whether it succeeded.
bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BasemapDirty)
        return false;
    RecalculateBasemap(true);
    return true;
}

void SplatDatabase::UploadBasemap()
{
    Texture2D* basemap = m_Basemap.Get();
    if (basemap == nullptr)
        return;
    // True only the first time. Registration waits until here so that a bake on the loading thread
    // can finish without an instance ID.
    if (!m_Basemap.HasInstanceID())
    {
        m_Basemap.Register();
        basemap->SetHideFlags(13);
        basemap->SetWrapMode(kTexWrapClamp);
    }
    basemap->AwakeAfterLoad(0);
}

void SplatDatabase::RecalculateBasemap(bool upload)
{
    // Cleared before the work, so a failed preparation also counts as handled and is not repeated
    // on every RecalculateBasemapIfDirty.
    m_BasemapDirty = false;
    if (!PrepareBasemap())
        return;
    const uint32_t side = static_cast<uint32_t>(m_BaseMapResolution);
    Texture2D* basemap = m_Basemap.Get();
    auto* pixels = reinterpret_cast<uint32_t*>(basemap->GetRawImageData());
    const size_t layers = m_Splats.size();
    // Without layers there is nothing to blend, and the base map becomes opaque white.
    if (layers == 0)
        std::memset(pixels, 255, size_t(side) * side * 4);
    else
        BlendBasemap(pixels);
    // Level 0 must be complete by now, as the smaller levels are derived from it, and the upload
    // must come after both.
    basemap->RebuildMipMap();
    if (upload)
        UploadBasemap();
}
