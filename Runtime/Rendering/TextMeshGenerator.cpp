// VORTA_OWN_UNIT: its Round() is defined by another source of this library too.
#include "Runtime/Rendering/TextMeshGenerator.h"

#include "Runtime/Core/GameTime.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/KernelForm.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/TextFormat.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Rendering/VertexData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr int kMaxMaterials = 8;
constexpr uint8_t kNoQuad = 0xFF;
constexpr uint32_t kTextChannels = VertexChannelBit(kVertexChannelPosition) | VertexChannelBit(kVertexChannelColor) |
                                   VertexChannelBit(kVertexChannelUV0);

// One vertex as the text mesh stores it: position, colour, first uv set, interleaved.
struct TextVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(TextVertex) == 24);

float Round(float value)
{
    return std::floor(value + 0.5f);
}

struct FormatState
{
    int style;
    ColorRGBA32 color;
    int size;
    int material;
};

// What a generation works in, kept from one generation to the next so that a text made in
// steady state allocates nothing of its own. Generations nest (a glyph request can rebuild the
// atlas, which lays every text mesh out again from inside the request), so each depth has its
// own set; text meshes are made on the main thread only.
struct GenerationBuffers
{
    std::vector<TextFormatChange> changes;
    std::vector<FormatState> stack;
    std::vector<TextVertex> staging;
    // Room for six indices per quad of each material (quads in character order); the counts
    // written are the generator's.
    std::vector<uint16_t> indices[kMaxMaterials];
};
std::vector<std::unique_ptr<GenerationBuffers>> s_Buffers;
size_t s_BufferDepth = 0;

class Generator
{
public:
    Generator(CachedTextMesh& entry, Font& font) : m_Entry(entry), m_Font(font)
    {
        if (s_BufferDepth == s_Buffers.size())
            s_Buffers.push_back(std::make_unique<GenerationBuffers>());
        m_Buffers = s_Buffers[s_BufferDepth++].get();
        for (PreparedGlyph& slot : m_GlyphCache)
            slot.code = ~0u;
    }
    ~Generator() { --s_BufferDepth; }
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;

    void Run();

private:
    void Layout();
    // A glyph as its quads are made: offsets from the pen (rounded for pixel-correct text), the
    // uvs of the four corners and the advance, prepared once per code, size and style. A text
    // asks for the same few glyphs again and again.
    struct alignas(64) PreparedGlyph
    {
        unsigned int code;
        int size;
        int style;
        float advance;
        float left, width, top, bottom; // x0 = pen + left, x1 = x0 + width, y = pen - top/bottom
        Vector2f uv[4];
    };
    static_assert(sizeof(PreparedGlyph) == 64, "one glyph, one cache line");

    float Snap(float value) const { return m_Entry.pixelCorrect ? Round(value) : value; }
    // The four vertices of a character that draws nothing, at the pen.
    void PointVertices(int i)
    {
        const TextVertex point{m_Pen, m_Entry.color, Vector2f(0, 0)};
        TextVertex* v = m_Vertices + 4 * i;
        v[0] = point;
        v[1] = point;
        v[2] = point;
        v[3] = point;
    }
    const PreparedGlyph& FindGlyph(unsigned int code, int size, int style)
    {
        PreparedGlyph& slot = m_GlyphCache[(code ^ static_cast<unsigned int>(style) * 31u ^
                                            static_cast<unsigned int>(size) * 131u) & (kGlyphCacheSize - 1)];
        if (slot.code != code || slot.size != size || slot.style != style)
            Prepare(slot, code, size, style);
        return slot;
    }
    void Prepare(PreparedGlyph& slot, unsigned int code, int size, int style);
    // The glyph record for the layout, checked against the atlas when the layout checks it.
    const CharacterInfo* FindCharacterInfo(unsigned int code, int size, int style);
    void ApplyChanges(int& i);
    int VisibleRun(int i, int end);
    void Wrap(int i);
    void Space(int i);
    void Tab(int i);
    void LineBreak(int i);
    void AlignLine(int first, int last, float width);
    void Move(int first, int last, float dx, float dy);
    static uint16_t* WriteQuadIndices(uint16_t* out, int i)
    {
        const uint16_t base = static_cast<uint16_t>(4 * i);
        out[0] = uint16_t(base + 1);
        out[1] = uint16_t(base + 2);
        out[2] = base;
        out[3] = uint16_t(base + 2);
        out[4] = uint16_t(base + 3);
        out[5] = base;
        return out + 6;
    }
    void AddQuad(int i, int material) { m_IndexEnd[material] = WriteQuadIndices(m_IndexEnd[material], i); }
    void PrepareVertices();
    void FinishMesh();

