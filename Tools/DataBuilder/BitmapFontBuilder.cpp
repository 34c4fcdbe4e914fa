/*
 * Bakes a font file at one pixel size into a single texture and the fields of a bitmap font asset.
 * BakeBitmapFont hashes its inputs and takes a finished font from the cache if it can; otherwise
 * FreeType renders the glyphs, PackRectangles places them, and their coverage becomes the
 * texture's alpha. Glyph records, kerning and line metrics are then converted from pixels to font
 * units. SaveFont and LoadFont carry the whole result to and from the cache.
 */
#include "Tools/DataBuilder/BitmapFontBuilder.h"

#include "Tools/DataBuilder/DerivedCache.h"
#include "Tools/DataBuilder/FontAssetBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
std::string CodeName(uint32_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", code);
    return text;
}

// One rendered glyph: its coverage, rows from the top, and FreeType's placement.
struct Rendered
{
    uint32_t code = 0;
    int width = 0, rows = 0, left = 0, top = 0;
    double advance = 0.0;
    std::vector<uint8_t> coverage;
};

// Closes the face and the library on every path.
struct FreeTypeFace
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face goes first: FT_Done_FreeType also destroys the faces still open in the library, so
    // closing the face afterwards would touch freed memory.
    ~FreeTypeFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};
} // namespace

namespace
{
// LoadFont reads these values back in the same order, so the two must change together.
std::vector<uint8_t> SaveFont(const BakedFont& font)
{
    ArtefactWriter out;
    out.Put(uint64_t(font.texture.width));
    out.Put(uint64_t(font.texture.height));
    out.Put(font.texture.rgba);
    out.Put(uint64_t(font.glyphCount));
    out.Put(uint64_t(font.kerningPairs));
    DescribedValue fields;
    fields.kind = DescribedValue::kObject;
    fields.fields = font.fields;
    out.Put(fields);
    return std::move(out.Bytes());
}

// May have filled part of `font` by the time it returns false, so the caller has to reset it
// before baking.
bool LoadFont(const std::vector<uint8_t>& bytes, BakedFont& font)
{
    ArtefactReader in(bytes);
    uint64_t width = 0, height = 0, glyphs = 0, pairs = 0;
    DescribedValue fields;
    // The pixel count must match the size, and nothing may follow the last field; an artefact cut
    // short or of another layout is rejected here rather than used.
    if (!in.Get(width) || !in.Get(height) || !in.Get(font.texture.rgba) || font.texture.rgba.size() != width * height * 4 ||
        !in.Get(glyphs) || !in.Get(pairs) || !in.Get(fields) || !in.AtEnd())
        return false;
    font.texture.width = int(width);
    font.texture.height = int(height);
    font.glyphCount = size_t(glyphs);
    font.kerningPairs = size_t(pairs);
    font.fields = std::move(fields.fields);
    return true;
}
} // namespace

