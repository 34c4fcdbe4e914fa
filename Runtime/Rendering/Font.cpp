/*
 * Keeps a font's character records, finds them by code, size and style, and for dynamic fonts
 * renders glyphs on demand into one alpha atlas. RequestCharacters drives the dynamic path: it
 * looks up the characters, has AddCharacterToTexture pack and upload the missing ones, and when
 * packing fails clears the atlas, later also grows it, and starts over. Records live in
 * m_CharacterRects, while m_GlyphTable and m_OverrideList hold positions in it, so the lookups are
 * rebuilt whenever the records are replaced. Request a text's characters before reading their
 * records, since a rebuild moves glyphs and drops old records.
 */
#include "Runtime/Rendering/Font.h"

#include "Runtime/Core/GameTime.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// Marks a record that has no index of its own; CacheCharacterRects replaces it with the record's
// position.
constexpr unsigned int kUnsetIndex = static_cast<unsigned int>(-1);
constexpr unsigned int kLargestAtlas = 4096;
constexpr const char* kAtlasTooSmall =
    "Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. "
    "Try using less text or a smaller font size.";

Font::RefreshTextMeshesHook s_RefreshTextMeshes = nullptr;
// Shared by all fonts, so a rebuild set off by another font's refresh also counts as nested.
int s_RebuildNesting = 0;

// Orders by index, then size, then style. m_OverrideList is kept in this order and its binary
// searches depend on it. Style is compared as unsigned, so a negative one sorts last.
bool KeyLess(const CharacterInfo& a, unsigned int index, int size, int style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return static_cast<unsigned int>(a.style) < static_cast<unsigned int>(style);
}

bool SameKey(const CharacterInfo& a, const CharacterInfo& b)
{
    return a.index == b.index && a.size == b.size && a.style == b.style;
}

// Rounds up: 100 gives 128, 128 stays 128 and 0 gives 1. The second test stops at the top bit,
// because one more shift would give 0 and the loop would not end.
unsigned int NextPowerOfTwo(unsigned int value)
{
    unsigned int result = 1;
    while (result < value && result < 0x80000000u)
        result <<= 1;
    return result;
}

// A device maximum of zero or less gives 0 here instead of wrapping to a huge unsigned number.
unsigned int AtlasLimit()
{
    const int caps = GetGraphicsCaps().maxTextureSize;
    return std::min<unsigned int>(caps > 0 ? static_cast<unsigned int>(caps) : 0, kLargestAtlas);
}

// Alpha8 takes one byte per pixel, so the size is width * height and the rows in data must follow
// each other without gaps. Without a device nothing is uploaded.
void UploadToAtlas(Texture2D& texture, const uint8_t* data, int x, int y, int width, int height)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    device->UploadTextureSubData2D(texture.GetTextureID(), data, width * height, 0, x, y, width, height,
                                   kTexFormatAlpha8, texture.GetUploadColorSpace());
}
} // namespace

template <class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(index, "index");
    transfer.Transfer(uv, "uv");
    transfer.Transfer(vert, "vert");
    transfer.Transfer(width, "width");
    transfer.Transfer(flipped, "flipped", kAlignBytesMetaFlag);
    // Size and style are not in the stream, so loaded records get 0 for both, the key FindRecord
    // uses for the font's own size and plain style.
    if (transfer.IsReading())
    {
        size = 0;
        style = 0;
    }
}

template <class TransferFunction>
void KerningValues::Transfer(TransferFunction& transfer)
{
    transfer.TransferSTLStyleArray(entries);
}

// A binary search, so entries must be sorted by their pair of characters. On a miss offset keeps
// the caller's value.
bool KerningValues::Find(uint16_t first, uint16_t second, float& offset) const
{
    const std::pair<uint16_t, uint16_t> key{first, second};
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const Entry& entry, const std::pair<uint16_t, uint16_t>& k) { return entry.first < k; });
    if (it == entries.end() || it->first != key)
        return false;
    offset = it->second;
    return true;
}

Font::Font(MemLabelId label, int mode) : NamedObject(label, mode)
{
    // -1 marks an index without a record; 0 would mean the first record.
    std::fill(std::begin(m_GlyphTable), std::end(m_GlyphTable), -1);
    // Seeds the corner list with (0, 0), without which packing has no position to try.
    ResetPacking();
}

Font::~Font()
{
    CloseFaces();
}

void Font::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "Font", sizeof(Font), ProduceObject<Font>, false);
    ::RegisterTransferFunctions<Font>();
}

void Font::InitializeClass()
{
    InitializeFontEngine();
}

void Font::CleanupClass()
{
    CleanupFontEngine();
}

void Font::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

