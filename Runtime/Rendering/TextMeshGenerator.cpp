// VORTA_OWN_UNIT: its Round() is defined by another source of this library too.
#include "Runtime/Rendering/TextMeshGenerator.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/TextFormat.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Rendering/VertexData.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

class Generator
{
public:
    Generator(CachedTextMesh& entry, Font& font) : m_Entry(entry), m_Font(font) {}

    void Run();

private:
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
    // The glyph record of a character at a size and style, through a small direct-mapped cache:
    // a text asks for the same few glyphs again and again.
    const CharacterInfo* FindGlyph(unsigned int code, int size, int style)
    {
        GlyphCacheEntry& slot = m_GlyphCache[(code ^ static_cast<unsigned int>(style) * 31u ^
                                              static_cast<unsigned int>(size) * 131u) & (kGlyphCacheSize - 1)];
        if (slot.code != code || slot.size != size || slot.style != style)
            slot = GlyphCacheEntry{code, size, style, m_Font.FindCharacterInfo(code, size, style)};
        return slot.info;
    }
    void ApplyChanges(int& i);
    void Visible(int i, uint16_t c);
    void Space(int i);
    void Tab(int i);
    void LineBreak(int i);
    void AlignLine(int first, int last, float width);
    void Move(int first, int last, float dx, float dy);
    void AddQuad(int i, int material);
    void PrepareVertices();
    void FinishMesh();

    CachedTextMesh& m_Entry;
    Font& m_Font;
    const uint16_t* m_Text = nullptr;
    std::vector<TextFormatChange> m_Changes;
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
    bool m_Wrap = false;
    bool m_Kerned = false;
    Vector3f m_Pen;
    std::vector<FormatState> m_Stack;
    // Four vertices per character, written in place: the mesh's own vertex memory when its
    // layout is this record's, else m_Staging, copied into the mesh at the end.
    TextVertex* m_Vertices = nullptr;
    std::vector<TextVertex> m_Staging;
    // The material of each character's quad, kNoQuad for none; quads per material.
    std::vector<uint8_t> m_QuadMaterial;
    int m_QuadCounts[kMaxMaterials] = {};
    struct GlyphCacheEntry
    {
        unsigned int code = ~0u;
        int size = 0;
        int style = 0;
        const CharacterInfo* info = nullptr;
    };
    static constexpr unsigned int kGlyphCacheSize = 256;
    GlyphCacheEntry m_GlyphCache[kGlyphCacheSize];
};

