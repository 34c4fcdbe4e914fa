using System;
using System.Runtime.CompilerServices;
using VortaEngine;

// What one text build reads: the label settings, the font (its active variant) and the text.
public class qirnTextGeometryParams
{
    public qirnLabelMeshData data;
    public qirnBitmapFont font;
    public string text = "";
}

// Turns a string into the vertex data of a text mesh: one quad per drawn character, laid out by
// anchor, scale, spacing and kerning and coloured by inline style codes, written into
// caller-owned arrays sized for the settings' character capacity from a given first vertex.
// The style state and the params record are static: builds must not overlap (main thread).
public static class qirnTextGeometry
{
    // Quads past this count would need indices beyond 16 bits.
    internal const int kMaxCharacters = 16383;

    static readonly Color32[] kChannelMasks = {
        new Color32(0, 0, 255, 0), new Color32(0, 255, 0, 0), new Color32(255, 0, 0, 0), new Color32(0, 0, 0, 255),
    };
    static readonly Color32 kErrorColor = new Color32(255, 0, 255, 255);
    static readonly Color32 kTransparent = new Color32(0, 0, 0, 0);
    static readonly qirnFontChar kNoGlyph = new qirnFontChar();
    static readonly qirnTextGeometryParams shared = new qirnTextGeometryParams();

    static Color32 firstColor = new Color32(255, 255, 255, 255);
    static Color32 secondColor = new Color32(255, 255, 255, 255);
    static float gradientOffset;
    static int gradientCount = 1;

    public static qirnTextGeometryParams SetParams(qirnLabelMeshData data, qirnBitmapFont font, string text)
    {
        shared.data = data;
        shared.font = font;
        shared.text = text ?? "";
        return shared;
    }

    // The quad capacity of the settings: a negative count is none, a larger one than 16-bit
    // indices can reach is cut to the largest that fits.
    internal static int Capacity(int maxCharacters)
    {
        return maxCharacters < 0 ? 0 : maxCharacters > kMaxCharacters ? kMaxCharacters : maxCharacters;
    }

    public static void GetCounts(qirnTextGeometryParams p, out int vertexCount, out int indexCount)
    {
        int quads = Capacity(p.data.maxCharacters);
        vertexCount = quads * 4;
        indexCount = quads * 6;
    }

    internal static qirnFontChar Glyph(qirnBitmapFont font, int code)
    {
        return font.GlyphFor(code) ?? kNoGlyph;
    }

    // The code a character draws as: itself when the font has it, else 0.
    internal static int DrawnCode(qirnBitmapFont font, char c)
    {
        return font.HasGlyph(c) ? c : 0;
    }

    static float LineStep(qirnTextGeometryParams p)
    {
        return (p.font.lineHeight + p.data.lineGap) * p.data.scale.y;
    }

    static float Advance(qirnTextGeometryParams p, qirnFontChar glyph)
    {
        return (glyph.penAdvance + p.data.letterSpacing) * p.data.scale.x;
    }

    // The kerning between the characters at i and i + 1 (none past the end), in local units.
    static float Kerning(qirnTextGeometryParams p, string text, int i)
    {
        if (!p.data.useKerning || i + 1 >= text.Length || p.font.kerningPairs == null)
            return 0;
        int first = text[i], second = text[i + 1];
        foreach (qirnFontKerning pair in p.font.kerningPairs)
            if (pair != null && pair.first == first && pair.second == second)
                return pair.amount * p.data.scale.x;
        return 0;
    }

    public static Vector2 Measure(string text, qirnTextGeometryParams p)
    {
        return Measure(text, p, true);
    }

    // The text's size; without widths only the height is found, with no glyph looked up.
    static Vector2 Measure(string text, qirnTextGeometryParams p, bool widths)
    {
        float step = LineStep(p);
        float width = 0, x = 0, y = 0;
        int capacity = Capacity(p.data.maxCharacters);
        int counted = 0;
        text = text ?? "";
        // Without widths only the newlines count: a text without any is one line.
        if (!widths && text.IndexOf('\n') < 0)
            return new Vector2(Math.Max(width, x), y - step);
        for (int i = 0; i < text.Length && counted < capacity; ++i)
        {
            char c = text[i];
            if (c == '\n')
            {
                width = Math.Max(width, x);
                x = 0;
                y -= step;
                continue;
            }
            if (p.data.styleCodes && c == '^' && i + 1 < text.Length)
            {
                char next = text[i + 1];
                int length = qirnLabelMesh.StyleCodeLength(next);
                if (length > 0)
                {
                    i += length;
                    continue;
                }
                // "^^" is one caret; before anything else the caret alone is dropped.
                ++i;
                c = next;
                if (c == '\n')
                {
                    --i;
                    continue;
                }
            }
            if (widths)
                x += Advance(p, Glyph(p.font, c)) + Kerning(p, text, i);
            ++counted;
        }
        return new Vector2(Math.Max(width, x), y - step);
    }