    CachedTextMesh& m_Entry;
    Font& m_Font;
    GenerationBuffers* m_Buffers = nullptr;
    const uint16_t* m_Text = nullptr;
    size_t m_NextChange = 0;
    int m_Count = 0;
    int m_Previous = -1;
    int m_LineStart = 0;
    int m_WordStart = 0;
    int m_MaterialCount = 1;
    float m_LineHeight = 0;
    float m_FirstLineOffset = 0;
    float m_LineWidth = 0;
    float m_WordWidth = 0;
    float m_WordEndX = 0;
    float m_WordStartX = 0;
    float m_PendingSpace = 0;
    float m_Widest = 0;
    int m_Largest = 0;
    int m_Frame = 0;
    bool m_Wrap = false;
    bool m_Kerned = false;
    // Whether placing a glyph checks that it is in the atlas, and whether one was not.
    bool m_CheckAtlas = false;
    bool m_MissingGlyph = false;
    // The last space's advance, and the size and style it is for.
    bool m_SpaceKnown = false;
    int m_SpaceSize = 0;
    int m_SpaceStyle = 0;
    float m_SpaceAdvance = 0;
    Vector3f m_Pen;
    // Four vertices per character, written in place: the mesh's own vertex memory when its
    // layout is this record's, else the staging buffer, copied into the mesh at the end.
    TextVertex* m_Vertices = nullptr;
    // Where the next quad's indices of each material go.
    uint16_t* m_IndexEnd[kMaxMaterials] = {};
    static constexpr unsigned int kGlyphCacheSize = 256;
    PreparedGlyph m_GlyphCache[kGlyphCacheSize];
};

const CharacterInfo* Generator::FindCharacterInfo(unsigned int code, int size, int style)
{
    if (!m_CheckAtlas || code <= 31)
        return m_Font.FindCharacterInfo(code, size, style);
    bool inAtlas = false;
    const CharacterInfo* info = m_Font.FindCharacterInfoForText(code, size, style, m_Frame, inAtlas);
    m_MissingGlyph |= !inAtlas;
    return info;
}

void Generator::Prepare(PreparedGlyph& slot, unsigned int code, int size, int style)
{
    const CharacterInfo* info = FindCharacterInfo(code, size, style);
    Rectf vert, uv;
    bool flipped = false;
    float advance = 0;
    if (info != nullptr)
    {
        vert = info->vert;
        uv = info->uv;
        flipped = info->flipped;
        advance = m_Font.GetKerning() * info->width;
    }
    if (m_Entry.pixelCorrect)
    {
        advance = Round(advance);
        vert = Rectf{Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height)};
    }
    slot.code = code;
    slot.size = size;
    slot.style = style;
    slot.left = vert.x;
    slot.width = vert.width;
    slot.top = vert.y;
    slot.bottom = vert.y + vert.height;
    slot.advance = advance;
    const float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    slot.uv[0] = flipped ? Vector2f(u1, v0) : Vector2f(u0, v1);
    slot.uv[1] = Vector2f(u1, v1);
    slot.uv[2] = flipped ? Vector2f(u0, v1) : Vector2f(u1, v0);
    slot.uv[3] = Vector2f(u0, v0);
}

