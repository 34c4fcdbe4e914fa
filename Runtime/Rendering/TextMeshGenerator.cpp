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

namespace
{
constexpr int kMaxMaterials = 8;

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
    void PointVertices(int i);
    void ApplyChanges(int& i);
    void Visible(int i, uint16_t c);
    void Space(int i);
    void Tab(int i);
    void LineBreak(int i);
    void AlignLine(int first, int last, float width);
    void Move(int first, int last, float dx, float dy);
    void AddQuad(int i, int material);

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
    Vector3f m_Pen;
    std::vector<FormatState> m_Stack;
    std::vector<Vector3f> m_Positions;
    std::vector<ColorRGBA32> m_Colors;
    std::vector<Vector2f> m_UVs;
    std::vector<uint16_t> m_Indices[kMaxMaterials];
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

    const size_t vertexCount = static_cast<size_t>(m_Count + 1) * 4;
    m_Positions.assign(vertexCount, Vector3f(0, 0, 0));
    m_Colors.assign(vertexCount, m_Entry.color);
    m_UVs.assign(vertexCount, Vector2f(0, 0));
    m_Entry.cursorPositions.assign(static_cast<size_t>(m_Count) + 1, Vector2f(0, 0));
    m_Indices[0].reserve(static_cast<size_t>(m_Count) * 6);

    for (int i = 0; i <= m_Count; ++i)
    {
        ApplyChanges(i);
        const uint16_t c = i == m_Count ? uint16_t(10) : m_Text[i];
        m_Entry.cursorPositions[i] = Vector2f(m_Pen.x, m_Pen.y - m_FirstLineOffset);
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

    Mesh& mesh = *m_Entry.mesh;
    const uint32_t mask = VertexChannelBit(kVertexChannelPosition) | VertexChannelBit(kVertexChannelColor) |
                          VertexChannelBit(kVertexChannelUV0);
    mesh.ResizeVertices(static_cast<uint32_t>(vertexCount), mask);
    VertexData& data = mesh.GetVertexData();
    StrideIterator<Vector3f> positions = data.GetPositions();
    StrideIterator<ColorRGBA32> colors = data.GetColors();
    StrideIterator<Vector2f> uvs = data.GetUV(0);
    if (positions.IsValid() && colors.IsValid() && uvs.IsValid())
        for (size_t v = 0; v < vertexCount; ++v)
        {
            positions[v] = m_Positions[v];
            colors[v] = m_Colors[v];
            uvs[v] = m_UVs[v];
        }
    // Each sub-mesh's bounds from the vertices its triangles use.
    AABB subMeshBounds[kMaxMaterials];
    for (int m = 0; m < m_MaterialCount; ++m)
    {
        if (m_Indices[m].empty())
            continue;
        Vector3f lo = m_Positions[m_Indices[m][0]], hi = lo;
        for (uint16_t index : m_Indices[m])
        {
            const Vector3f& p = m_Positions[index];
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        subMeshBounds[m] = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
    const Vector3f minimum(bounds.x, bounds.y, 0);
    const Vector3f maximum(bounds.x + bounds.width, bounds.y + bounds.height, 0);
    mesh.SetGeneratedTriangleLists(m_Indices, static_cast<size_t>(m_MaterialCount), subMeshBounds,
                                   AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f));
    mesh.MarkDataDirty(mask, false);
}

void Generator::PointVertices(int i)
{
    for (int k = 0; k < 4; ++k)
    {
        m_Positions[4 * i + k] = m_Pen;
        m_UVs[4 * i + k] = Vector2f(0, 0);
    }
}

void Generator::ApplyChanges(int& i)
{
    while (m_NextChange < m_Changes.size() && m_Changes[m_NextChange].start <= i)
    {
        const TextFormatChange& change = m_Changes[m_NextChange++];
        const int end = std::min(i + change.length, m_Count);
        for (int k = i; k < end; ++k)
            PointVertices(k);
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
                {
                    m_Positions[4 * last + k] = corners[k];
                    m_UVs[4 * last + k] = uvs[k];
                    m_Colors[4 * last + k] = top.color;
                }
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
    std::vector<uint16_t>& list = m_Indices[material];
    const uint16_t base = static_cast<uint16_t>(4 * i);
    const uint16_t triangles[6] = {uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                   uint16_t(base + 3), base};
    list.insert(list.end(), triangles, triangles + 6);
}

void Generator::Visible(int i, uint16_t c)
{
    const FormatState& top = m_Stack.back();
    Rectf vert, uv;
    bool flipped = false;
    m_Font.GetCharacterRenderInfo(c, top.size, top.style, vert, uv, flipped);
    float advance = m_Font.GetCharacterWidth(c, top.size, top.style);
    if (m_Entry.pixelCorrect)
    {
        advance = Round(advance);
        vert = Rectf{Round(vert.x), Round(vert.y), Round(vert.width), Round(vert.height)};
    }
    if (m_Previous != -1 && !m_Font.GetKerningValues().entries.empty())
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
    const int v = 4 * i;
    m_Positions[v + 0] = Vector3f(x0, y0, m_Pen.z);
    m_Positions[v + 1] = Vector3f(x1, y0, m_Pen.z);
    m_Positions[v + 2] = Vector3f(x1, y1, m_Pen.z);
    m_Positions[v + 3] = Vector3f(x0, y1, m_Pen.z);
    m_UVs[v + 0] = Vector2f(uv.x, uv.y + uv.height);
    m_UVs[v + 1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
    m_UVs[v + 2] = Vector2f(uv.x + uv.width, uv.y);
    m_UVs[v + 3] = Vector2f(uv.x, uv.y);
    if (flipped)
        std::swap(m_UVs[v + 0], m_UVs[v + 2]);
    for (int k = 0; k < 4; ++k)
        m_Colors[v + k] = top.color;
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
    const float space = m_Font.GetCharacterWidth(' ', top.size, top.style);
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
            m_Positions[4 * k + v].x += dx;
            m_Positions[4 * k + v].y += dy;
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