    public static float GetTextOffsetY(float height, qirnTextGeometryParams p)
    {
        float step = LineStep(p);
        int anchor = (int)p.data.anchor;
        switch (anchor / 3)
        {
            case 0:
                return -step;
            case 1:
                float value = -height * 0.5f - step;
                if (p.font.version >= 2)
                    value = SnapDown(value, p.font.texelSize.y * p.data.scale.y);
                return value;
            case 2:
                return -height - step;
            default:
                return -step;
        }
    }

    public static float GetLineOffsetX(float width, qirnTextGeometryParams p)
    {
        int anchor = (int)p.data.anchor;
        switch (anchor % 3)
        {
            case 0:
                return 0;
            case 1:
                float value = -width * 0.5f;
                if (p.font.version >= 2)
                    value = SnapDown(value, p.font.texelSize.x * p.data.scale.x);
                return value;
            case 2:
                return -width;
            default:
                return 0;
        }
    }

    // A font without a texel size has no grid to snap to.
    static float SnapDown(float value, float unit)
    {
        return unit > 0 ? Mathf.Floor(value / unit) * unit : value;
    }

    // Moves a line's vertices along x by the line's offset. Adding a zero leaves every x as it is
    // but a negative zero, which adding +0 turns into +0: with a zero offset, only a line that
    // holds a negative zero needs the pass.
    static void ShiftLine(Vector3[] vertices, int from, int to, float dx, bool negativeZero)
    {
        if (dx == 0 && !negativeZero)
            return;
        for (int v = from; v < to; ++v)
            vertices[v].x += dx;
    }