void Font::Reset()
{
    NamedObject::Reset();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    if (transfer.IsReading())
        CloseFaces(); // the faces read the font data that is about to be replaced
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    // Has to come before the character records, since its value decides below whether they are
    // kept.
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    if (m_ConvertCase == kDynamicFont)
    {
        // A dynamic font's records are made at run time; whatever a file holds is dropped.
        std::vector<CharacterInfo> none;
        // Still transferred, so that the field keeps its place in the stream; a write puts out an
        // empty list.
        transfer.Transfer(none, "m_CharacterRects");
        if (transfer.IsReading())
            m_CharacterRects.clear();
    }
    else
    {
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    }
    transfer.Transfer(m_Texture, "m_Texture", 1);
    transfer.Transfer(m_KerningValues, "m_KerningValues", 1);
    transfer.Transfer(m_PixelScale, "m_PixelScale", 1);
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData", 1);
    transfer.Align();
    // The stream holds the size as a float. Reading drops a fraction, so 16.5 becomes 16.
    float fontSize = static_cast<float>(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", 1);
    if (transfer.IsReading())
        m_FontSize = static_cast<int>(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", 1);
    transfer.Transfer(m_FontNames, "m_FontNames", 1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", 1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

template void Font::Transfer(BinaryReadTransfer&);
template void Font::Transfer(BinaryWriteTransfer&);
template void Font::Transfer(PPtrRemapTransfer&);
template void Font::Transfer(TypeTreeTransfer&);

void Font::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    // Runs once, since the scale is positive afterwards. With m_PixelScale -2 and an atlas 256
    // wide, scale is 2 / 256 = 0.0078125, so each vert becomes 128 by -128, a width of 0.0625
    // becomes 8 and the line spacing grows 128 times.
    if (m_PixelScale < 0.0f)
    {
        // Old data kept the scale as minus the atlas width in world units.
        Texture* atlas = m_Texture.Deref();
        if (atlas == nullptr)
            if (Material* material = m_DefaultMaterial.Deref())
                atlas = material->GetTexture(FastPropertyName("_MainTex"));
        // Without an atlas, or with one of zero width, a scale of 1 avoids the division and leaves
        // widths and line spacing as loaded.
        const float scale = atlas != nullptr && atlas->GetDataWidth() != 0
                                ? -m_PixelScale / static_cast<float>(atlas->GetDataWidth())
                                : 1.0f;
        m_PixelScale = scale;
        for (CharacterInfo& info : m_CharacterRects)
        {
            info.vert = Rectf{0.0f, 0.0f, 1.0f / scale, -1.0f / scale};
            info.width /= scale;
        }
        m_LineSpacing /= scale;
    }
    // Loading replaced the records, so the positions held in the lookups are stale until this
    // runs.
    CacheCharacterRects();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            VORTA_ERROR("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        LoadFontData();
        ResetCachedTexture();
    }
    if ((awakeMode & 1) == 0)
        RefreshAllTextMeshes();
}

// With m_ConvertCase 1 and an offset of 32, code 97 becomes 65 and then index 33. A code below a
// positive offset wraps to a huge value, which the bound of 255 in FindRecord keeps out of
// m_GlyphTable.
unsigned int Font::CharacterToIndex(unsigned int code) const
{
    if (m_ConvertCase == 1 && code >= 97 && code <= 122)
        code -= 32;
    else if (m_ConvertCase == 2 && code >= 65 && code <= 90)
        code += 32;
    return code - static_cast<unsigned int>(m_AsciiStartOffset);
}

// Returns a position in m_CharacterRects, or -1. Indices up to 255 at size 0 and style 0 are read
// straight from m_GlyphTable; the others are searched in m_OverrideList. forPresence affects the
// table path alone, where a record of zero width then counts as missing.
int Font::FindRecord(unsigned int code, int size, int style, bool forPresence)
{
    const unsigned int index = CharacterToIndex(code);
    // Records at the font's own size are stored with size 0, so asking by 0 or by the actual size
    // has to reach the same key.
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        VORTA_ERROR("Font size and style overrides are only supported for dynamic fonts.");
        size = 0;
        style = 0;
    }
    if (index <= 255 && size == 0 && style == 0)
    {
        const int record = m_GlyphTable[index];
        if (forPresence && record >= 0 && m_CharacterRects[record].width == 0.0f)
            return -1;
        return record;
    }
    // The comparison uses the captured key; the 0 passed as the value is ignored.
    auto it = std::lower_bound(m_OverrideList.begin(), m_OverrideList.end(), 0, [&](int record, int) {
        return KeyLess(m_CharacterRects[record], index, size, style);
    });
    if (it == m_OverrideList.end())
        return -1;
    const CharacterInfo& found = m_CharacterRects[*it];
    // The search stops at the first key not below the wanted one, which may be a different key.
    if (found.index != index || found.size != size || found.style != style)
        return -1;
    return *it;
}

// A hit also stamps the record with the current frame, which is what makes RequestCharacters keep
// the glyph across a rebuild.
bool Font::HasCharacterInfo(unsigned int code, int size, int style)
{
    const int record = FindRecord(code, size, style, true);
    if (record < 0)
        return false;
    m_CharacterRects[record].lastUsedFrame = GetGameFrameCount();
    return true;
}

// A dynamic font answers without a lookup: a code above 31 counts as present even before its glyph
// is rendered.
bool Font::HasCharacter(unsigned int code)
{
    if (IsDynamic())
        return code > 31;
    return HasCharacterInfo(code, 0, 0);
}

// A miss resets the three outputs, so nothing from an earlier call stays in them.
bool Font::GetCharacterRenderInfo(unsigned int code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped)
{
    const int record = FindRecord(code, size, style, false);
    if (record < 0)
    {
        vert = Rectf{};
        uv = Rectf{};
        flipped = false;
        return false;
    }
    const CharacterInfo& info = m_CharacterRects[record];
    vert = info.vert;
    uv = info.uv;
    flipped = info.flipped;
    return true;
}

// m_Kerning is a factor on the stored width: 1.5 on a width of 10 gives 15. A missing character
// takes no room.
float Font::GetCharacterWidth(unsigned int code, int size, int style)
{
    const int record = FindRecord(code, size, style, false);
    return record < 0 ? 0.0f : m_Kerning * m_CharacterRects[record].width;
}

// The pointer leads into m_CharacterRects, so it holds only until a record is added or the records
// are replaced.
const CharacterInfo* Font::FindCharacterInfo(unsigned int code, int size, int style)
{
    const int record = FindRecord(code, size, style, false);
    return record < 0 ? nullptr : &m_CharacterRects[static_cast<size_t>(record)];
}

// Looks up twice because the answers can differ: a zero-width record from the table leaves inAtlas
// false and its frame unstamped, yet is still returned.
const CharacterInfo* Font::FindCharacterInfoForText(unsigned int code, int size, int style, int frame, bool& inAtlas)
{
    const int present = FindRecord(code, size, style, true);
    inAtlas = present >= 0;
    if (inAtlas)
        m_CharacterRects[static_cast<size_t>(present)].lastUsedFrame = frame;
    return FindCharacterInfo(code, size, style);
}

// After a failed growth the recorded size and the texture's size differ, and this stays false
// until a reset brings them together. It is also false for a font that is not dynamic.
bool Font::IsAtlasInPlace() const
{
    const Texture2D* atlas = ObjectCast<Texture2D>(m_Texture.Deref());
    return IsDynamic() && atlas != nullptr && atlas->GetDataWidth() == static_cast<int>(m_TexWidth) &&
           atlas->GetDataHeight() == static_cast<int>(m_TexHeight);
}

// A spacing of 20 at font size 16 gives 20 * 32 / 16 = 40 for size 32. Size 0 means the font's own
// size, and a font size of 0 skips the division.
float Font::GetLineSpacing(int size) const
{
    if (size != 0 && m_FontSize != 0)
        return m_LineSpacing * static_cast<float>(size) / static_cast<float>(m_FontSize);
    return m_LineSpacing;
}

// Enters one record by its position. In the table a later record with the same key replaces the
// earlier one, unlike in the sorted list.
void Font::StoreInLookups(int recordIndex)
{
    const CharacterInfo& info = m_CharacterRects[recordIndex];
    if (info.index <= 255 && info.size == 0 && info.style == 0)
    {
        m_GlyphTable[info.index] = recordIndex;
        return;
    }
    auto it = std::lower_bound(m_OverrideList.begin(), m_OverrideList.end(), 0, [&](int record, int) {
        return KeyLess(m_CharacterRects[record], info.index, info.size, info.style);
    });
    if (it != m_OverrideList.end() && SameKey(m_CharacterRects[*it], info))
        return; // the first record of a key stays
    m_OverrideList.insert(it, recordIndex);
}

// Rebuilds both lookups from nothing. Needed whenever m_CharacterRects is replaced or cleared,
// because old positions would lead to other records or past the end.
void Font::CacheCharacterRects()
{
    std::fill(std::begin(m_GlyphTable), std::end(m_GlyphTable), -1);
    m_OverrideList.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        if (m_CharacterRects[i].index == kUnsetIndex)
            m_CharacterRects[i].index = static_cast<unsigned int>(i);
        StoreInLookups(static_cast<int>(i));
    }
}

void Font::SetCharacterRects(const std::vector<CharacterInfo>& rects)
{
    m_CharacterRects = rects;
    for (CharacterInfo& info : m_CharacterRects)
        info.lastUsedFrame = 0;
    CacheCharacterRects();
}

// Appending leaves the positions of earlier records valid, so only the new one has to be entered.
void Font::AddCharacterInfo(const CharacterInfo& info)
{
    m_CharacterRects.push_back(info);
    StoreInLookups(static_cast<int>(m_CharacterRects.size() - 1));
}

Material* Font::GetMaterial() const
{
    return m_DefaultMaterial.Deref();
}

Texture* Font::GetTexture() const
{
    return m_Texture.Deref();
}

// --- Atlas packing -------------------------------------------------------------------------

bool Font::IsRectFree(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0)
        return false;
    // Positions are relative to the current cell, not the atlas, so m_CellSize is the limit both
    // ways. The sums are made in 64 bits so that they cannot overflow before the test.
    if (static_cast<long long>(x) + width > static_cast<long long>(m_CellSize) ||
        static_cast<long long>(y) + height > static_cast<long long>(m_CellSize))
        return false;
    const int right = x + width;
    const int bottom = y + height;
    const int* lefts = m_PlacedEdges.left.data();
    const int* tops = m_PlacedEdges.top.data();
    const int* rights = m_PlacedEdges.right.data();
    const int* bottoms = m_PlacedEdges.bottom.data();
    auto overlaps = [&](size_t i) {
        // Edges are half-open: a rectangle ending at 10 leaves a candidate at x = 10 free. Plain &
        // evaluates all four tests without branching.
        return (x < rights[i]) & (y < bottoms[i]) & (lefts[i] < right) & (tops[i] < bottom);
    };
    // The rectangle that refused the last candidate is tried first, then the newest first:
    // candidates that fail mostly meet a rectangle placed just before, or the same one again.
    const size_t count = m_PlacedEdges.left.size();
    // ResetPacking empties the edges but leaves m_LastBlocker, so an old index has to be checked
    // against the count.
    if (m_LastBlocker < count && overlaps(m_LastBlocker))
        return false;
    // A block is tested whole (the compiler makes it a few vector compares), and searched for
    // its newest overlap only when it has one.
    constexpr size_t kBlock = 8;
    size_t end = count;
    // With 20 rectangles this tests 12 to 19, then 4 to 11, and leaves 0 to 3 to the loop below.
    // On a hit, end stays at the top of that block, so the loop below finds the overlap within it.
    for (; end >= kBlock; end -= kBlock)
    {
        const size_t first = end - kBlock;
        int any = 0;
        for (size_t k = 0; k < kBlock; ++k)
            any |= overlaps(first + k);
        if (any != 0)
            break;
    }
    for (size_t i = end; i-- > 0;)
        if (overlaps(i))
        {
            m_LastBlocker = i;
            return false;
        }
    return true;
}

