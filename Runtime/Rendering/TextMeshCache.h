#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Rendering/UTF16String.h"

#include <vector>

class Font;
class Mesh;
struct VertexChannelMap;

// One generated text: the parameters it was laid out with (its cache key), the mesh of one quad
// per character with a sub-mesh per material, the caret positions and the bounds, all around a
// local origin (left lines start at x = 0, the first line's top at y = 0, y downwards).
class CachedTextMesh
{
public:
    CachedTextMesh() = default;
    CachedTextMesh(const CachedTextMesh&) = delete;
    CachedTextMesh& operator=(const CachedTextMesh&) = delete;
    ~CachedTextMesh();

    // Where the origin goes inside `rect` for the anchor (pixel correct: whole pixels).
    Vector2f GetAlignedOrigin(const Rectf& rect) const;
    Vector2f GetCursorPosition(const Rectf& rect, int characterIndex) const;
    int GetCursorIndex(const Rectf& rect, const Vector2f& point) const;
    // Draws the first sub-mesh and marks the entry used in this frame.
    void Render(const VertexChannelMap& channels);
    Font* GetFont() const;
    float GetLineHeight() const;

    float wrapWidth = 0.0f;
    int anchor = 0;
    int alignment = 0;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    bool richText = false;
    int font = 0;
    int fontSize = 0;
    int fontStyle = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    bool pixelCorrect = false;
    Rectf bounds;
    UTF16String text;
    Mesh* mesh = nullptr;
    int meshInstanceID = 0;
    std::vector<Vector2f> cursorPositions;
    int lastUsedFrame = 0;
};

// Alignment value that takes the alignment from the anchor's column, and the anchor value that
// accepts an entry of any anchor.
constexpr int kAlignmentFromAnchor = 3;
constexpr int kAnyAnchor = 9;
// Texts are laid out for at most this many characters (16-bit indices, four vertices each).
constexpr int kMaxTextMeshCharacters = 16382;

// The cached text for the parameters, generated on a miss; never null. A null font is the
// default font. Callers ask again whenever they use the text: an entry does not outlive a
// rebuild of a dynamic font's atlas, nor 5 frames without use.
CachedTextMesh* GetCachedTextMesh(const UTF16String& text, Font* font, int anchor, int alignment, float wrapWidth,
                                  float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                  int fontSize, int fontStyle);
// Once a frame: drops every entry unused for more than 5 frames.
void PurgeStaleTextMeshes();
// Drops every entry.
void ClearTextMeshCache();
size_t GetTextMeshCacheSize();
// The built-in font "Arial.ttf", looked up once; null when there is none.
Font* GetDefaultFont();