    public static int SetGeometry(Vector3[] vertices, Vector2[] uvs, Vector2[] uv2s, Color32[] colors, int firstVertex,
                                  qirnTextGeometryParams p)
    {
        qirnBitmapFont font = p.font;
        qirnLabelMeshData data = p.data;
        string text = p.text ?? "";
        firstColor = new Color32(255, 255, 255, 255);
        secondColor = firstColor;
        gradientCount = font.gradientCount;
        gradientOffset = data.gradientIndex / (float)font.GradientRows;
        bool gradient = font.useGradientTexture && uv2s != null;
        float sx = data.scale.x, sy = data.scale.y, spacing = data.letterSpacing;
        float step = LineStep(p);
        float yOffset = GetTextOffsetY(Measure(text, p, false).y, p);
        bool kerning = data.useKerning;
        int capacity = Capacity(data.maxCharacters);
        // A font looked up by code reads its table here, as LookUp does, without a call a character.
        qirnFontChar[] table = font.lookupByMap ? null : font.glyphs;
        float penX = 0, lineY = 0;
        // The pen's line: adding the zero line turns a -0 offset into +0, as every line's sum does.
        float y = yOffset + lineY;
        // Where every array holds the whole slice, the positions are cleared first and only their
        // x and y written below: the z of every vertex and all of a collapsed quad are zero bits.
        bool cleared = capacity > 0 && Holds(vertices, uvs, gradient ? uv2s : null, colors, firstVertex,
                                             firstVertex + 4L * capacity);
        if (cleared)
            Array.Clear(vertices, firstVertex, 4 * capacity);
        int n = 0, lineStart = 0;
        // Whether an x of the current line is a negative zero (see ShiftLine).
        bool negativeZero = false;
        // The style's top and bottom colours as channels, taken again after a style code.
        byte tr = 255, tg = 255, tb = 255, ta = 255, br = 255, bg = 255, bb = 255, ba = 255;
        bool styled = false;
        for (int i = 0; i < text.Length && n < capacity; ++i)
        {
            char raw = text[i];
            qirnFontChar g;
            int code;
            if (table != null && raw < table.Length)
            {
                g = table[raw];
                code = raw;
            }
            else
                code = font.LookUp(raw, out g) ? raw : 0;
            if (code == '\n')
            {
                if (n > lineStart)
                    ShiftLine(vertices, firstVertex + 4 * lineStart, firstVertex + 4 * n, GetLineOffsetX(penX, p),
                              negativeZero);
                negativeZero = false;
                lineStart = n;
                penX = 0;
                lineY -= step;
                y = yOffset + lineY;
                continue;
            }
            if (data.styleCodes && raw == '^')
            {
                if (i + 1 >= text.Length)
                    break;
                if (text[i + 1] == '^')
                {
                    ++i;
                }
                else
                {
                    i += ParseStyleCode(text, i + 1);
                    styled = true;
                    continue;
                }
            }
            // After "^^" the glyph is the second caret's, the same as the first's.
            if (g == null)
                g = kNoGlyph;
            int v = firstVertex + 4 * n;
            // Written field by field through a reference to each element: the runtime copies a
            // whole new vector through several temporaries, and checks the index and computes the
            // element's address again at every field written through the array. Each float stored
            // waits on the one stored before (they share one scratch register), so every edge is
            // stored once where it is computed and copied from there, with no locals between, and
            // the texture coordinates are read from the glyph each time.
            ref Vector3 p0 = ref vertices[v];
            ref Vector3 p1 = ref vertices[v + 1];
            ref Vector3 p2 = ref vertices[v + 2];
            ref Vector3 p3 = ref vertices[v + 3];
            p0.x = penX + g.quadStart.x * sx;
            p0.y = y + g.quadStart.y * sy;
            p1.x = penX + g.quadEnd.x * sx;
            p1.y = p0.y;
            p2.x = p0.x;
            p2.y = y + g.quadEnd.y * sy;
            p3.x = p1.x;
            p3.y = p2.y;
            if (!cleared)
            {
                p0.z = 0;
                p1.z = 0;
                p2.z = 0;
                p3.z = 0;
            }
            // The stored values, as rounded to floats; 1 / -0 is the negative infinity.
            if ((p0.x == 0 && 1 / p0.x < 0) || (p1.x == 0 && 1 / p1.x < 0))
                negativeZero = true;
            ref Vector2 c0 = ref uvs[v];
            ref Vector2 c1 = ref uvs[v + 1];
            ref Vector2 c2 = ref uvs[v + 2];
            ref Vector2 c3 = ref uvs[v + 3];
            if (g.texRotated)
            {
                c0.x = g.texEnd.x;
                c0.y = g.texEnd.y;
                c3.x = g.texStart.x;
                c3.y = g.texStart.y;
            }
            else
            {
                c0.x = g.texStart.x;
                c0.y = g.texStart.y;
                c3.x = g.texEnd.x;
                c3.y = g.texEnd.y;
            }
            c1.x = g.texEnd.x;
            c1.y = g.texStart.y;
            c2.x = g.texStart.x;
            c2.y = g.texEnd.y;
            if (gradient)
                for (int k = 0; k < 4; ++k)
                {
                    Vector2 t = g.gradientTexCoords != null && k < g.gradientTexCoords.Length ? g.gradientTexCoords[k]
                                                                                              : Vector2.zero;
                    uv2s[v + k] = new Vector2(t.x + gradientOffset, t.y);
                }
            if (font.channelPacked)
            {
                Color32 mask = g.colorChannel >= 0 && g.colorChannel < 4 ? kChannelMasks[g.colorChannel] : kTransparent;
                SetQuadColors(colors, v, mask.r, mask.g, mask.b, mask.a, mask.r, mask.g, mask.b, mask.a);
            }
            else
            {
                if (styled)
                {
                    styled = false;
                    tr = firstColor.r; tg = firstColor.g; tb = firstColor.b; ta = firstColor.a;
                    br = secondColor.r; bg = secondColor.g; bb = secondColor.b; ba = secondColor.a;
                }
                SetQuadColors(colors, v, tr, tg, tb, ta, br, bg, bb, ba);
            }
            // Advance's sum, rounded to a float as its result is.
            float advance = (g.penAdvance + spacing) * sx;
            penX += kerning ? advance + Kerning(p, text, i) : advance;
            ++n;
        }
        if (n > lineStart)
            ShiftLine(vertices, firstVertex + 4 * lineStart, firstVertex + 4 * n, GetLineOffsetX(penX, p), negativeZero);
        if (cleared && n < capacity)
        {
            int from = firstVertex + 4 * n, count = 4 * (capacity - n);
            Array.Clear(uvs, from, count);
            if (gradient)
                Array.Clear(uv2s, from, count);
        }
        for (int q = n; q < capacity; ++q)
        {
            int v = firstVertex + 4 * q;
            if (!cleared)
                for (int k = v; k < v + 4; ++k)
                {
                    ref Vector3 position = ref vertices[k];
                    position.x = 0;
                    position.y = 0;
                    position.z = 0;
                    ref Vector2 uv = ref uvs[k];
                    uv.x = 0;
                    uv.y = 0;
                    if (gradient)
                        uv2s[k] = Vector2.zero;
                }
            if (font.channelPacked)
                SetQuadColors(colors, v, 0, 0, 0, 0, 0, 0, 0, 0);
            else
                SetQuadColors(colors, v, firstColor.r, firstColor.g, firstColor.b, firstColor.a, secondColor.r,
                              secondColor.g, secondColor.b, secondColor.a);
        }
        return n;
    }

