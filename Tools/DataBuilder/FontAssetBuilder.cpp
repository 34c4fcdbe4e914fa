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
} // namespace

bool ReadFontFile(const std::string& path, std::vector<uint8_t>& data)
{
    return ReadInputFile(path, data) && !data.empty();
}

bool BuildDynamicFontAsset(const std::vector<uint8_t>& data, int size, const std::vector<std::string>& names,
                           Font& font, Texture2D& atlas, Material* material, Shader* shader, const std::string& where)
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
    std::vector<KerningValues::Entry> kerningPairs = ReadKerningPairs(face, size);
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