void Generator::Run()
{
    m_Text = m_Entry.text.GetText();
    m_Count = std::min(m_Entry.text.GetLength(), kMaxTextMeshCharacters);
    std::vector<TextFormatChange>& changes = m_Buffers->changes;
    changes.clear();
    if (m_Entry.richText)
        ParseTextFormat(m_Text, m_Count, changes);

    const int fontSize = m_Font.GetFontSize();
    int largest = m_Entry.fontSize != 0 ? m_Entry.fontSize : fontSize;
    for (TextFormatChange& change : changes)
    {
        if (change.flags & TextFormatChange::kSize && !change.IsClosing())
            largest = std::max(largest, change.size != 0 ? change.size : fontSize);
        if (change.flags & (TextFormatChange::kMaterial | TextFormatChange::kImage) && !change.IsClosing())
        {
            // Markup is outside input: a material index out of range, negative ones too, draws
            // with the first material.
            if (change.material < 0 || change.material >= kMaxMaterials)
            {
                VORTA_WARNING("Only %d materials are allowed per TextMesh.", kMaxMaterials);
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    m_Largest = largest;
    // A dynamic font's glyphs must be in its atlas before they are placed. When the atlas is in
    // place the layout itself finds out whether any is missing (and marks the glyphs used, as a
    // request would); only then are the glyphs requested and the text laid out again.
    m_CheckAtlas = m_Font.IsAtlasInPlace();
    if (!m_CheckAtlas)
        m_Font.RequestCharacters(m_Text, m_Count, m_Entry.fontSize, m_Entry.fontStyle, &changes);
    m_Frame = GetGameFrameCount();
    Layout();
    if (m_MissingGlyph)
    {
        m_Font.RequestCharacters(m_Text, m_Count, m_Entry.fontSize, m_Entry.fontStyle, &changes);
        m_CheckAtlas = false;
        for (PreparedGlyph& slot : m_GlyphCache)
            slot.code = ~0u;
        m_SpaceKnown = false;
        Layout();
    }

    Rectf& bounds = m_Entry.bounds;
    bounds.y = 0;
    bounds.height = m_Pen.y - m_FirstLineOffset;
    bounds.width = Snap(m_Widest);
    bounds.x = m_Entry.alignment == 1 ? Snap(-bounds.width / 2) : m_Entry.alignment == 2 ? -bounds.width : 0.0f;
    FinishMesh();
}

// Places every character from the start: quads, point vertices, carets, triangle lists.
void Generator::Layout()
{
    const std::vector<TextFormatChange>& changes = m_Buffers->changes;
    const int fontSize = m_Font.GetFontSize();
    const int largest = m_Largest;
    m_NextChange = 0;
    m_Previous = -1;
    m_LineStart = m_WordStart = 0;
    m_LineWidth = m_WordWidth = m_WordEndX = m_WordStartX = m_PendingSpace = m_Widest = 0;
    m_MissingGlyph = false;

    m_LineHeight = Snap(m_Font.GetLineSpacing(largest) * m_Entry.lineSpacing);
    if (fontSize != 0)
        m_FirstLineOffset = Snap((static_cast<float>(largest) / fontSize - 1.0f) * m_Font.GetAscent());
    m_Pen = Vector3f(0, m_FirstLineOffset, 0);
    m_Wrap = m_Entry.wrapWidth != 0.0f;
    m_Buffers->stack.assign(1, FormatState{m_Entry.fontStyle, m_Entry.color, m_Entry.fontSize, 0});

    m_Kerned = !m_Font.GetKerningValues().entries.empty();
    // Every caret is written below: a character's at its turn, a tag character's (0, 0) when the
    // tag is applied.
    m_Entry.cursorPositions.resize(static_cast<size_t>(m_Count) + 1);
    // Each material can take every character's quad.
    const size_t indexRoom = static_cast<size_t>(m_Count + 1) * 6;
    for (int m = 0; m < m_MaterialCount; ++m)
    {
        std::vector<uint16_t>& room = m_Buffers->indices[m];
        if (room.size() < indexRoom)
            room.resize(indexRoom);
        m_IndexEnd[m] = room.data();
    }
    PrepareVertices();

    for (int i = 0; i <= m_Count; ++i)
    {
        if (m_NextChange < changes.size() && changes[m_NextChange].start <= i)
            ApplyChanges(i);
        if (i < m_Count)
        {
            const int end = m_NextChange < changes.size() ? std::min(changes[m_NextChange].start, m_Count) : m_Count;
            i = VisibleRun(i, end);
            if (i == end)
            {
                --i;
                continue;
            }
        }
        const uint16_t c = i == m_Count ? uint16_t(10) : m_Text[i];
        Vector2f& caret = m_Entry.cursorPositions[static_cast<size_t>(i)];
        caret.x = m_Pen.x;
        caret.y = m_Pen.y - m_FirstLineOffset;
        switch (c)
        {
        case 9: Tab(i); break;
        case 32: Space(i); break;
        default: LineBreak(i); break;
        }
    }

}

// Lays out the drawn characters from i up to `end` or the first space, tab or line break, and
// returns where it stopped. The pen and the line's widths stay in locals here: stored in the
// generator, they would be read again after every vertex store.
int Generator::VisibleRun(int i, int end)
{
    const FormatState top = m_Buffers->stack.back();
    const float penZ = m_Pen.z;
    const float firstLineOffset = m_FirstLineOffset;
    const bool wrap = m_Wrap;
    const float wrapWidth = m_Entry.wrapWidth;
    float penX = m_Pen.x, penY = m_Pen.y;
    float wordWidth = m_WordWidth, lineWidth = m_LineWidth, pendingSpace = m_PendingSpace;
    int previous = m_Previous;
    Vector2f* carets = m_Entry.cursorPositions.data();
    uint16_t* indices = m_IndexEnd[top.material];
    for (; i < end; ++i)
    {
        const uint16_t c = m_Text[i];
        if (c == 9 || c == 32 || c == 10)
            break;
        carets[i] = Vector2f(penX, penY - firstLineOffset);
        const PreparedGlyph& glyph = FindGlyph(c, top.size, top.style);
        if (previous != -1 && m_Kerned)
        {
            float offset = 0;
            if (m_Font.GetKerningValues().Find(static_cast<uint16_t>(previous), c, offset))
            {
                if (m_Entry.fontSize != 0 && m_Font.GetFontSize() != 0)
                    offset = offset * m_Entry.fontSize / m_Font.GetFontSize();
                // Pixel-correct text keeps every pen position on a whole pixel, at the font's own
                // size as well.
                penX += Snap(offset);
            }
        }
        const float x0 = penX + glyph.left, x1 = x0 + glyph.width;
        const float y0 = penY - glyph.top, y1 = penY - glyph.bottom;
        TextVertex* v = m_Vertices + 4 * i;
        v[0] = TextVertex{Vector3f(x0, y0, penZ), top.color, glyph.uv[0]};
        v[1] = TextVertex{Vector3f(x1, y0, penZ), top.color, glyph.uv[1]};
        v[2] = TextVertex{Vector3f(x1, y1, penZ), top.color, glyph.uv[2]};
        v[3] = TextVertex{Vector3f(x0, y1, penZ), top.color, glyph.uv[3]};
        indices = WriteQuadIndices(indices, i);

        const float advance = glyph.advance;
        if (wrap && penX + advance > wrapWidth)
        {
            m_Pen.x = penX;
            m_WordWidth = wordWidth;
            m_LineWidth = lineWidth;
            Wrap(i);
            penX = m_Pen.x;
            penY = m_Pen.y;
            wordWidth = m_WordWidth;
            lineWidth = m_LineWidth;
            pendingSpace = 0;
        }
        penX += advance;
        wordWidth += advance;
        lineWidth += advance + pendingSpace;
        pendingSpace = 0;
        previous = c;
    }
    m_Pen.x = penX;
    m_Pen.y = penY;
    m_WordWidth = wordWidth;
    m_LineWidth = lineWidth;
    m_PendingSpace = pendingSpace;
    m_Previous = previous;
    m_IndexEnd[top.material] = indices;
    return i;
}

// The glyph at i goes past the wrap width: the line breaks before the word it ends, or before
// the glyph when one word fills the line.
void Generator::Wrap(int i)
{
    float width;
    if (m_WordStart == m_LineStart)
    {
        m_WordStart = i;
        m_WordWidth = 0;
        m_WordEndX = m_WordStartX = m_Pen.x;
        width = m_Pen.x;
    }
    else
    {
        width = m_WordEndX;
    }
    AlignLine(m_LineStart, m_WordStart - 1, width);
    Move(m_WordStart, i, -m_WordStartX, m_LineHeight);
    m_Widest = std::max(m_Widest, m_LineWidth);
    m_Pen.x -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_Pen.y += m_LineHeight;
    m_LineStart = m_WordStart;
    m_WordStartX = 0;
    m_PendingSpace = 0;
}

void Generator::PrepareVertices()
{
    const size_t vertexCount = static_cast<size_t>(m_Count + 1) * 4;
    Mesh& mesh = *m_Entry.mesh;
    mesh.ResizeVertices(static_cast<uint32_t>(vertexCount), kTextChannels);
    const VertexData& data = mesh.GetVertexData();
    const StrideIterator<Vector3f> positions = data.GetPositions();
    const StrideIterator<ColorRGBA32> colors = data.GetColors();
    const StrideIterator<Vector2f> uvs = data.GetUV(0);
    const bool inPlace = data.GetVertexCount() == vertexCount && positions.IsValid() &&
                         positions.stride == sizeof(TextVertex) && colors.pointer == positions.pointer + 12 &&
                         colors.stride == sizeof(TextVertex) && uvs.pointer == positions.pointer + 16 &&
                         uvs.stride == sizeof(TextVertex);
    m_Buffers->staging.clear();
    if (inPlace)
    {
        m_Vertices = reinterpret_cast<TextVertex*>(positions.pointer);
        return;
    }
    m_Buffers->staging.resize(vertexCount);
    m_Vertices = m_Buffers->staging.data();
}

// Copies staged vertices into the mesh, and hands it one triangle list per material in
// character order with the bounds of the quads it draws.
void Generator::FinishMesh()
{
    Mesh& mesh = *m_Entry.mesh;
    const size_t vertexCount = static_cast<size_t>(m_Count + 1) * 4;
    const std::vector<TextVertex>& staging = m_Buffers->staging;
    if (!staging.empty())
    {
        const VertexData& data = mesh.GetVertexData();
        const StrideIterator<Vector3f> positions = data.GetPositions();
        const StrideIterator<ColorRGBA32> colors = data.GetColors();
        const StrideIterator<Vector2f> uvs = data.GetUV(0);
        if (data.GetVertexCount() == vertexCount && positions.IsValid() && colors.IsValid() && uvs.IsValid())
            for (size_t v = 0; v < vertexCount; ++v)
            {
                positions[v] = staging[v].position;
                colors[v] = staging[v].color;
                uvs[v] = staging[v].uv;
            }
    }

    GeneratedTriangleList lists[kMaxMaterials];
    for (int m = 0; m < m_MaterialCount; ++m)
    {
        const uint16_t* indices = m_Buffers->indices[m].data();
        const size_t count = static_cast<size_t>(m_IndexEnd[m] - indices);
        GeneratedTriangleList& list = lists[m];
        list.indices = indices;
        list.indexCount = static_cast<uint32_t>(count);
        if (count == 0)
            continue;
        // Every quad is an axis-aligned rectangle with its vertices 0 and 2 at opposite corners
        // and one z for all four; a quad's third index is its vertex 0.
        constexpr float kFar = std::numeric_limits<float>::infinity();
        float x0, y0, x1, y1, z0 = kFar, z1 = -kFar;
#if VORTA_SSE_MATH_KERNELS
        // x and y side by side; minps/maxps keep their second operand on ties and NaNs, as
        // std::min/max keep their first, so the operands go in swapped.
        __m128 lowXY = _mm_set1_ps(kFar), highXY = _mm_set1_ps(-kFar);
        for (size_t k = 2; k < count; k += 6)
        {
            const Vector3f& a = m_Vertices[indices[k]].position;
            const Vector3f& b = m_Vertices[indices[k] + 2].position;
            const __m128 pa = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&a.x)));
            const __m128 pb = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&b.x)));
            lowXY = _mm_min_ps(_mm_min_ps(pb, pa), lowXY);
            highXY = _mm_max_ps(_mm_max_ps(pb, pa), highXY);
            z0 = std::min(z0, a.z);
            z1 = std::max(z1, a.z);
        }
        alignas(16) float lows[4], highs[4];
        _mm_store_ps(lows, lowXY);
        _mm_store_ps(highs, highXY);
        x0 = lows[0];
        y0 = lows[1];
        x1 = highs[0];
        y1 = highs[1];
