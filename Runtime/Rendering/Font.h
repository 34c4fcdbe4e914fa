#pragma once

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Rendering/TextFormat.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Material;
class Texture;
class Texture2D;
struct FT_FaceRec_;
using FontFace = FT_FaceRec_*;

enum FontStyle
{
    kStyleDefault = 0,
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleBoldAndItalic = 3,
};

enum FontRenderingMode
{
    kFontRenderingSmooth = 0,
    kFontRenderingHinted = 1,
    kFontRenderingHintedRaster = 2,
    kFontRenderingOSDefault = 3,
};

// One glyph record: where the glyph lies in the atlas (uv), where its quad stands relative to
// the pen (vert, in pixels at the font's size, y upwards) and how far the pen advances.
struct CharacterInfo
{
    unsigned int index = static_cast<unsigned int>(-1);
    Rectf uv;
    Rectf vert;
    float width = 0.0f;
    int size = 0;
    int style = 0;
    int lastUsedFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Pairs of 16-bit codes with the offset added between them, in ascending order of the pair.
struct KerningValues
{
    using Entry = std::pair<std::pair<uint16_t, uint16_t>, float>;
    std::vector<Entry> entries;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The offset of the pair, or false when the font has none for it.
    bool Find(uint16_t first, uint16_t second, float& offset) const;
};

// A glyph as the rasteriser hands it to the packer.
struct GlyphBitmap
{
    int width = 0;
    int rows = 0;
    int pitch = 0;
    const uint8_t* pixels = nullptr;
    Rectf vert;
    float advance = 0.0f;
};

// The faces a font has opened, by (family name, style code); a null face is a key tried once.
using FontFaceCache = std::map<std::pair<std::string, int>, FontFace>;

// A font asset: static glyph records made when it was built, or a dynamic font whose glyphs
// FreeType rasterises on demand into a growing single-channel atlas.
class Font : public NamedObject
{
public:
    static constexpr int kClassID = 128;
    static constexpr int kDynamicFont = -2;