bool BakeBitmapFont(const BitmapFontDescription& description, const std::string& contentFolder, DerivedCache* cache,
                    BakedFont& out, std::string& error)
{
    out = BakedFont();
    // A described file is looked up in the content folder, or taken as it stands when no folder is
    // given; a system font is looked up under the system's font directory.
    const std::string path = !description.file.empty()
                                 ? (contentFolder.empty() ? description.file : contentFolder + "/" + description.file)
                                 : "/usr/share/fonts/" + description.system;
    std::vector<uint8_t> data;
    if (!ReadFontFile(path, data))
    {
        error = description.where + ": cannot read the font file " + path;
        return false;
    }
    InputHash key;
    key.Add(std::string("bitmap font"));
    // Name and place belong to the key because they end up in the result: the name in the material
    // reference, the place in the `where` of the records.
    for (const std::string& text : {description.name, description.where, path})
        key.Add(text);
    for (int number : {description.size, int(description.lookupByMap), int(description.kerning), description.padding,
                       description.maxPageSize})
        key.Add(uint64_t(number));
    key.Add(double(description.orthoSize));
    key.Add(double(description.targetHeight));
    key.Add(uint64_t(description.characters.size()));
    key.Add(description.characters.data(), description.characters.size() * sizeof(uint32_t));
    key.Add(data.data(), data.size());
    // Another job baking a font of the same inputs finishes first, and this one takes its font.
    const DerivedCache::Making making(cache, "font", key.value);
    if (cache != nullptr &&
        cache->Load("font", key.value, [&out](const std::vector<uint8_t>& saved) { return LoadFont(saved, out); }))
        return true;
    out = BakedFont();
    // The face reads from `data` for as long as it is open. `data` is declared earlier and so
    // destroyed later, which keeps the bytes alive until the face is closed.
    FreeTypeFace ft;
    if (FT_Init_FreeType(&ft.library) != 0 ||
        FT_New_Memory_Face(ft.library, data.data(), FT_Long(data.size()), 0, &ft.face) != 0 ||
        FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(description.size)) != 0)
    {
        error = description.where + ": FreeType cannot read " + path + " at " + std::to_string(description.size) +
                " pixels";
        return false;
    }
    FT_Face face = ft.face;

    // Glyph 0 first (the file's missing-character glyph), then the characters in code order.
    std::vector<uint32_t> codes{0};
    // A described code 0 is skipped because it is already in front. Sorting starts behind it, so
    // glyph 0 stays at index 0 and the last entry is the highest code.
    for (uint32_t code : description.characters)
        if (code != 0)
            codes.push_back(code);
    std::sort(codes.begin() + 1, codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::vector<Rendered> glyphs(codes.size());
    std::vector<std::pair<int, int>> sizes;
    std::vector<size_t> packedGlyphs;
    for (size_t i = 0; i < codes.size(); ++i)
    {
        // FreeType returns index 0 for a character the font lacks. That is an error here, since
        // the missing-character glyph would otherwise be baked in its place.
        const FT_UInt index = codes[i] == 0 ? 0 : FT_Get_Char_Index(face, codes[i]);
        if (codes[i] != 0 && index == 0)
        {
            error = description.where + ": the font file " + path + " has no glyph for " + CodeName(codes[i]);
            return false;
        }
        // Gray mode means one byte of coverage per pixel, which the copy below depends on.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0 || face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        {
            error = description.where + ": " +
                    (codes[i] == 0 ? std::string("the font file has no glyph 0 (its missing-character glyph)")
                                   : "FreeType cannot render " + CodeName(codes[i]));
            return false;
        }
        const FT_GlyphSlot slot = face->glyph;
        Rendered& glyph = glyphs[i];
        glyph.code = codes[i];
        glyph.width = int(slot->bitmap.width);
        glyph.rows = int(slot->bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // FreeType gives advances in 1/64 pixel: 640 is 10 pixels.
        glyph.advance = double(slot->advance.x) / 64.0;
        glyph.coverage.resize(size_t(glyph.width) * glyph.rows);
        // Copied row by row because the bitmap's pitch may be larger than its width. The glyph
        // slot is overwritten by the next FT_Load_Glyph, so the pixels cannot stay there.
        for (int y = 0; y < glyph.rows; ++y)
            std::copy_n(slot->bitmap.buffer + ptrdiff_t(y) * slot->bitmap.pitch, glyph.width,
                        glyph.coverage.data() + size_t(y) * glyph.width);
        // A space has an advance but no pixels, and PackRectangles refuses empty rectangles.
        // `packedGlyphs` leads from a packed rectangle back to its glyph.
        if (glyph.width > 0 && glyph.rows > 0)
        {
            sizes.emplace_back(glyph.width, glyph.rows);
            packedGlyphs.push_back(i);
        }
    }
    PackingResult packing;
    // With no glyph to draw, a page of one transparent pixel still gives the font a texture.
    if (sizes.empty())
        packing.pages.push_back({1, 1});
    else if (!PackRectangles(sizes, description.maxPageSize, description.padding, packing, error) ||
             packing.pages.size() > 1)
    {
        error = description.where + ": the glyphs at " + std::to_string(description.size) +
                " pixels need more than one page of " + std::to_string(description.maxPageSize) +
                " pixels (give a larger \"maxPageSize\" or fewer characters)";
        return false;
    }
    const int pageWidth = packing.pages[0].width, pageHeight = packing.pages[0].height;
    std::vector<uint8_t> topDown(size_t(pageWidth) * pageHeight * 4, 0);
    // Every pixel is white and only alpha carries the glyph, so blending neighbouring texels at an
    // edge fades the alpha without darkening the color.
    for (size_t p = 0; p < topDown.size(); p += 4)
        topDown[p] = topDown[p + 1] = topDown[p + 2] = 255;
    std::map<size_t, PackedRect> places;
    for (size_t k = 0; k < packedGlyphs.size(); ++k)
    {
        const Rendered& glyph = glyphs[packedGlyphs[k]];
        const PackedRect& place = packing.places[k];
        places[packedGlyphs[k]] = place;
        for (int y = 0; y < glyph.rows; ++y)
            for (int x = 0; x < glyph.width; ++x)
                topDown[(size_t(place.y + y) * pageWidth + place.x + x) * 4 + 3] =
                    glyph.coverage[size_t(y) * glyph.width + x];
    }
    out.texture.width = pageWidth;
    out.texture.height = pageHeight;
    out.texture.rgba.resize(topDown.size());
    const size_t row = size_t(pageWidth) * 4;
    // The packer counts rows from the top and the texture from the bottom, so the rows are turned
    // over: on a page 4 high, texture row 0 is packed row 3.
    for (int y = 0; y < pageHeight; ++y)
        std::copy_n(topDown.data() + size_t(pageHeight - 1 - y) * row, row, out.texture.rgba.data() + size_t(y) * row);

    // Font units: s per pixel; the pen stands on the bottom of the line, the baseline the
    // descent above it.
    const double s = 2.0 * double(description.orthoSize) / double(description.targetHeight);
    // FreeType's descender is normally negative and in 1/64 pixel: -256 becomes a descent of 4
    // pixels.
    const double descent = -double(face->size->metrics.descender) / 64.0;
    std::vector<DescribedValue> records(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const Rendered& glyph = glyphs[i];
        DescribedValue& record = records[i];
        record.kind = DescribedValue::kObject;
        record.where = description.where;
        auto& f = record.fields;
        // The quad runs from its top left to its bottom right. With a descent of 4, a glyph with
        // top 12 and 12 rows starts at 16 * s and ends at 4 * s, which is the baseline.
        const double x0 = glyph.left * s, y0 = (descent + glyph.top) * s;
        f["quadStart"] = DescribedVector({x0, y0, 0});
        f["quadEnd"] = DescribedVector({x0 + glyph.width * s, y0 - glyph.rows * s, 0});
        auto found = places.find(i);
        if (found != places.end())
        {
            const PackedRect& place = found->second;
            // The same two corners on the texture, with v counted from the bottom. On a page 64
            // high, a glyph of 12 rows at y = 2 runs from 1 - 2/64 = 0.96875 to 1 - 14/64 =
            // 0.78125.
            f["texStart"] = DescribedVector({double(place.x) / pageWidth, 1.0 - double(place.y) / pageHeight, 0});
            f["texEnd"] = DescribedVector({double(place.x + glyph.width) / pageWidth,
                                  1.0 - double(place.y + glyph.rows) / pageHeight, 0});
        }
        else
        {
            f["texStart"] = DescribedVector({0, 0, 0});
            f["texEnd"] = DescribedVector({0, 0, 0});
        }
        f["texRotated"] = DescribedNumber(0);
        f["penAdvance"] = DescribedNumber(glyph.advance * s);
        f["colorChannel"] = DescribedNumber(0);
        DescribedValue corners;
        corners.kind = DescribedValue::kList;
        corners.elements.assign(4, DescribedVector({0, 0}));
        f["gradientTexCoords"] = corners;
    }
    out.glyphCount = glyphs.size();

    DescribedFields& fields = out.fields;
    if (description.lookupByMap)
    {
        fields["lookupByMap"] = DescribedNumber(1);
        DescribedValue& keys = fields["dictionaryKeys"];
        keys.kind = DescribedValue::kList;
        // Keys and values are parallel lists: the key at i belongs to the record at i, with code 0
        // first.
        for (const Rendered& glyph : glyphs)
            keys.elements.push_back(DescribedNumber(glyph.code));
        fields["dictionaryValues"].kind = DescribedValue::kList;
        fields["dictionaryValues"].elements = records;
    }
    else
    {
        // Indexed by code; a code the font does not bake draws glyph 0.
        std::vector<DescribedValue> byCode(size_t(codes.back()) + 1, records[0]);
        // The list reaches up to the highest code, however few characters are baked: a single
        // character at 12354 makes 12355 records.
        for (size_t i = 0; i < glyphs.size(); ++i)
            byCode[glyphs[i].code] = records[i];
        fields["glyphs"].kind = DescribedValue::kList;
        fields["glyphs"].elements = std::move(byCode);
    }
    DescribedValue& pairs = fields["kerningPairs"];
    pairs.kind = DescribedValue::kList;
    // Every ordered pair is asked for, so the work grows with the square of the character count:
    // 95 characters make 9025 queries. Glyph 0 is left out because it stands for no character.
    if (description.kerning && FT_HAS_KERNING(face))
        for (size_t a = 1; a < glyphs.size(); ++a)
            for (size_t b = 1; b < glyphs.size(); ++b)
            {
                FT_Vector kerning{};
                // Pairs that fail or have no adjustment are not stored. Amounts come in 1/64
                // pixel, so -64 is stored as -s.
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, glyphs[a].code),
                                   FT_Get_Char_Index(face, glyphs[b].code), FT_KERNING_DEFAULT, &kerning) != 0 ||
                    kerning.x == 0)
                    continue;
                DescribedValue pair;
                pair.kind = DescribedValue::kObject;
                pair.fields["first"] = DescribedNumber(glyphs[a].code);
                pair.fields["second"] = DescribedNumber(glyphs[b].code);
                pair.fields["amount"] = DescribedNumber(double(kerning.x) / 64.0 * s);
                pairs.elements.push_back(std::move(pair));
            }
    out.kerningPairs = pairs.elements.size();
    fields["lineHeight"] = DescribedNumber(double(face->size->metrics.height) / 64.0 * s);
    fields["version"] = DescribedNumber(2);
    fields["texelSize"] = DescribedVector({s, s});
    // With an orthoSize of 5 and a targetHeight of 640, these two are 0.2 and 320.
    fields["orthoSizeReciprocal"] = DescribedNumber(1.0 / double(description.orthoSize));
    fields["targetHalfHeight"] = DescribedNumber(double(description.targetHeight) * 0.5);
    // The material is referred to by name, the font's own, and not by an object.
    fields["material"].kind = DescribedValue::kAsset;
    fields["material"].text = description.name;
    fields["material"].referenceComponent = "Material";
    fields["material"].where = description.where;
    // Stored last, when every field is set, because LoadFont restores the font without computing
    // anything again.
    if (cache != nullptr)
        cache->Store("font", key.value, SaveFont(out));
    return true;
}