void Generator::Run()
{
    m_Text = m_Entry.text.GetText();
    m_Count = std::min(m_Entry.text.GetLength(), kMaxTextMeshCharacters);
    if (m_Entry.richText)
        ParseTextFormat(m_Text, m_Count, m_Changes);

    const int fontSize = m_Font.GetFontSize();
    int largest = m_Entry.fontSize != 0 ? m_Entry.fontSize : fontSize;
    for (TextFormatChange& change : m_Changes)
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

    m_Font.RequestCharacters(m_Text, m_Count, m_Entry.fontSize, m_Entry.fontStyle, &m_Changes);

    m_LineHeight = Snap(m_Font.GetLineSpacing(largest) * m_Entry.lineSpacing);
    if (fontSize != 0)
        m_FirstLineOffset = Snap((static_cast<float>(largest) / fontSize - 1.0f) * m_Font.GetAscent());
    m_Pen = Vector3f(0, m_FirstLineOffset, 0);
    m_Wrap = m_Entry.wrapWidth != 0.0f;
    m_Stack.assign(1, FormatState{m_Entry.fontStyle, m_Entry.color, m_Entry.fontSize, 0});

    m_Kerned = !m_Font.GetKerningValues().entries.empty();
    // Every caret is written below: a character's at its turn, a tag character's (0, 0) when the
    // tag is applied.
    m_Entry.cursorPositions.resize(static_cast<size_t>(m_Count) + 1);
    m_QuadMaterial.assign(static_cast<size_t>(m_Count) + 1, kNoQuad);
    PrepareVertices();

    for (int i = 0; i <= m_Count; ++i)
    {
        ApplyChanges(i);
        const uint16_t c = i == m_Count ? uint16_t(10) : m_Text[i];
        // One component at a time: the pen's were just stored one at a time, and a wider load
        // of both would wait for them.
        Vector2f& caret = m_Entry.cursorPositions[static_cast<size_t>(i)];
        caret.x = m_Pen.x;
        caret.y = m_Pen.y - m_FirstLineOffset;
        switch (c)
        {
        case 9: Tab(i); break;
        case 32: Space(i); break;
        case 10: LineBreak(i); break;
        default: Visible(i, c); break;
        }
    }

    Rectf& bounds = m_Entry.bounds;
    bounds.y = 0;
    bounds.height = m_Pen.y - m_FirstLineOffset;
    bounds.width = Snap(m_Widest);
    bounds.x = m_Entry.alignment == 1 ? -Snap(bounds.width / 2) : m_Entry.alignment == 2 ? -bounds.width : 0.0f;
    FinishMesh();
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
    if (inPlace)
    {
        m_Vertices = reinterpret_cast<TextVertex*>(positions.pointer);
        return;
    }
    m_Staging.resize(vertexCount);
    m_Vertices = m_Staging.data();
}