#else
        x0 = y0 = kFar;
        x1 = y1 = -kFar;
        for (size_t k = 2; k < count; k += 6)
        {
            const Vector3f& a = m_Vertices[indices[k]].position;
            const Vector3f& b = m_Vertices[indices[k] + 2].position;
            x0 = std::min(x0, std::min(a.x, b.x));
            x1 = std::max(x1, std::max(a.x, b.x));
            y0 = std::min(y0, std::min(a.y, b.y));
            y1 = std::max(y1, std::max(a.y, b.y));
            z0 = std::min(z0, a.z);
            z1 = std::max(z1, a.z);
        }
#endif
        list.firstVertex = indices[2];
        list.lastVertex = static_cast<uint16_t>(indices[count - 4] + 3);
        const Vector3f lo(x0, y0, z0), hi(x1, y1, z1);
        list.bounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
    const Rectf& bounds = m_Entry.bounds;
    const Vector3f minimum(bounds.x, bounds.y, 0);
    const Vector3f maximum(bounds.x + bounds.width, bounds.y + bounds.height, 0);
    mesh.SetGeneratedTriangleLists(lists, static_cast<size_t>(m_MaterialCount),
                                   AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f));
    mesh.MarkDataDirty(kTextChannels, false);
}

void Generator::ApplyChanges(int& i)
{
    const std::vector<TextFormatChange>& changes = m_Buffers->changes;
    std::vector<FormatState>& stack = m_Buffers->stack;
    while (m_NextChange < changes.size() && changes[m_NextChange].start <= i)
    {
        const TextFormatChange& change = changes[m_NextChange++];
        const int end = std::min(i + change.length, m_Count);
        for (int k = i; k < end; ++k)
        {
            PointVertices(k);
            m_Entry.cursorPositions[k] = Vector2f(0, 0);
        }
        if (change.IsClosing())
        {
            if (stack.size() > 1)
                stack.pop_back();
        }
        else
        {
            FormatState top = stack.back();
            if (change.flags & TextFormatChange::kBold)
                top.style |= kStyleBold;
            if (change.flags & TextFormatChange::kItalic)
                top.style |= kStyleItalic;
            if (change.flags & TextFormatChange::kColor)
                top.color = change.color;
            if (change.flags & TextFormatChange::kSize)
                top.size = change.size;
            if (change.flags & TextFormatChange::kMaterial)
                top.material = change.material;
            stack.push_back(top);
            if ((change.flags & TextFormatChange::kImage) && end > i)
            {
                // The tag's last character becomes the image.
                const int last = end - 1;
                const int fontSize = m_Font.GetFontSize();
                const float ascent = m_Font.GetAscent();
                const int s = top.size != 0 ? top.size : fontSize;
                const float h = fontSize != 0 ? static_cast<float>(s) / fontSize * ascent : ascent;
                float w = change.height != 0.0f ? h * (change.width / change.height) : 0.0f;
                if (!std::isfinite(w))
                    w = 0.0f;
                const float y0 = m_Pen.y + ascent - h;
                const float y1 = m_Pen.y + ascent;
                const Vector3f corners[4] = {Vector3f(m_Pen.x, y0, m_Pen.z), Vector3f(m_Pen.x + w, y0, m_Pen.z),
                                             Vector3f(m_Pen.x + w, y1, m_Pen.z), Vector3f(m_Pen.x, y1, m_Pen.z)};
                const Vector2f uvs[4] = {Vector2f(change.x, change.y + change.height),
                                         Vector2f(change.x + change.width, change.y + change.height),
                                         Vector2f(change.x + change.width, change.y), Vector2f(change.x, change.y)};
                for (int k = 0; k < 4; ++k)
                    m_Vertices[4 * last + k] = TextVertex{corners[k], top.color, uvs[k]};
                AddQuad(last, top.material);
                m_Pen.x += Snap(w);
                m_LineWidth = m_Pen.x;
            }
        }
        i = end;
    }
}