namespace
{
// Where a free rectangle moved toward 0 along one axis, from `position`, stops: at the far edge
// (`fars`) of the nearest placed rectangle that shares some of its span across that axis
// ([acrossStart, acrossEnd) against each one's [acrossNears, acrossFars)), or at 1. Since the
// rectangle is free where it is, each of those lies wholly before it or wholly after it along the
// axis, and only those before it are in the way.
int SlideToward(int position, int acrossStart, int acrossEnd, const int* acrossNears, const int* acrossFars,
                const int* fars, size_t count)
{
    if (position - 1 < 1)
        return position;
    // The far edge of a rectangle in the way, else 0 (no edge lies below 0, and the stop is at
    // least 1).
    auto edgeInTheWay = [&](size_t i) {
        const bool inTheWay = (acrossStart < acrossFars[i]) & (acrossNears[i] < acrossEnd) & (fars[i] <= position);
        // Negating true gives -1, all bits set, so the mask keeps the edge; false masks it to 0.
        // For position 50, a rectangle that shares the span and ends at 20 yields 20, and one that
        // ends at 60 yields 0.
        return fars[i] & -static_cast<int>(inTheWay);
    };
    // Whole blocks first: a loop of a fixed count the compiler makes vector compares and maxima.
    constexpr size_t kBlock = 8;
    int stop = 1;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (size_t k = 0; k < kBlock; ++k)
            stop = std::max(stop, edgeInTheWay(i + k));
    for (; i < count; ++i)
        stop = std::max(stop, edgeInTheWay(i));
    return stop;
}
} // namespace

