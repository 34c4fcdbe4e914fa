#include "Tools/DataBuilder/FontAssetBuilder.h"

#include "Tools/DataBuilder/DerivedCache.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture2D.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <utility>
#include <vector>

namespace
{
// The face's kerning between every two code points up to U+FFFF it maps (the font keys its pairs
// on 16-bit codes), in pixels at the font's size, unrounded, in ascending order of the pair; pairs
// with no kerning are left out. Every pair of mapped code points is asked for: the face's own
// tables are not read here. The character map hands out codes in ascending order, so the pairs
// come out sorted.
std::vector<KerningValues::Entry> ReadKerningPairs(FT_Face face, int size)
{
    std::vector<KerningValues::Entry> pairs;
    if (!FT_HAS_KERNING(face) || face->units_per_EM == 0)
        return pairs;
    std::vector<std::pair<uint16_t, FT_UInt>> mapped;
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0 && code <= 0xFFFF;
         code = FT_Get_Next_Char(face, code, &glyph))
        mapped.emplace_back(static_cast<uint16_t>(code), glyph);
    const double pixelsPerUnit = static_cast<double>(size) / face->units_per_EM;
    for (const auto& [first, firstGlyph] : mapped)
        for (const auto& [second, secondGlyph] : mapped)
        {
            FT_Vector kerning{};
            if (FT_Get_Kerning(face, firstGlyph, secondGlyph, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                pairs.push_back({{first, second}, static_cast<float>(kerning.x * pixelsPerUnit)});
        }
    return pairs;
}

// The pairs of the font's bytes at the size from the cache, or read from the face and kept there.
// Each pair is kept as its two codes and its offset's bits, so the pairs taken back are the ones
// read.
std::vector<KerningValues::Entry> CachedKerningPairs(FT_Face face, const std::vector<uint8_t>& data, int size,
                                                     DerivedCache* cache)
{
    if (cache == nullptr || !cache->IsEnabled())
        return ReadKerningPairs(face, size);
    InputHash hash;
    hash.Add(data.data(), data.size());
    hash.Add(uint64_t(size));
    constexpr const char* kKind = "kerning";
    const DerivedCache::Making making(cache, kKind, hash.value);
    std::vector<uint8_t> bytes;
    if (cache->LoadHashed(kKind, hash.value, bytes, false))
    {
        ArtefactReader reader(bytes);
        uint64_t count = 0;
        std::vector<KerningValues::Entry> pairs;
        bool ok = reader.Get(count) && count <= reader.Remaining() / 8;
        if (ok)
            pairs.resize(size_t(count));
        for (size_t i = 0; ok && i < pairs.size(); ++i)
        {
            uint32_t codes = 0;
            float offset = 0;
            ok = reader.Get(&codes, sizeof codes) && reader.Get(&offset, sizeof offset);
            pairs[i] = {{uint16_t(codes >> 16), uint16_t(codes & 0xFFFF)}, offset};
        }
        if (ok && reader.AtEnd())
            return pairs;
    }
    std::vector<KerningValues::Entry> pairs = ReadKerningPairs(face, size);
    ArtefactWriter writer;
    writer.Put(uint64_t(pairs.size()));
    for (const KerningValues::Entry& pair : pairs)
    {
        const uint32_t codes = uint32_t(pair.first.first) << 16 | pair.first.second;
        writer.Put(&codes, sizeof codes);
        writer.Put(&pair.second, sizeof pair.second);
    }
    cache->StoreHashed(kKind, hash.value, writer.Bytes());
    return pairs;
}
} // namespace

bool ReadFontFile(const std::string& path, std::vector<uint8_t>& data)
{
    return ReadInputFile(path, data) && !data.empty();
}

bool BuildDynamicFontAsset(const std::vector<uint8_t>& data, int size, const std::vector<std::string>& names,
                           Font& font, Texture2D& atlas, Material* material, Shader* shader, const std::string& where,
                           DerivedCache* cache)
{
    if (size <= 0 || size > 4096)
    {
        VORTA_ERROR("%s: a font size of %d pixels; it must be 1 to 4096", where.c_str(), size);
        return false;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        VORTA_ERROR("%s: Could not initialize FreeType", where.c_str());
        return false;
    }
    if (FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face) != 0)
    {
        FT_Done_FreeType(library);
        VORTA_ERROR("%s: FreeType cannot read the font file", where.c_str());
        return false;
    }
    const float unitsPerEm = face->units_per_EM != 0 ? static_cast<float>(face->units_per_EM) : 1.0f;
    const float ascent = std::floor(face->ascender * size / unitsPerEm + 0.5f);
    const float lineSpacing = face->height * size / unitsPerEm;
    std::vector<KerningValues::Entry> kerningPairs = CachedKerningPairs(face, data, size, cache);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    font.SetConvertCase(Font::kDynamicFont);
    font.SetFontSize(size);
    font.SetAscent(ascent);
    font.SetLineSpacingValue(lineSpacing);
    font.GetKerningValues().entries = std::move(kerningPairs);
    font.GetFontData() = data;
    font.SetStoredFontNames(names.empty() ? std::vector<std::string>{"Arial"} : names);
    font.SetTextureID(atlas.GetInstanceID());
    // The atlas is set up by the font when it loads; its device copy is its only copy.
    atlas.SetKeepOnDevice(true);
    if (material == nullptr)
        return true;
    font.SetMaterialID(material->GetInstanceID());
    if (shader != nullptr)
        material->SetShader(shader);
    material->SetTexture(FastPropertyName("_MainTex"), &atlas);
    return true;
}