void Generator::Space(int i)
{
    PointVertices(i);
    const FormatState& top = m_Buffers->stack.back();
    // A space moves the pen by its width unrounded, even in pixel-correct text.
    if (m_SpaceSize != top.size || m_SpaceStyle != top.style || !m_SpaceKnown)
    {
        const CharacterInfo* info = FindCharacterInfo(' ', top.size, top.style);
        m_SpaceAdvance = info != nullptr ? m_Font.GetKerning() * info->width : 0.0f;
        m_SpaceSize = top.size;
        m_SpaceStyle = top.style;
        m_SpaceKnown = true;
    }
    const float space = m_SpaceAdvance;
    if (m_PendingSpace == 0)
        m_WordEndX = m_Pen.x;
    m_PendingSpace += space;
    m_WordStart = i + 1;
    m_WordWidth = 0;
    m_Pen.x += space;
    m_WordStartX = m_Pen.x;
}

void Generator::Tab(int i)
{
    if (m_PendingSpace == 0)
        m_WordEndX = m_Pen.x;
    m_PendingSpace = 0;
    const float tab = m_Entry.tabSize;
    // A tab size of 0 or less (or not a number) moves nothing.
    const float stop = tab > 0 ? tab * (std::floor(m_Pen.x / tab) + 1) : m_Pen.x;
    if (m_Wrap && stop > m_Entry.wrapWidth)
    {
        AlignLine(m_LineStart, i - 1, m_LineWidth);
        m_Pen.y += m_LineHeight;
        const float start = tab > 0 ? tab : 0.0f;
        m_Pen.x = m_LineWidth = start;
        m_Widest = std::max(m_Widest, start);
        m_WordStart = m_LineStart = i + 1;
    }
    else
    {
        m_Pen.x = m_LineWidth = stop;
    }
    PointVertices(i);
    m_WordStart = i + 1;
    m_WordWidth = 0;
    m_WordStartX = m_Pen.x;
}

