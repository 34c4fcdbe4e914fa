/*
 * Keeps generated text meshes so that a text drawn again with the same parameters is not laid out
 * again. A lookup normalises its parameters, hashes them to a bucket and compares the entries
 * there; a miss creates an entry, has the generator fill it and files it in both the list and the
 * index. The two containers hold the same pointers, the list owning them, so an entry must enter
 * and leave both together. Lookups and draws stamp the frame number by which the purge decides
 * what to delete. The entry's own methods turn its local caret positions into positions inside a
 * caller's rectangle and back.
 */
#include "Runtime/Rendering/TextMeshCache.h"

#include "Runtime/Core/GameTime.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Rendering/DrawMeshSubMesh.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/TextMeshGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
// The entries in order of creation, and the same entries by a hash of every key field but the
// anchor and alignment (which a lookup may leave open); each bucket keeps creation order, so the
// first match in a bucket is the first match in the cache.
std::vector<CachedTextMesh*> s_Cache;
std::unordered_map<uint64_t, std::vector<CachedTextMesh*>> s_Index;
// Instance ID rather than a pointer, so a font that is no longer loaded is noticed; 0 while none
// has been found.
int s_DefaultFont = 0;

uint64_t Mix(uint64_t hash, uint64_t value)
{
    return (hash ^ value) * 0x100000001B3ULL;
}

// Equal floats give equal bits, but for the two zeros.
uint64_t FloatBits(float value)
{
    // Both zeros keep bits at 0: they compare equal in the lookup, so they must land in the same
    // bucket.
    uint32_t bits = 0;
    if (value != 0.0F)
        std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A field hashed here must also be compared in GetCachedTextMesh, and must not change while the
// entry is indexed, or Unindex searches the wrong bucket.
uint64_t KeyHash(const UTF16String& text, int font, float wrapWidth, float tabSize, float lineSpacing, bool richText,
                 bool pixelCorrect, ColorRGBA32 color, int fontSize, int fontStyle)
{
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (int i = 0; i < text.GetLength(); ++i)
        hash = Mix(hash, text.GetText()[i]);
    hash = Mix(hash, static_cast<uint32_t>(font));
    hash = Mix(hash, FloatBits(wrapWidth));
    hash = Mix(hash, FloatBits(tabSize));
    hash = Mix(hash, FloatBits(lineSpacing));
    hash = Mix(hash, (richText ? 1U : 0U) | (pixelCorrect ? 2U : 0U));
    hash = Mix(hash, uint64_t(color.r) | uint64_t(color.g) << 8 | uint64_t(color.b) << 16 | uint64_t(color.a) << 24);
    hash = Mix(hash, static_cast<uint32_t>(fontSize));
    return Mix(hash, static_cast<uint32_t>(fontStyle));
}

uint64_t EntryHash(const CachedTextMesh& entry)
{
    return KeyHash(entry.text, entry.font, entry.wrapWidth, entry.tabSize, entry.lineSpacing, entry.richText,
                   entry.pixelCorrect, entry.color, entry.fontSize, entry.fontStyle);
}

// Call this before deleting the entry, as the hash is recomputed from its fields.
void Unindex(CachedTextMesh* entry)
{
    auto bucket = s_Index.find(EntryHash(*entry));
    if (bucket == s_Index.end())
        return;
    std::vector<CachedTextMesh*>& entries = bucket->second;
    entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    if (entries.empty())
        s_Index.erase(bucket);
}

// Halves go up, for negative values too: 2.5 gives 3 and -2.5 gives -2.
float Round(float value)
{
    return std::floor(value + 0.5f);
}
} // namespace