// The rectangle must be free at (x, y), since SlideToward relies on that, and it is still free at
// the result, so SlideUp can follow.
int Font::SlideLeft(int x, int y, int height) const
{
    const PlacedEdges& edges = m_PlacedEdges;
    return SlideToward(x, y, y + height, edges.top.data(), edges.bottom.data(), edges.right.data(), edges.right.size());
}

int Font::SlideUp(int x, int y, int width) const
{
    const PlacedEdges& edges = m_PlacedEdges;
    return SlideToward(y, x, x + width, edges.left.data(), edges.right.data(), edges.bottom.data(), edges.bottom.size());
}

// Starts an empty cell. m_CellIndex is not touched, so moving to another cell needs that set
// separately.
void Font::ResetPacking()
{
    m_PlacedRects.clear();
    m_PlacedEdges.left.clear();
    m_PlacedEdges.top.clear();
    m_PlacedEdges.right.clear();
    m_PlacedEdges.bottom.clear();
    m_CornerPoints.clear();
    m_CornerPoints.push_back({0, 0});
    m_StartPosition = 0;
}

// Keeps the corners sorted by CornerOrder and without duplicates.
void Font::InsertCorner(const Corner& corner)
{
    const auto at = std::lower_bound(m_CornerPoints.begin(), m_CornerPoints.end(), corner, CornerOrder());
    if (at != m_CornerPoints.end() && !CornerOrder()(corner, *at))
        return;
    const size_t index = static_cast<size_t>(at - m_CornerPoints.begin());
    m_CornerPoints.insert(at, corner);
    // Inserting at or before the start position pushes the corner there up by one, and following
    // it keeps the next walk at the same corner. With a start of 3, a corner inserted at 3 makes
    // it 4.
    if (index <= m_StartPosition)
        ++m_StartPosition;
}

