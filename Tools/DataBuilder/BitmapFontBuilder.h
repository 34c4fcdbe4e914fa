#pragma once

#include "Tools/DataBuilder/AtlasBuilder.h"
#include "Tools/DataBuilder/SceneDescription.h"

#include <cstdint>
#include <string>
#include <vector>

// A bitmap font baked from a font file: the glyph texture (RGBA32, white with the glyphs'
// coverage as alpha, row 0 the bottom) and the font behaviour's fields (the glyph records in
// array or map mode, kerning, line height, texel size, version 2, the pixel-perfect factors).
// The material field names the font's material, an asset of the scene of the font's name.
struct BakedFont
{
    AtlasPage texture;
    DescribedFields fields;
    size_t glyphCount = 0;
    size_t kerningPairs = 0;
};

// Renders the description's characters with FreeType at its size. Glyph 0 is the font file's
// missing-character glyph; in array mode every code the font does not bake holds a copy of it.
// False, with the reason naming the description's place, when the file cannot be read, a
// character is missing from it, or the glyphs do not fit one page.
// With a cache, a font of unchanged inputs is taken from it and a new one is kept in it.
bool BakeBitmapFont(const BitmapFontDescription& description, const std::string& contentFolder, DerivedCache* cache,
                    BakedFont& out, std::string& error);