Font* GetDefaultFont()
{
    if (s_DefaultFont != 0)
        if (Font* font = ObjectCast<Font>(Object::FindLoaded(s_DefaultFont)))
            return font;
    Font* font = ResourceManager::GetBuiltinResource<Font>("Arial.ttf");
    s_DefaultFont = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

CachedTextMesh::~CachedTextMesh()
{
    // The mesh may have gone already (every object is destroyed at shut-down).
    if (mesh != nullptr && Object::FindLoaded(meshInstanceID) == mesh)
        DestroyObjectNow(mesh);
}

Font* CachedTextMesh::GetFont() const
{
    if (Font* found = ObjectCast<Font>(Object::FindLoaded(font)))
        return found;
    return GetDefaultFont();
}

float CachedTextMesh::GetLineHeight() const
{
    Font* f = GetFont();
    const float height = f != nullptr ? f->GetLineSpacing(fontSize) : 0.0f;
    return pixelCorrect ? Round(height) : height;
}

// Anchors 0 to 8 count row by row from the top left. No width is subtracted for x, because the
// generator has already shifted each line around x = 0 by its alignment. Anchor 5 is column 2, row
// 1: in a rectangle at (10, 20) of 100 x 40, with a text 16 high, the origin is x = 110, y = (20 +
// 60 - 16) / 2 = 32.
Vector2f CachedTextMesh::GetAlignedOrigin(const Rectf& rect) const
{
    if (anchor < 0 || anchor > 8)
        return Vector2f(0, 0);
    const float h = bounds.height;
    const int column = anchor % 3;
    const int row = anchor / 3;
    float x = column == 0 ? rect.x : column == 1 ? rect.x + rect.width / 2 : rect.x + rect.width;
    float y = row == 0 ? rect.y : row == 1 ? (rect.y + (rect.y + rect.height) - h) / 2 : rect.y + rect.height - h;
    if (pixelCorrect)
    {
        x = Round(x);
        y = Round(y);
    }
    return Vector2f(x, y);
}

Vector2f CachedTextMesh::GetCursorPosition(const Rectf& rect, int characterIndex) const
{
    const Vector2f origin = GetAlignedOrigin(rect);
    if (cursorPositions.empty())
        return origin;
    // There is one caret more than laid-out characters, the last standing behind the text. For
    // "abc" the index 99 becomes 3, and -1 becomes 0.
    int index = std::min({characterIndex, text.GetLength(), kMaxTextMeshCharacters,
                          static_cast<int>(cursorPositions.size()) - 1});
    index = std::max(index, 0);
    return Vector2f(origin.x + cursorPositions[index].x, origin.y + cursorPositions[index].y);
}

// Binary search that takes the carets to be ordered by line, then by x. With carets at x = 0, 10
// and 20 on one line, a local x of 14 picks index 1, whose range runs from 5 to 15.
int CachedTextMesh::GetCursorIndex(const Rectf& rect, const Vector2f& point) const
{
    const Vector2f origin = GetAlignedOrigin(rect);
    const Vector2f local(point.x - origin.x, point.y - origin.y);
    const float lineHeight = GetLineHeight();
    const int count = static_cast<int>(cursorPositions.size());
    int lo = 0, hi = count - 1;
    for (;;)
    {
        // Reached when the point lies outside every caret's range, such as below the last line,
        // which gives the last caret; without carets the result is 0.
        if (hi < lo)
            return std::max(hi, 0);
        const int mid = (lo + hi) / 2;
        const float y = cursorPositions[mid].y;
        if (local.y - lineHeight >= y)
        {
            lo = mid + 1;
            continue;
        }
        if (local.y < y)
        {
            hi = mid - 1;
            continue;
        }
        const int next = std::min(mid + 1, count - 1);
        // A neighbour on another line counts as very far away, so the caret at a line's end also
        // takes points well to its right.
        const float nextX = cursorPositions[next].y == y ? cursorPositions[next].x : 10000.0f;
        if ((cursorPositions[mid].x + nextX) / 2 < local.x)
        {
            lo = mid + 1;
            continue;
        }
        const int previous = std::max(mid - 1, 0);
        const float previousX = cursorPositions[previous].y == y ? cursorPositions[previous].x : -10000.0f;
        if (local.x >= (cursorPositions[mid].x + previousX) / 2)
            return mid;
        hi = mid - 1;
    }
}

void CachedTextMesh::Render(const VertexChannelMap& channels)
{
    if (mesh != nullptr)
        DrawMeshSubMesh(channels, *mesh, 0);
    lastUsedFrame = GetGameFrameCount();
}

CachedTextMesh* GetCachedTextMesh(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth,
                                  float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                  int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = GetDefaultFont();
    if (alignment == kAlignmentFromAnchor)
        alignment = anchor % 3;
    bool overrideIgnored = false;
    if (font != nullptr && !font->IsDynamic())
    {
        // Dropping the overrides before hashing lets requests that differ only in them share one
        // entry.
        overrideIgnored = fontSize != 0 || fontStyle != 0;
        fontSize = 0;
        fontStyle = 0;
    }
    const int fontID = font != nullptr ? font->GetInstanceID() : 0;
    const uint64_t hash =
        KeyHash(text, fontID, wrapWidth, tabSize, lineSpacing, richText, pixelCorrect, color, fontSize, fontStyle);
    // A named vector keeps the conditional below an lvalue, so the loop walks the bucket itself
    // instead of a copy.
    static const std::vector<CachedTextMesh*> kNone;
    const auto bucket = s_Index.find(hash);
    for (CachedTextMesh* entry : bucket != s_Index.end() ? bucket->second : kNone)
    {
        // Different keys can share a hash, hence the full comparison. With kAnyAnchor the oldest
        // entry that matches otherwise is taken, whatever its alignment.
        if (entry->font != fontID || (anchor != kAnyAnchor && (entry->anchor != anchor || entry->alignment != alignment)))
            continue;
        if (entry->wrapWidth != wrapWidth || entry->tabSize != tabSize || entry->lineSpacing != lineSpacing)
            continue;
        if (!(entry->text == text) || entry->fontSize != fontSize || entry->fontStyle != fontStyle)
            continue;
        if (entry->richText != richText || entry->pixelCorrect != pixelCorrect || !(entry->color == color))
            continue;
        entry->lastUsedFrame = GetGameFrameCount();
        return entry;
    }
    // Warning only after a miss keeps a cached text from repeating it at every lookup.
    if (overrideIgnored)
        VORTA_WARNING("Font size and style overrides are only supported for dynamic fonts.");
    auto* entry = new CachedTextMesh();
    entry->wrapWidth = wrapWidth;
    // The wildcard is not a real position, so the entry is stored as top left.
    entry->anchor = anchor == kAnyAnchor ? 0 : anchor;
    entry->alignment = alignment;
    entry->lineSpacing = lineSpacing;
    entry->tabSize = tabSize;
    entry->richText = richText;
    entry->font = fontID;
    entry->fontSize = fontSize;
    entry->fontStyle = fontStyle;
    entry->color = color;
    entry->pixelCorrect = pixelCorrect;
    entry->text.CopyFrom(text);
    entry->lastUsedFrame = 0;
    // Generating may rebuild a dynamic font's atlas, which clears the cache and refreshes the
    // text meshes (adding entries of their own): the new entry joins the cache only afterwards.
    TextMeshGenerator::Generate(*entry);
    s_Cache.push_back(entry);
    // The bucket is looked up afresh, since generating may have changed the index and invalidated
    // the earlier iterator.
    s_Index[hash].push_back(entry);
    return entry;
}

void PurgeStaleTextMeshes()
{
    const int frame = GetGameFrameCount();
    // Going backwards, an erase shifts only entries already visited. An entry last used in frame
    // 100 survives frame 105 and goes in frame 106.
    for (size_t i = s_Cache.size(); i-- > 0;)
    {
        if (frame - s_Cache[i]->lastUsedFrame > 5)
        {
            Unindex(s_Cache[i]);
            delete s_Cache[i];
            s_Cache.erase(s_Cache.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void ClearTextMeshCache()
{
    // Both containers are emptied before the first delete, so neither holds a dying entry while
    // meshes are destroyed. Pointers handed out earlier are invalid afterwards.
    std::vector<CachedTextMesh*> entries;
    entries.swap(s_Cache);
    s_Index.clear();
    for (CachedTextMesh* entry : entries)
        delete entry;
}

size_t GetTextMeshCacheSize()
{
    return s_Cache.size();
}