// Empties a dynamic font's records and atlas, at the size in m_TexWidth and m_TexHeight. The
// records go first, so they are gone even when this returns false. A font that is not dynamic is
// left as it is.
bool Font::ResetCachedTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    CacheCharacterRects();
    const unsigned int limit = AtlasLimit();
    if (m_TexWidth > limit || m_TexHeight > limit)
    {
        VORTA_ERROR("%s", kAtlasTooSmall);
        m_TexWidth = limit;
        m_TexHeight = limit;
        return false;
    }
    Texture2D* atlas = ObjectCast<Texture2D>(m_Texture.Deref());
    if (atlas == nullptr)
        return false;
    atlas->SetKeepOnDevice(true);
    const int width = static_cast<int>(m_TexWidth);
    const int height = static_cast<int>(m_TexHeight);
    // The texture is set up again only when its size is wrong or it is not on the device;
    // otherwise clearing it is enough.
    if (!(atlas->GetDataWidth() == width && atlas->GetDataHeight() == height && atlas->IsUploaded()))
    {
        if (!atlas->InitTexture(width, height, kTexFormatAlpha8, 0, 1, 0))
            return false;
        atlas->UpdateImageData();
    }
    const size_t bytes = static_cast<size_t>(width) * height;
    // The trailing () zeroes the buffer. Old pixels have to go because packing uploads the glyphs
    // alone, and their padding shows whatever the texture held.
    std::unique_ptr<uint8_t[]> zeros(new uint8_t[bytes]());
    UploadToAtlas(*atlas, zeros.get(), 0, 0, width, height);
    ResetPacking();
    m_CellIndex = 0;
    // Font size 20 asks for 160, rounded up to 256. A larger cell is kept, but no cell is wider
    // than the atlas.
    if (m_FontSize > 0)
        m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, NextPowerOfTwo(8u * static_cast<unsigned int>(m_FontSize))));
    return true;
}

// Doubles the smaller side, or the height when they are equal: 256 by 256 goes to 256 by 512, then
// to 512 by 512. Only the numbers change, so ResetCachedTexture has to follow, which checks the
// limit and resizes the texture.
void Font::GrowTexture(int size)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    const unsigned int wanted = size > 0 ? NextPowerOfTwo(4u * static_cast<unsigned int>(size)) : 1;
    m_CellSize = std::min(m_TexWidth, std::max(m_CellSize, wanted));
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        VORTA_ERROR("Font.names can only be set for dynamic fonts.");
        return;
    }
    // Equal names keep the atlas, since a reset would throw away the glyphs made so far.
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    ResetCachedTexture();
}