    Font(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static void EnrolClass();

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    unsigned int CharacterToIndex(unsigned int code) const;
    // The record exists; marks it used in this frame.
    bool HasCharacterInfo(unsigned int code, int size, int style);
    bool HasCharacter(unsigned int code);
    // All zero and false when the record does not exist.
    bool GetCharacterRenderInfo(unsigned int code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped);
    float GetCharacterWidth(unsigned int code, int size, int style);
    // The glyph record of the code at the size and style, or null: what the two above read, in
    // one lookup. Valid until a character is added to the atlas or the atlas is rebuilt.
    const CharacterInfo* FindCharacterInfo(unsigned int code, int size, int style);
    // The same record for text layout: `inAtlas` tells whether RequestCharacters would find the
    // glyph in the atlas, and such a glyph is marked used in `frame`, as a request marks it.
    const CharacterInfo* FindCharacterInfoForText(unsigned int code, int size, int style, int frame, bool& inAtlas);
    // A dynamic font whose atlas texture is there at the atlas size: RequestCharacters would
    // not set the atlas up again before looking for glyphs.
    bool IsAtlasInPlace() const;
    float GetLineSpacing(int size) const;
    void CacheCharacterRects();

    // Makes sure every character of the text, at its sizes and styles, is in the atlas of a
    // dynamic font; rebuilds (then grows) the atlas when it is full. False when the glyphs do
    // not fit into the largest texture, or the atlas texture is missing.
    bool RequestCharacters(const uint16_t* text, int length, int size, int style,
                           const std::vector<TextFormatChange>* runs = nullptr);
    bool ResetCachedTexture();
    void SetFontNames(const std::vector<std::string>& names);
    bool AddCharacterToTexture(unsigned int code, int size, int style);
    // The glyph of the face that serves the character; false when there is none.
    bool RenderGlyph(unsigned int code, int size, int style, GlyphBitmap& glyph);
    void GrowTexture(int size);
    // Opens the embedded font data as faces of this font.
    void LoadFontData();
    FontFace ResolveFace(unsigned int code, int style);

    // Field access.
    const std::vector<CharacterInfo>& GetCharacterRects() const { return m_CharacterRects; }
    void SetCharacterRects(const std::vector<CharacterInfo>& rects);
    const KerningValues& GetKerningValues() const { return m_KerningValues; }
    KerningValues& GetKerningValues() { return m_KerningValues; }
    float GetKerning() const { return m_Kerning; }
    void SetKerning(float kerning) { m_Kerning = kerning; }
    float GetLineSpacingValue() const { return m_LineSpacing; }
    void SetLineSpacingValue(float spacing) { m_LineSpacing = spacing; }
    int GetCharacterSpacing() const { return m_CharacterSpacing; }
    void SetCharacterSpacing(int spacing) { m_CharacterSpacing = spacing; }
    int GetCharacterPadding() const { return m_CharacterPadding; }
    void SetCharacterPadding(int padding) { m_CharacterPadding = padding; }
    int GetAsciiStartOffset() const { return m_AsciiStartOffset; }
    void SetAsciiStartOffset(int offset) { m_AsciiStartOffset = offset; }
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    int GetConvertCase() const { return m_ConvertCase; }
    void SetConvertCase(int convertCase) { m_ConvertCase = convertCase; }
    Material* GetMaterial() const;
    int GetMaterialID() const { return m_DefaultMaterial.GetInstanceID(); }
    void SetMaterialID(int instanceID) { m_DefaultMaterial.SetInstanceID(instanceID); }
    Texture* GetTexture() const;
    void SetTextureID(int instanceID) { m_Texture.SetInstanceID(instanceID); }
    float GetPixelScale() const { return m_PixelScale; }
    void SetPixelScale(float scale) { m_PixelScale = scale; }
    std::vector<uint8_t>& GetFontData() { return m_FontData; }
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }
    // The names as stored, without the atlas reset SetFontNames makes (for a font being built).
    void SetStoredFontNames(const std::vector<std::string>& names) { m_FontNames = names; }
    std::vector<PPtr<Font>>& GetFallbackFonts() { return m_FallbackFonts; }
    unsigned int GetDefaultStyle() const { return m_DefaultStyle; }
    void SetDefaultStyle(unsigned int style) { m_DefaultStyle = style; }
    float GetAscent() const { return m_Ascent; }
    void SetAscent(float ascent) { m_Ascent = ascent; }
    int GetFontRenderingMode() const { return m_FontRenderingMode; }
    void SetFontRenderingMode(int mode) { m_FontRenderingMode = mode; }
    FontFaceCache& GetFaceCache() { return m_FaceCache; }
    unsigned int GetAtlasWidth() const { return m_TexWidth; }
    unsigned int GetAtlasHeight() const { return m_TexHeight; }
    void SetAtlasSize(unsigned int width, unsigned int height)
    {
        m_TexWidth = width;
        m_TexHeight = height;
    }
    unsigned int GetCellSize() const { return m_CellSize; }
    unsigned int GetCellIndex() const { return m_CellIndex; }

    // Atlas packing inside the current cell.
    struct IntRect
    {
        int x, y, width, height;
    };
    bool IsRectFree(int x, int y, int width, int height) const;
    // Where a free rectangle at (x, y) ends when it is moved left (then up) one pixel at a time
    // while IsRectFree holds and the coordinate stays at least 1: found in one pass over the
    // placed rectangles, as the edge of the nearest one in the way.
    int SlideLeft(int x, int y, int height) const;
    int SlideUp(int x, int y, int width) const;
    void ResetPacking();
    const std::vector<IntRect>& GetPlacedRects() const { return m_PlacedRects; }

    // Face lookups on this font's cache and its fallback fonts.
    FontFace FindFace(const std::string& name, int style);
    FontFace FindFaceWithCharacter(const std::string& name, int style, unsigned int code);
    static FontFace FindFaceForCharacter(Font& cacheOwner, const std::vector<std::string>& names, int style,
                                         unsigned int code);