void Generator::LineBreak(int i)
{
    PointVertices(i);
    AlignLine(m_LineStart, i, m_LineWidth);
    m_Pen.x = 0;
    m_Pen.y += m_LineHeight;
    m_Widest = std::max(m_Widest, m_LineWidth);
    m_LineWidth = 0;
    m_PendingSpace = 0;
    m_WordStart = m_LineStart = i + 1;
}

void Generator::AlignLine(int first, int last, float width)
{
    // The line's start is rounded, not its half width, so a line of odd width starts where the
    // same line laid out unrounded rounds to.
    if (m_Entry.alignment == 1)
        Move(first, last, Snap(-width / 2), 0);
    else if (m_Entry.alignment == 2)
        Move(first, last, -width, 0);
}

void Generator::Move(int first, int last, float dx, float dy)
{
    for (int k = std::max(first, 0); k <= last && k <= m_Count; ++k)
    {
        for (int v = 0; v < 4; ++v)
        {
            m_Vertices[4 * k + v].position.x += dx;
            m_Vertices[4 * k + v].position.y += dy;
        }
        m_Entry.cursorPositions[k].x += dx;
        m_Entry.cursorPositions[k].y += dy;
    }
}
} // namespace

void TextMeshGenerator::Generate(CachedTextMesh& entry)
{
    Font* font = entry.GetFont();
    if (entry.mesh == nullptr)
    {
        entry.mesh = CreateObjectFromCode<Mesh>();
        entry.mesh->Reset();
        entry.mesh->AwakeAfterLoad(4);
        entry.mesh->SetHideFlags(13);
        entry.meshInstanceID = entry.mesh->GetInstanceID();
    }
    if (font == nullptr)
    {
        // Nothing to lay the text out with: an empty mesh and one caret at the origin.
        entry.cursorPositions.assign(1, Vector2f(0, 0));
        entry.bounds = Rectf{};
        return;
    }
    Generator generator(entry, *font);
    generator.Run();
}