// False adds no record, but packing may have moved on to a later cell, so the caller resets the
// atlas before it tries again.
bool Font::AddCharacterToTexture(unsigned int code, int size, int style)
{
    Texture2D* atlas = ObjectCast<Texture2D>(m_Texture.Deref());
    // Packing places glyphs by the atlas size; a texture of another size (the state a failed
    // growth leaves) must be reset first, or glyphs would land outside it.
    if (atlas == nullptr || atlas->GetDataWidth() != static_cast<int>(m_TexWidth) ||
        atlas->GetDataHeight() != static_cast<int>(m_TexHeight))
        return false;

    GlyphBitmap glyph;
    // A glyph that fails to render goes on as a default GlyphBitmap. Returning false instead would
    // make the caller rebuild the atlas, which would not help.
    if (!RenderGlyph(code, size, style | static_cast<int>(m_DefaultStyle), glyph))
        glyph = GlyphBitmap{};

    std::vector<uint8_t> stored;
    const uint8_t* pixels = glyph.pixels;
    int storedWidth = glyph.width;
    int storedHeight = glyph.rows;
    bool flipped = false;
    if (glyph.width > glyph.rows)
    {
        // Wide glyphs are stored reflected across the anti-diagonal, so that cells fill by height.
        storedWidth = glyph.rows;
        storedHeight = glyph.width;
        flipped = true;
        stored.resize(static_cast<size_t>(storedWidth) * storedHeight);
        // For a glyph 3 wide and 2 high, the first pixel goes to row 2, column 1, the last of the
        // stored 2 by 3 image, and the last pixel goes to the front.
        if (glyph.pixels != nullptr)
            for (int j = 0; j < glyph.rows; ++j)
                for (int i = 0; i < glyph.width; ++i)
                    stored[static_cast<size_t>(glyph.width - 1 - i) * storedWidth + (glyph.rows - 1 - j)] =
                        glyph.pixels[static_cast<size_t>(j) * glyph.pitch + i];
        pixels = glyph.pixels != nullptr ? stored.data() : nullptr;
    }
    else if (glyph.pitch > glyph.width && glyph.pixels != nullptr)
    {
        // UploadToAtlas takes no pitch, so rows with extra bytes at the end are first copied
        // together.
        stored.resize(static_cast<size_t>(glyph.width) * glyph.rows);
        for (int j = 0; j < glyph.rows; ++j)
            std::memcpy(&stored[static_cast<size_t>(j) * glyph.width], glyph.pixels + static_cast<size_t>(j) * glyph.pitch,
                        glyph.width);
        pixels = stored.data();
    }

    const int p = m_CharacterPadding;
    const int s = m_CharacterSpacing;
    // The height is negative, so adding to y and subtracting from the height enlarges the
    // rectangle on both sides. With p = 1, (0, 10, 8, -10) becomes (-1, 11, 10, -12).
    const Rectf vert{glyph.vert.x - p, glyph.vert.y + p, glyph.vert.width + 2 * p, glyph.vert.height - 2 * p};
    // Padding counts on both sides, spacing once: a width of 10 with padding 1 and spacing 1 takes
    // 13.
    const int candidateWidth = storedWidth + s + 2 * p;
    const int candidateHeight = storedHeight + s + 2 * p;

    // Gives the first corner at or after from where the candidate fits, or the corner count when
    // there is none.
    auto walk = [&](size_t from) {
        for (size_t i = from; i < m_CornerPoints.size(); ++i)
            if (IsRectFree(m_CornerPoints[i].first, m_CornerPoints[i].second, candidateWidth, candidateHeight))
                return i;
        return m_CornerPoints.size();
    };
    size_t used = walk(m_StartPosition);
    while (used == m_CornerPoints.size())
    {
        // The walk began partway through the list, so the earlier corners get their turn before
        // the cell is given up as full.
        if (m_StartPosition != 0)
        {
            m_StartPosition = 0;
            used = walk(m_StartPosition);
            continue;
        }
        // A 256 by 512 atlas with cells of 128 has 4 * 2 = 8 cells. They are filled in order and
        // not revisited, so failing in the last one returns false. A glyph larger than a cell ends
        // here too.
        const unsigned int cells = (m_TexHeight / m_CellSize) * (m_TexWidth / m_CellSize);
        if (m_CellIndex + 1 >= cells)
            return false;
        ++m_CellIndex;
        ResetPacking();
        used = walk(m_StartPosition);
    }

    int x = m_CornerPoints[used].first;
    int y = m_CornerPoints[used].second;
    // SlideUp has to use the x that SlideLeft found, because other rectangles may lie above the
    // glyph there.
    x = SlideLeft(x, y, candidateHeight);
    y = SlideUp(x, y, candidateWidth);
    m_PlacedRects.push_back(IntRect{x, y, candidateWidth, candidateHeight});
    m_PlacedEdges.left.push_back(x);
    m_PlacedEdges.top.push_back(y);
    m_PlacedEdges.right.push_back(x + candidateWidth);
    m_PlacedEdges.bottom.push_back(y + candidateHeight);
    // The next walk starts at the corner after the one taken, which its removal moves into its place.
    m_CornerPoints.erase(m_CornerPoints.begin() + static_cast<std::ptrdiff_t>(used));
    // Has to be set before the two insertions, which shift it when they land at or before it.
    m_StartPosition = used;
    InsertCorner({x + candidateWidth, y});
    InsertCorner({x, y + candidateHeight});

    // With cells of 128 in an atlas 256 wide, cell 3 has offset 384, so it starts at x = 384 % 256
    // = 128 and y = 128 * (384 / 256) = 128.
    const unsigned int offset = m_CellSize * m_CellIndex;
    const int atlasX = x + static_cast<int>(offset % m_TexWidth);
    const int atlasY = y + static_cast<int>(m_CellSize * (offset / m_TexWidth));
    if (atlasX + candidateWidth > static_cast<int>(m_TexWidth) || atlasY + candidateHeight > static_cast<int>(m_TexHeight))
        return false; // a cell that does not lie inside the texture: the caller rebuilds
    // Only the glyph itself is written, inside its padding, which keeps the zeros from the last
    // reset.
    if (pixels != nullptr && storedWidth * storedHeight != 0)
        UploadToAtlas(*atlas, pixels, atlasX + p, atlasY + p, storedWidth, storedHeight);

    const float W = static_cast<float>(m_TexWidth);
    const float H = static_cast<float>(m_TexHeight);
    CharacterInfo info;
    info.index = code - static_cast<unsigned int>(m_AsciiStartOffset);
    // Starts at the bottom edge with a negative height, and takes in the padding but not the
    // spacing. A stored height of 30 with padding 1 at atlasY 0 in an atlas 256 high gives y = 32
    // / 256 = 0.125 and height -0.125.
    info.uv = Rectf{atlasX / W, (atlasY + storedHeight + 2 * p) / H, (storedWidth + 2 * p) / W,
                    -(storedHeight + 2 * p) / H};
    info.vert = vert;
    info.width = glyph.advance;
    // Must match the substitution in FindRecord, or the new glyph would not be found again.
    info.size = size == m_FontSize ? 0 : size;
    // The style as requested, without the m_DefaultStyle bits used for rendering, because lookups
    // ask with the requested style.
    info.style = style;
    info.lastUsedFrame = GetGameFrameCount();
    info.flipped = flipped;
    AddCharacterInfo(info);
    return true;
}

