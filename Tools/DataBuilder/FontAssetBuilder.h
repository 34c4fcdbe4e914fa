#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DerivedCache;
class Font;
class Material;
class Shader;
class Texture2D;

// The font that serves the built-in "Arial.ttf": Liberation Sans, metric-compatible, from the
// Debian package fonts-liberation2.
constexpr const char* kBuiltinFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Makes `font` a dynamic font of the font file's bytes at the size, with the atlas texture and
// the material (the shader drawing the atlas) it is drawn with, the ascent and line spacing of
// the file's first face (its ascender and line height at the size) and the face's kerning pairs
// of the code points up to U+FFFF it maps, in pixels at the size (a null material: none yet). False, with the reason logged under
// `where`, when FreeType cannot read the bytes. With a cache the kerning pairs are kept there
// under a hash of the bytes and the size, and taken from it while they are intact: asking for
// every pair of a large face's code points is most of the work of a build that changes nothing
// else.
bool BuildDynamicFontAsset(const std::vector<uint8_t>& data, int size, const std::vector<std::string>& names,
                           Font& font, Texture2D& atlas, Material* material, Shader* shader, const std::string& where,
                           DerivedCache* cache = nullptr);
bool ReadFontFile(const std::string& path, std::vector<uint8_t>& data);