    // Whether every array given holds the elements from to end (uv2s may be null: not written).
    static bool Holds(Vector3[] vertices, Vector2[] uvs, Vector2[] uv2s, Color32[] colors, long from, long end)
    {
        return from >= 0 && vertices != null && end <= vertices.Length && uvs != null && end <= uvs.Length &&
               (uv2s == null || end <= uv2s.Length) && colors != null && end <= colors.Length;
    }

    // A quad's colours, the top pair then the bottom pair, stored channel by channel through a
    // reference to each element: the runtime copies a whole colour a byte at a time through
    // temporaries on the stack, several times for one assignment. Inlined: a call with ten
    // arguments costs about as much as the stores.
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    static void SetQuadColors(Color32[] colors, int v, byte tr, byte tg, byte tb, byte ta, byte br, byte bg, byte bb,
                              byte ba)
    {
        ref Color32 c0 = ref colors[v];
        ref Color32 c1 = ref colors[v + 1];
        ref Color32 c2 = ref colors[v + 2];
        ref Color32 c3 = ref colors[v + 3];
        c0.r = tr;
        c0.g = tg;
        c0.b = tb;
        c0.a = ta;
        c1.r = tr;
        c1.g = tg;
        c1.b = tb;
        c1.a = ta;
        c2.r = br;
        c2.g = bg;
        c2.b = bb;
        c2.a = ba;
        c3.r = br;
        c3.g = bg;
        c3.b = bb;
        c3.a = ba;
    }

    public static void SetIndices(int[] indices, int firstIndex, int firstVertex, qirnTextGeometryParams p)
    {
        int capacity = Capacity(p.data.maxCharacters);
        for (int q = 0; q < capacity; ++q)
        {
            int i = firstIndex + 6 * q, v = firstVertex + 4 * q;
            indices[i] = v;
            indices[i + 1] = v + 1;
            indices[i + 2] = v + 3;
            indices[i + 3] = v + 2;
            indices[i + 4] = v;
            indices[i + 5] = v + 3;
        }
    }

    // Applies the style code whose letter stands at start (just after the caret) and returns
    // how many characters it takes.
    static int ParseStyleCode(string text, int start)
    {
        char letter = text[start];
        if (letter >= '0' && letter <= '9')
        {
            gradientOffset = (letter - '0') / (float)(gradientCount > 0 ? gradientCount : 1);
            return 1;
        }
        int length = qirnLabelMesh.StyleCodeLength(letter);
        if (length == 0)
            return 0;
        Color32 a, b;
        bool valid = start + length <= text.Length;
        if (valid)
        {
            int digits = length - 1, from = start + 1;
            if (letter == 'c' || letter == 'C')
            {
                valid = ReadColor(text, from, digits, out a);
                b = a;
            }
            else
            {
                valid = ReadColor(text, from, digits / 2, out a) & ReadColor(text, from + digits / 2, digits / 2, out b);
            }
            if (valid)
            {
                firstColor = a;
                secondColor = b;
            }
        }
        if (!valid)
        {
            firstColor = kErrorColor;
            secondColor = kErrorColor;
        }
        return Math.Min(length, text.Length - start);
    }

    // A colour of 4 digits (one per channel, times 17) or 8 (two per channel), RGBA.
    static bool ReadColor(string text, int from, int digits, out Color32 color)
    {
        color = kErrorColor;
        int per = digits / 4, packed = 0;
        for (int c = 0; c < 4; ++c)
        {
            int value = 0;
            for (int d = 0; d < per; ++d)
            {
                int digit = HexDigit(text[from + c * per + d]);
                if (digit < 0)
                    return false;
                value = value * 16 + digit;
            }
            packed = (packed << 8) | (per == 1 ? value * 17 : value);
        }
        color = new Color32((byte)(packed >> 24), (byte)(packed >> 16), (byte)(packed >> 8), (byte)packed);
        return true;
    }

    static int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
}