// Places the characters above 31 that the atlas lacks. The runs must be in order of start, as they
// are consumed in step with the text.
bool Font::RequestCharacters(const uint16_t* text, int length, int size, int style,
                             const std::vector<TextFormatChange>* runs)
{
    if (!IsDynamic())
        return true;
    Texture2D* atlas = ObjectCast<Texture2D>(m_Texture.Deref());
    // With no texture the reset still clears the records, and returns false.
    if (atlas == nullptr)
        return ResetCachedTexture();
    // A failed growth leaves the atlas size at the limit over a texture of the old size: the
    // atlas is set up at that size before anything is packed again.
    if (atlas->GetDataWidth() != static_cast<int>(m_TexWidth) || atlas->GetDataHeight() != static_cast<int>(m_TexHeight))
        if (!ResetCachedTexture())
            return false;

    // The characters to place: the text itself, until a rebuild adds this frame's other glyphs.
    std::vector<uint16_t> characters;
    const uint16_t* codes = text;
    int codeCount = std::max(length, 0);
    struct Override
    {
        int size, style;
    };
    std::vector<Override> overrides;
    int largestSize = 0;
    bool rebuilt = false;
    struct Entry
    {
        int style, size;
    };
    std::vector<Entry> stack;
    // HasCharacterInfo with the frame read once for the whole request.
    const int frame = GetGameFrameCount();
    auto IsInAtlas = [this](unsigned int code, int charSize, int charStyle, int usedFrame) {
        const int record = FindRecord(code, charSize, charStyle, true);
        if (record < 0)
            return false;
        m_CharacterRects[static_cast<size_t>(record)].lastUsedFrame = usedFrame;
        return true;
    };
    // The glyphs this pass has found or put in the atlas, direct-mapped: a text repeats its few
    // glyphs, and what is in the atlas stays there until a rebuild, which starts a new pass.
    struct Present
    {
        // Text codes have 16 bits, so an empty slot cannot match one.
        unsigned int code = ~0u;
        int size = 0;
        int style = 0;
    };
    constexpr unsigned int kPresentSlots = 256;
    std::vector<Present> present;
    for (;;)
    {
        present.assign(kPresentSlots, Present{});
        // The bottom entry holds the request's own style and size; closing tags do not pop it.
        stack.assign(1, Entry{style, size});
        size_t run = 0;
        bool restart = false;
        const int count = codeCount;
        for (int d = 0; d < count;)
        {
            // Applies the tags that start here and steps over their characters. An opening tag of
            // length 3 at 0 moves d to 3, and its style holds until a closing tag pops it.
            while (runs != nullptr && run < runs->size() && (*runs)[run].start <= d)
            {
                const TextFormatChange& change = (*runs)[run++];
                if (change.IsClosing())
                {
                    if (stack.size() > 1)
                        stack.pop_back();
                }
                else
                {
                    Entry top = stack.back();
                    if (change.flags & TextFormatChange::kBold)
                        top.style |= kStyleBold;
                    if (change.flags & TextFormatChange::kItalic)
                        top.style |= kStyleItalic;
                    if (change.flags & TextFormatChange::kSize)
                        top.size = change.size;
                    stack.push_back(top);
                }
                d += change.length;
            }
            if (d >= count)
                break;
            // The characters up to the next tag share the style and size on the stack, unless a
            // rebuild gave the frame's other glyphs their own.
            const int spanEnd = overrides.empty() ? (runs != nullptr && run < runs->size() ? std::min(count, (*runs)[run].start) : count)
                                                  : d + 1;
            int charStyle = stack.back().style;
            int charSize = stack.back().size;
            if (!overrides.empty() && overrides[d].size != -1)
            {
                charSize = overrides[d].size;
                charStyle = overrides[d].style;
            }
            // Both a request and a record kept across a rebuild may say 0 for the font's own size,
            // but rendering and growing need the real one.
            if (charSize == 0)
                charSize = m_FontSize;
            largestSize = std::max(largestSize, charSize);
            const unsigned int hash = static_cast<unsigned int>(charStyle) * 31u ^ static_cast<unsigned int>(charSize) * 131u;
            for (; d < spanEnd; ++d)
            {
                const unsigned int code = codes[d];
                // Glyphs that share a slot overwrite each other, which costs a repeated lookup but
                // gives no wrong match, since all three values are compared.
                Present& slot = present[(code ^ hash) & (kPresentSlots - 1)];
                if (slot.code == code && slot.size == charSize && slot.style == charStyle)
                    continue;
                if (code > 31 && !IsInAtlas(code, charSize, charStyle, frame) &&
                    !AddCharacterToTexture(code, charSize, charStyle))
                {
                    restart = true;
                    break;
                }
                slot = Present{code, charSize, charStyle};
            }
            if (!restart)
                continue;
            if (!rebuilt)
            {
                // First keep only what this frame uses: the request's characters plus every
                // glyph asked for in this frame, with its own size and style.
                rebuilt = true;
                characters.assign(text, text + codeCount);
                // Size -1 marks the text's own characters, which take their format from the tags;
                // 0 would not do, as records use it.
                overrides.assign(characters.size(), Override{-1, 0});
                // Has to run before the reset below, which clears the records it reads.
                for (const CharacterInfo& info : m_CharacterRects)
                    if (info.lastUsedFrame == frame)
                    {
                        characters.push_back(static_cast<uint16_t>(info.index));
                        overrides.push_back(Override{info.size, info.style});
                    }
                codes = characters.data();
                codeCount = static_cast<int>(characters.size());
            }
            else
            {
                // Each further failure doubles one side, so the passes end with the glyphs placed
                // or with the reset refusing a size above the limit.
                GrowTexture(largestSize);
            }
            if (!ResetCachedTexture())
                return false;
            // The reset emptied the atlas, so the next pass starts again at the first character.
            break;
        }
        if (!restart)
            break;
    }
    // Waits until the last pass is done, because only then do the glyphs have their final places.
    if (rebuilt)
        NotifyTextureRebuilt();
    return true;
}