    // Run after an atlas rebuild: every text mesh is rebuilt. The module that owns text meshes
    // installs it.
    using RefreshTextMeshesHook = void (*)();
    static void SetRefreshAllTextMeshesHook(RefreshTextMeshesHook hook);
    // How many rebuild notifications are running (the script callback fires at the outermost).
    static int GetRebuildNesting();

protected:
    ~Font() override;

private:
    int FindRecord(unsigned int code, int size, int style, bool forPresence);
    void StoreInLookups(int recordIndex);
    void AddCharacterInfo(const CharacterInfo& info);
    void CloseFaces();
    void NotifyTextureRebuilt();

    KerningValues m_KerningValues;
    float m_Kerning = 1.0f;
    float m_LineSpacing = 0.1f;
    int m_CharacterSpacing = 1;
    int m_CharacterPadding = 0;
    int m_AsciiStartOffset = 0;
    int m_FontSize = 0;
    int m_ConvertCase = 0;
    PPtr<Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;
    float m_PixelScale = 0.1f;
    std::vector<CharacterInfo> m_CharacterRects;
    // Indices into m_CharacterRects: the sorted override list and the 256-entry table (-1 unset).
    std::vector<int> m_OverrideList;
    int m_GlyphTable[256];
    std::vector<uint8_t> m_FontData;
    std::vector<std::string> m_FontNames;
    std::vector<PPtr<Font>> m_FallbackFonts;
    // Atlas packing state.
    std::vector<IntRect> m_PlacedRects;
    // The same rectangles' edges, one array per edge, in placement order: the free test runs
    // over them a block at a time, without a branch per rectangle.
    struct PlacedEdges
    {
        std::vector<int> left, top, right, bottom;
    };
    PlacedEdges m_PlacedEdges;
    mutable size_t m_LastBlocker = 0;
    struct CornerOrder
    {
        bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const
        {
            const int sa = a.first + a.second, sb = b.first + b.second;
            return sa != sb ? sa < sb : a.first < b.first;
        }
    };
    using Corner = std::pair<int, int>;
    // The corners a glyph may go to, each once, in CornerOrder: a sorted array rather than a
    // tree, since a cell holds a few hundred at most and a glyph's rendering and upload between
    // two placements leave little of a tree's nodes in the cache.
    std::vector<Corner> m_CornerPoints;
    // The corner the next walk starts at; the array's size for its end.
    size_t m_StartPosition = 0;
    // Adds a corner that is not there yet, keeping the start at the same corner.
    void InsertCorner(const Corner& corner);
    unsigned int m_TexWidth = 256;
    unsigned int m_TexHeight = 256;
    unsigned int m_CellSize = 1;
    unsigned int m_CellIndex = 0;
    unsigned int m_DefaultStyle = 0;
    float m_Ascent = 0.0f;
    int m_FontRenderingMode = 0;
    FontFaceCache m_FaceCache;
};

// Every loaded TextMesh rebuilds its mesh.
void RefreshAllTextMeshes();

// The FreeType library and the system font tables: the Font class's initialiser and clean-up.
void InitializeFontEngine();
void CleanupFontEngine();
bool IsFontEngineInitialized();

// The folders whose font files (.ttf, .ttc, .otf, .dfont, not in sub-folders) serve system
// fonts; the host sets them at start-up. Setting them forgets the system font map, which the
// next lookup builds again.
void SetSystemFontFolders(const std::vector<std::string>& folders);
const std::vector<std::string>& GetSystemFontFolders();
// Family and style of a face of a system font file.
struct SystemFontFaceInfo
{
    std::string family;
    std::string styleName;
    long styleFlags = 0;
    long faceFlags = 0;
    long faceCount = 0;
};
bool ReadFontFileFaceInfo(const std::string& path, int faceIndex, SystemFontFaceInfo& info);
std::vector<std::string> ListSystemFontFiles();
// The (path, face index) that serves (family, style code), or false.
bool LookupSystemFont(const std::string& family, int style, std::string& path, int& faceIndex);
const std::vector<std::string>& GetFallbackFontNames();
// The FreeType library handle; null when FreeType could not start.
struct FT_LibraryRec_* GetFreeTypeLibrary();