// Copies staged vertices into the mesh, builds one triangle list per material in character order
// with the bounds of the quads it draws, and hands both to the mesh.
void Generator::FinishMesh()
{
    Mesh& mesh = *m_Entry.mesh;
    const size_t vertexCount = static_cast<size_t>(m_Count + 1) * 4;
    if (!m_Staging.empty())
    {
        const VertexData& data = mesh.GetVertexData();
        const StrideIterator<Vector3f> positions = data.GetPositions();
        const StrideIterator<ColorRGBA32> colors = data.GetColors();
        const StrideIterator<Vector2f> uvs = data.GetUV(0);
        if (data.GetVertexCount() == vertexCount && positions.IsValid() && colors.IsValid() && uvs.IsValid())
            for (size_t v = 0; v < vertexCount; ++v)
            {
                positions[v] = m_Staging[v].position;
                colors[v] = m_Staging[v].color;
                uvs[v] = m_Staging[v].uv;
            }
    }

    size_t total = 0;
    size_t firstIndex[kMaxMaterials];
    for (int m = 0; m < m_MaterialCount; ++m)
    {
        firstIndex[m] = total;
        total += static_cast<size_t>(m_QuadCounts[m]) * 6;
    }
    std::vector<uint16_t> indices(total);
    GeneratedTriangleList lists[kMaxMaterials];
    for (int m = 0; m < m_MaterialCount; ++m)
    {
        GeneratedTriangleList& list = lists[m];
        list.indices = indices.data() + firstIndex[m];
        list.indexCount = static_cast<uint32_t>(m_QuadCounts[m]) * 6;
        if (list.indexCount == 0)
            continue;
        // Every quad is an axis-aligned rectangle with its vertices 0 and 2 at opposite corners
        // and one z for all four.
        uint16_t* out = indices.data() + firstIndex[m];
        constexpr float kFar = std::numeric_limits<float>::infinity();
        float x0 = kFar, y0 = kFar, z0 = kFar, x1 = -kFar, y1 = -kFar, z1 = -kFar;
        int first = -1, last = -1;
        for (int q = 0; q <= m_Count; ++q)
        {
            if (m_QuadMaterial[static_cast<size_t>(q)] != m)
                continue;
            const uint16_t base = static_cast<uint16_t>(4 * q);
            out[0] = uint16_t(base + 1);
            out[1] = uint16_t(base + 2);
            out[2] = base;
            out[3] = uint16_t(base + 2);
            out[4] = uint16_t(base + 3);
            out[5] = base;
            out += 6;
            const Vector3f& a = m_Vertices[base].position;
            const Vector3f& b = m_Vertices[base + 2].position;
            x0 = std::min(x0, std::min(a.x, b.x));
            x1 = std::max(x1, std::max(a.x, b.x));
            y0 = std::min(y0, std::min(a.y, b.y));
            y1 = std::max(y1, std::max(a.y, b.y));
            z0 = std::min(z0, a.z);
            z1 = std::max(z1, a.z);
            if (first < 0)
                first = q;
            last = q;
        }
        list.firstVertex = static_cast<uint16_t>(4 * first);
        list.lastVertex = static_cast<uint16_t>(4 * last + 3);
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
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].start <= i)
    {
        const TextFormatChange& change = m_Changes[m_NextChange++];
        const int end = std::min(i + change.length, m_Count);
        for (int k = i; k < end; ++k)
        {
            PointVertices(k);
            m_Entry.cursorPositions[k] = Vector2f(0, 0);
        }
        if (change.IsClosing())
        {
            if (m_Stack.size() > 1)
                m_Stack.pop_back();
        }
        else
        {
            FormatState top = m_Stack.back();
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
            m_Stack.push_back(top);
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

void Generator::AddQuad(int i, int material)
{
    uint8_t& slot = m_QuadMaterial[static_cast<size_t>(i)];
    if (slot != kNoQuad)
        --m_QuadCounts[slot];
    slot = static_cast<uint8_t>(material);
    ++m_QuadCounts[material];
}

void Generator::Visible(int i, uint16_t c)
{
    const FormatState& top = m_Stack.back();
    const CharacterInfo* info = FindGlyph(c, top.size, top.style);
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
    if (m_Previous != -1 && m_Kerned)
    {
        float offset = 0;
        if (m_Font.GetKerningValues().Find(static_cast<uint16_t>(m_Previous), c, offset))
        {
            if (m_Entry.fontSize != 0 && m_Font.GetFontSize() != 0)
                offset = Snap(offset * m_Entry.fontSize / m_Font.GetFontSize());
            m_Pen.x += offset;
        }
    }
    const float x0 = m_Pen.x + vert.x, x1 = m_Pen.x + vert.x + vert.width;
    const float y0 = m_Pen.y - vert.y, y1 = m_Pen.y - (vert.y + vert.height);
    TextVertex* v = m_Vertices + 4 * i;
    const float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    v[0] = TextVertex{Vector3f(x0, y0, m_Pen.z), top.color, flipped ? Vector2f(u1, v0) : Vector2f(u0, v1)};
    v[1] = TextVertex{Vector3f(x1, y0, m_Pen.z), top.color, Vector2f(u1, v1)};
    v[2] = TextVertex{Vector3f(x1, y1, m_Pen.z), top.color, flipped ? Vector2f(u0, v1) : Vector2f(u1, v0)};
    v[3] = TextVertex{Vector3f(x0, y1, m_Pen.z), top.color, Vector2f(u0, v0)};
    AddQuad(i, top.material);

    if (m_Wrap && m_Pen.x + advance > m_Entry.wrapWidth)
    {
        float width;
        if (m_WordStart == m_LineStart)
        {
            // One word fills the line: it breaks before this character.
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
    m_Pen.x += advance;
    m_WordWidth += advance;
    m_LineWidth += advance + m_PendingSpace;
    m_PendingSpace = 0;
    m_Previous = c;
}

void Generator::Space(int i)
{
    PointVertices(i);
    const FormatState& top = m_Stack.back();
    const CharacterInfo* info = FindGlyph(' ', top.size, top.style);
    const float space = info != nullptr ? m_Font.GetKerning() * info->width : 0.0f;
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
    if (m_Entry.alignment == 1)
        Move(first, last, -Snap(width / 2), 0);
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