// Text meshes built earlier hold old atlas coordinates, so the cache is cleared before the
// refresh, which could otherwise pick up stale meshes.
void Font::NotifyTextureRebuilt()
{
    ++s_RebuildNesting;
    ClearTextMeshCache();
    RefreshAllTextMeshes();
    // The value before the decrement is 1 only in the outermost call. A rebuild caused by the
    // refresh does its own refreshing but leaves the managed callback to that call.
    const int before = s_RebuildNesting--;
    if (before != 1)
        return;
    MonoManager* manager = GetMonoManagerPtr();
    const ScriptingMethod* method =
        manager != nullptr ? manager->GetCommonClasses().fontInvokeFontTextureRebuildCallback : nullptr;
    if (method == nullptr)
        return;
    MonoObject* managed = GetManagedWrapperForObject(this);
    if (managed == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = managed;
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.Invoke();
}

void Font::SetRefreshAllTextMeshesHook(RefreshTextMeshesHook hook)
{
    s_RefreshTextMeshes = hook;
}

// Above zero only while a rebuild is clearing the cache and refreshing text meshes.
int Font::GetRebuildNesting()
{
    return s_RebuildNesting;
}

// Does nothing until a hook is set.
void RefreshAllTextMeshes()
{
    if (s_RefreshTextMeshes != nullptr)
        s_RefreshTextMeshes();
}
