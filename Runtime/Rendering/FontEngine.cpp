// FreeType, the system font map and face resolution for dynamic fonts.

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Rendering/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace
{
// Null while the engine is stopped or when FreeType failed to start. ResolveFace then finds no
// face, so RenderGlyph returns false before it reaches FreeType.
FT_Library s_Library = nullptr;
// The face whose character size was set last, and to what: glyph after glyph at one size sets
// it once (setting a size makes FreeType prepare the face's scaled metrics and programs).
FT_Face s_SizedFace = nullptr;
FT_F26Dot6 s_SizedTo = 0;
// Tells whether s_ConversionBitmap is initialised. Its one buffer is reused for each glyph that
// needs converting, so the pixels of a converted glyph last only until the next conversion.
bool s_ConversionBitmapCreated = false;
FT_Bitmap s_ConversionBitmap;

struct SystemFontLocation
{
    std::string path;
    int faceIndex = 0;
};
using SystemFontMap = std::map<std::pair<std::string, int>, SystemFontLocation>;
// Null means not built yet, or forgotten; LookupSystemFont builds it on demand.
std::unique_ptr<SystemFontMap> s_SystemFontMap;

struct SystemFontTables
{
    std::vector<std::string> folders;
    std::vector<std::string> hostFolders;
    // File name without extension -> (family, style name, style flags). The device's own table
    // of pre-described files has no counterpart on this system: it stays empty, so every file
    // is opened and read.
    std::map<std::string, SystemFontFaceInfo> fileTable;
    std::vector<std::string> fallbackNames;
};
std::unique_ptr<SystemFontTables> s_Tables;

// Created on first use, so the host can set its folders before InitializeFontEngine runs.
SystemFontTables& Tables()
{
    if (!s_Tables)
        s_Tables = std::make_unique<SystemFontTables>();
    return *s_Tables;
}

constexpr int kLargestGlyphSize = 4096;

// The two flags combine as bits: bold and italic together give 1 | 2 = 3, kStyleBoldAndItalic.
// Other differences, such as weight, are lost, so several faces of a family can share one code.
int StyleCodeFromFlags(long styleFlags)
{
    return ((styleFlags & FT_STYLE_FLAG_BOLD) ? kStyleBold : 0) | ((styleFlags & FT_STYLE_FLAG_ITALIC) ? kStyleItalic : 0);
}

const char* CanonicalStyleName(int style)
{
    switch (style)
    {
    case 0: return "Regular";
    case 1: return "Bold";
    case 2: return "Italic";
    default: return "Bold Italic";
    }
}

std::string LastComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const SystemFontFaceInfo* LookupSystemFontFile(const std::string& fileName)
{
    const auto& table = Tables().fileTable;
    auto it = table.find(fileName);
    return it == table.end() ? nullptr : &it->second;
}

// Maps (family, style code) to one face of one file by opening each face of each listed file. This
// is slow for large folders, which is why the result is kept until the folders change or the
// engine stops.
void BuildSystemFontMap()
{
    s_SystemFontMap = std::make_unique<SystemFontMap>();
    for (const std::string& path : ListSystemFontFiles())
    {
        // The true count is known only once a face has been read, so the loop starts with one. For
        // a collection of four faces, reading face 0 raises the limit to 4 and the loop goes on to
        // faces 1 to 3.
        long faceCount = 1;
        for (long j = 0; j < faceCount; ++j)
        {
            SystemFontFaceInfo info;
            info.faceCount = faceCount;
            if (!ReadFontFileFaceInfo(path, static_cast<int>(j), info))
                continue;
            faceCount = info.faceCount;
            // Bitmap-only faces come in fixed sizes and could not serve the arbitrary sizes
            // RenderGlyph asks for.
            if ((info.faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
                continue;
            const std::pair<std::string, int> key{info.family, StyleCodeFromFlags(info.styleFlags)};
            auto it = s_SystemFontMap->find(key);
            if (it == s_SystemFontMap->end())
                s_SystemFontMap->emplace(key, SystemFontLocation{path, static_cast<int>(j)});
            else if ((it->second.path != path || it->second.faceIndex != j) &&
                     info.styleName == CanonicalStyleName(key.second))
                it->second = SystemFontLocation{path, static_cast<int>(j)};
        }
    }
}

// FreeType returns glyph index 0 for a character the face lacks, so 0 counts as absent. A null
// face, which the cache may hold, has no glyphs.
bool HasGlyph(FontFace face, unsigned int code)
{
    return face != nullptr && FT_Get_Char_Index(face, code) != 0;
}
} // namespace

FT_LibraryRec_* GetFreeTypeLibrary()
{
    return s_Library;
}

bool IsFontEngineInitialized()
{
    return s_Library != nullptr;
}

// A second call while the library is running changes nothing. After a failure the handle is null
// again, so a later call can retry.
void InitializeFontEngine()
{
    Tables();
    if (s_Library == nullptr && FT_Init_FreeType(&s_Library) != 0)
    {
        s_Library = nullptr;
        VORTA_ERROR("Could not initialize FreeType");
    }
}

void CleanupFontEngine()
{
    // The bitmap's buffer was allocated through the library, so it must be released before the
    // library goes.
    if (s_ConversionBitmapCreated && s_Library != nullptr)
        FT_Bitmap_Done(s_Library, &s_ConversionBitmap);
    s_ConversionBitmapCreated = false;
    if (s_Library != nullptr)
        FT_Done_FreeType(s_Library);
    s_Library = nullptr;
    s_SystemFontMap.reset();
    // FT_Done_FreeType destroys the faces that are still open, so the remembered one must not be
    // compared with faces opened after a restart.
    s_SizedFace = nullptr;
    // The host's folders outlive a restart of the engine.
    std::vector<std::string> hostFolders = s_Tables ? s_Tables->hostFolders : std::vector<std::string>{};
    s_Tables.reset();
    if (!hostFolders.empty())
        Tables().hostFolders = hostFolders;
}

// Faces already opened from the earlier folders stay in the fonts' caches; only later lookups see
// the new folders.
void SetSystemFontFolders(const std::vector<std::string>& folders)
{
    Tables().hostFolders = folders;
    s_SystemFontMap.reset();
}

const std::vector<std::string>& GetSystemFontFolders()
{
    return Tables().hostFolders;
}

// Filled at the first call. The order is the order of preference: FindFaceForCharacter tries these
// after all of the font's own names and takes the first face that has the character.
const std::vector<std::string>& GetFallbackFontNames()
{
    std::vector<std::string>& names = Tables().fallbackNames;
    if (names.empty())
        names = {"Arial",     "Arial Unicode MS",          "Microsoft Sans Serif", "Microsoft YaHei",
                 "Gulim",     "MS Gothic",                 "Hiragino Kaku Gothic ProN", "Heiti TC",
                 "AppleGothic", ".LastResort",             "LastResort"};
    return names;
}

std::vector<std::string> ListSystemFontFiles()
{
    SystemFontTables& tables = Tables();
    tables.folders = tables.hostFolders;
    std::vector<std::string> paths;
    for (const std::string& folder : tables.folders)
    {
        std::set<std::string> entries;
        // A folder that cannot be listed is passed over, and the others still count.
        if (!ListDirectoryEntries(folder, entries))
            continue;
        for (const std::string& path : entries)
        {
            const std::string name = LastComponent(path);
            // Searched in the last path component only, so a dot in a folder name is not taken for
            // the start of an extension.
            const size_t dot = name.rfind('.');
            if (dot == std::string::npos)
                continue;
            std::string extension = name.substr(dot + 1);
            for (char& c : extension)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            if (extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont")
                paths.push_back(path);
        }
    }
    return paths;
}

// Fills `info` for one face, from the table of described files if the file is listed there,
// otherwise by opening the face briefly. A face without a family name counts as a failure, since
// the font map could not key it.
bool ReadFontFileFaceInfo(const std::string& path, int faceIndex, SystemFontFaceInfo& info)
{
    std::string key = LastComponent(path);
    const size_t dot = key.rfind('.');
    if (dot != std::string::npos)
        key.resize(dot);
    if (const SystemFontFaceInfo* listed = LookupSystemFontFile(key))
    {
        info.family = listed->family;
        info.styleName = listed->styleName;
        info.styleFlags = listed->styleFlags;
        info.faceFlags = FT_FACE_FLAG_SCALABLE;
        info.faceCount = faceIndex;
        return true;
    }
    if (s_Library == nullptr)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(s_Library, path.c_str(), faceIndex, &face) != 0)
        return false;
    info.faceCount = face->num_faces;
    const bool named = face->family_name != nullptr;
    if (named)
        info.family = face->family_name;
    // The names belong to the face, so they are copied into strings before FT_Done_Face releases
    // it.
    info.styleName = face->style_name != nullptr ? face->style_name : "";
    info.styleFlags = face->style_flags;
    info.faceFlags = face->face_flags;
    FT_Done_Face(face);
    return named;
}

// The match on family and style is exact, including letter case. Trying a plainer style or another
// name is left to FindFaceWithCharacter and FindFaceForCharacter.
bool LookupSystemFont(const std::string& family, int style, std::string& path, int& faceIndex)
{
    if (!s_SystemFontMap)
        BuildSystemFontMap();
    auto it = s_SystemFontMap->find({family, style});
    if (it == s_SystemFontMap->end())
        return false;
    path = it->second.path;
    faceIndex = it->second.faceIndex;
    return true;
}

void Font::CloseFaces()
{
    for (auto& [key, face] : m_FaceCache)
    {
        // A face opened later may get the same address. If the old pointer stayed here,
        // RenderGlyph could take the new face for one already sized and skip FT_Set_Char_Size.
        if (face == s_SizedFace)
            s_SizedFace = nullptr;
        // Without a library there is nothing to close: FT_Done_FreeType has already destroyed its
        // faces.
        if (face != nullptr && s_Library != nullptr)
            FT_Done_Face(face);
    }
    m_FaceCache.clear();
}

// FreeType reads a memory face from the given buffer without copying it, so m_FontData must stay
// unchanged and in place while these faces are open.
void Font::LoadFontData()
{
    if (m_FontData.empty() || s_Library == nullptr)
        return;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(s_Library, m_FontData.data(), static_cast<FT_Long>(m_FontData.size()), 0, &face) != 0)
    {
        VORTA_ERROR("Failed to load font from memory");
        return;
    }
    const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
    // With its family first in the list, the embedded face is tried before any other name.
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const int style = StyleCodeFromFlags(face->style_flags);
    // Takes ownership of the opened face. A face already under the key is closed first, and
    // forgotten as the sized one, so replacing it does not leak.
    auto store = [this](const std::pair<std::string, int>& key, FT_Face opened) {
        auto it = m_FaceCache.find(key);
        if (it != m_FaceCache.end())
        {
            if (it->second == s_SizedFace)
                s_SizedFace = nullptr;
            if (it->second != nullptr)
                FT_Done_Face(it->second);
            it->second = opened;
        }
        else
        {
            m_FaceCache.emplace(key, opened);
        }
    };
    store({family, style}, face);
    // Data that is itself bold or italic is also entered as the plain style, so a request for
    // style 0 finds it. It is opened a second time because each cache entry is closed on its own;
    // one handle under two keys would be closed twice.
    if (style != 0)
    {
        FT_Face plain = nullptr;
        if (FT_New_Memory_Face(s_Library, m_FontData.data(), static_cast<FT_Long>(m_FontData.size()), 0, &plain) == 0)
            store({family, 0}, plain);
    }
}

// Looks in this font's cache, then in the caches of its fallback fonts, and last among the system
// fonts. A face found in a fallback's cache is only borrowed: it is not stored here, so its owner
// alone closes it.
FontFace Font::FindFace(const std::string& name, int style)
{
    const std::pair<std::string, int> key{name, style};
    if (auto it = m_FaceCache.find(key); it != m_FaceCache.end())
        return it->second;
    for (const PPtr<Font>& reference : m_FallbackFonts)
    {
        Font* fallback = reference.Deref();
        if (fallback == nullptr || fallback == this)
            continue;
        if (auto it = fallback->m_FaceCache.find(key); it != fallback->m_FaceCache.end())
            return it->second;
    }
    std::string path;
    int faceIndex = 0;
    if (!LookupSystemFont(name, style, path, faceIndex))
        return nullptr;
    FT_Face face = nullptr;
    if (s_Library == nullptr || FT_New_Face(s_Library, path.c_str(), faceIndex, &face) != 0)
        face = nullptr;
    // A file that failed to open is stored as null, so later calls return at the cache lookup
    // instead of trying the file again for each character.
    m_FaceCache.emplace(key, face);
    return face;
}

FontFace Font::FindFaceWithCharacter(const std::string& name, int style, unsigned int code)
{
    if (FontFace face = FindFace(name, style); HasGlyph(face, code))
        return face;
    // A plain face that has the character is better than none; RenderGlyph then imitates the
    // missing bold or italic with its matrix.
    if (style != 0)
        if (FontFace face = FindFace(name, 0); HasGlyph(face, code))
            return face;
    return nullptr;
}

FontFace Font::FindFaceForCharacter(Font& cacheOwner, const std::vector<std::string>& names, int style,
                                    unsigned int code)
{
    for (const std::string& name : names)
    {
        if (FontFace face = cacheOwner.FindFaceWithCharacter(name, style, code))
            return face;
        // Style words inside a name are turned into style bits. "Arial Bold Italic" with style 0
        // becomes "Arial Italic" once the 5 characters of " Bold" are erased, then "Arial" without
        // the 7 of " Italic", with style 1 | 2 = 3.
        std::string derived = name;
        int derivedStyle = style;
        if (size_t at = derived.find(" Bold"); at != std::string::npos)
        {
            derived.erase(at, 5);
            derivedStyle |= kStyleBold;
        }
        if (size_t at = derived.find(" Italic"); at != std::string::npos)
        {
            derived.erase(at, 7);
            derivedStyle |= kStyleItalic;
        }
        if (derived != name || derivedStyle != style)
            if (FontFace face = cacheOwner.FindFaceWithCharacter(derived, derivedStyle, code))
                return face;
    }
    for (const std::string& name : GetFallbackFontNames())
        if (FontFace face = cacheOwner.FindFaceWithCharacter(name, style, code))
            return face;
    return nullptr;
}

FontFace Font::ResolveFace(unsigned int code, int style)
{
    if (s_Library == nullptr)
        return nullptr;
    if (FontFace face = FindFaceForCharacter(*this, m_FontNames, style, code))
        return face;
    // The second attempt still uses this font's names but searches through the built-in font,
    // whose cache and fallback fonts may hold other faces. Faces opened on this path belong to the
    // built-in font.
    Font* builtin = ResourceManager::GetBuiltinResource<Font>("Arial.ttf");
    if (builtin != nullptr)
        return FindFaceForCharacter(*builtin, m_FontNames, style, code);
    return nullptr;
}

// Resolves a face, sets its transform and size, loads and renders the glyph, and brings the result
// to one byte per pixel. The pixels stay in FreeType's glyph slot or in the shared conversion
// bitmap, so the caller must use them before the next glyph is rendered.
bool Font::RenderGlyph(unsigned int code, int size, int style, GlyphBitmap& glyph)
{
    FT_Face face = ResolveFace(code, style);
    if (face == nullptr)
        return false;
    if (size == 0)
        size = m_FontSize;
    // A glyph larger than the largest atlas could never be placed.
    if (size <= 0 || size > kLargestGlyphSize)
        return false;

    FT_Matrix matrix;
    // Values are 16.16 fixed point. A style the face lacks is imitated: bold stretches x by
    // 0x14000 / 0x10000 = 1.25, and italic shifts x by 0x4000 / 0x10000 = 0.25 of the height. The
    // transform stays with the face, so it is set for each glyph, even when it is the identity.
    matrix.xx = (style & kStyleBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD) ? 0x14000 : 0x10000;
    matrix.xy = (style & kStyleItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: size 16 becomes 1024,
    // or 16 pixels.
    const FT_F26Dot6 charSize = static_cast<FT_F26Dot6>(size) * 64;
    if (face != s_SizedFace || charSize != s_SizedTo)
    {
        // Cleared before the call, so that after a failure the face is not believed to have its
        // former size.
        s_SizedFace = nullptr;
        if (FT_Set_Char_Size(face, charSize, charSize, 72, 72) != 0)
            return false;
        s_SizedFace = face;
        s_SizedTo = charSize;
    }
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, code);
    if (glyphIndex == 0)
        return false;

    FT_Int32 flags = FT_LOAD_NO_HINTING;
    switch (m_FontRenderingMode)
    {
    case kFontRenderingSmooth:
    case kFontRenderingOSDefault: flags = FT_LOAD_NO_HINTING; break;
    case kFontRenderingHinted: flags = FT_LOAD_DEFAULT; break;
    case kFontRenderingHintedRaster: flags = FT_LOAD_TARGET_MONO; break;
    default: VORTA_ERROR("Unknown font rendering mode."); break;
    }
    if (FT_Load_Glyph(face, glyphIndex, flags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    // A glyph may load as a ready-made bitmap embedded in the font; only outlines need rendering.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, static_cast<FT_Render_Mode>(FT_LOAD_TARGET_MODE(flags))) != 0)
        return false;

    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!s_ConversionBitmapCreated)
        {
            FT_Bitmap_Init(&s_ConversionBitmap);
            s_ConversionBitmapCreated = true;
        }
        // Monochrome rendering packs eight pixels into a byte; this unpacks them to one byte each,
        // with rows padded to a multiple of 4 bytes.
        if (FT_Bitmap_Convert(s_Library, bitmap, &s_ConversionBitmap, 4) != 0)
            return false;
        if (s_ConversionBitmap.num_grays > 1 && s_ConversionBitmap.num_grays < 256)
        {
            // Converted values run from 0 to num_grays - 1 and are spread over 0 to 255. With two
            // levels, 1 becomes 1 * 255 / 1 = 255; without this step such a glyph would be almost
            // invisible.
            const unsigned int levels = s_ConversionBitmap.num_grays - 1;
            const size_t bytes = static_cast<size_t>(s_ConversionBitmap.rows) * std::abs(s_ConversionBitmap.pitch);
            for (size_t i = 0; i < bytes; ++i)
                s_ConversionBitmap.buffer[i] = static_cast<uint8_t>(s_ConversionBitmap.buffer[i] * 255u / levels);
        }
        bitmap = &s_ConversionBitmap;
    }
    if (bitmap->pitch < 0)
        return false; // upward-flowing bitmaps are not produced by the renderers used here
    glyph.width = static_cast<int>(bitmap->width);
    glyph.rows = static_cast<int>(bitmap->rows);
    glyph.pitch = bitmap->pitch;
    // The rectangle starts at the glyph's top edge, measured from the ascent, and its height is
    // negative because y points up. With an ascent of 12, a top of 10 and 14 rows, y is -2 and the
    // height -14.
    glyph.vert = Rectf{static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top) - m_Ascent,
                       static_cast<float>(glyph.width), -static_cast<float>(glyph.rows)};
    // The advance comes in 1/64 pixel and is rounded to whole pixels: 618 / 64 = 9.66 gives 10.
    glyph.advance = std::floor(static_cast<float>(slot->advance.x) / 64.0f + 0.5f);
    // A blank such as a space has no pixels but still succeeds, since its advance is needed.
    glyph.pixels = glyph.width * glyph.rows != 0 ? bitmap->buffer : nullptr;
    return true;
}
