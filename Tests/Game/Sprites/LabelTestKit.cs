using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// A small bitmap font whose numbers can be followed by hand, and helpers around labels.
// Glyph c (array mode, codes 0-127): quad (0, -2) to (w, 8) with w = 2 + c % 4, pen advance
// w + 1, texture coordinates (c / 128, 0) to ((c + 1) / 128, 1), gradient coordinates (0, 0),
// (0.25, 0), (0, 1), (0.25, 1), colour channel c % 4. Line height 12, one texel a font unit,
// version 2. So 'A' (65) is 3 wide and advances 4, 'B' 4 and 5, 'C' 5 and 6, '^' (94) 4 and 5,
// 'a' (97) 3 and 4, ' ' (32) 2 and 3, glyph 0 2 and 3.
public static class LabelTestKit
{
    public const float kLineHeight = 12;

    public static float Width(int code) { return 2 + code % 4; }
    public static float Advance(int code) { return Width(code) + 1; }

    public static qirnFontChar Glyph(int c)
    {
        qirnFontChar g = new qirnFontChar();
        g.quadStart = new Vector3(0, -2, 0);
        g.quadEnd = new Vector3(Width(c), 8, 0);
        g.texStart = new Vector3(c / 128f, 0, 0);
        g.texEnd = new Vector3((c + 1) / 128f, 1, 0);
        g.penAdvance = Advance(c);
        g.colorChannel = c % 4;
        g.gradientTexCoords = new[] { new Vector2(0, 0), new Vector2(0.25f, 0), new Vector2(0, 1), new Vector2(0.25f, 1) };
        return g;
    }

    public static qirnBitmapFont GridFont(string name)
    {
        GameObject holder = new GameObject(name);
        qirnBitmapFont font = holder.AddComponentGeneric<qirnBitmapFont>();
        font.glyphs = new qirnFontChar[128];
        for (int c = 0; c < 128; ++c)
            font.glyphs[c] = Glyph(c);
        font.lineHeight = kLineHeight;
        font.texelSize = new Vector2(1, 1);
        font.version = 2;
        font.kerningPairs = new qirnFontKerning[0];
        return font;
    }

    // The same glyphs in map mode, for the given codes only (0 always).
    public static qirnBitmapFont MapFont(string name, string codes)
    {
        qirnBitmapFont font = GridFont(name);
        font.lookupByMap = true;
        font.dictionaryKeys = new List<int> { 0 };
        font.dictionaryValues = new List<qirnFontChar> { Glyph(0) };
        foreach (char c in codes)
        {
            font.dictionaryKeys.Add(c);
            font.dictionaryValues.Add(Glyph(c));
        }
        font.glyphs = null;
        return font;
    }

    public static qirnLabelMeshData Data(string text, int maxCharacters)
    {
        qirnLabelMeshData data = new qirnLabelMeshData();
        data.text = text;
        data.maxCharacters = maxCharacters;
        data.dataVersion = 1;
        return data;
    }

    // The objects of the labels made since the last DestroyLabels: a label a failed case leaves
    // would draw into the pictures of later tests.
    static readonly List<GameObject> labels = new List<GameObject>();

    public static void DestroyLabels()
    {
        foreach (GameObject holder in labels)
            SpriteTestKit.Destroy(holder);
        labels.Clear();
    }

    // A label on a new object showing text in the font, built.
    public static qirnLabelMesh Label(qirnBitmapFont font, string text, int maxCharacters)
    {
        GameObject holder = new GameObject("Label");
        labels.Add(holder);
        qirnLabelMesh label = holder.AddComponentGeneric<qirnLabelMesh>();
        label.maxCharacters = maxCharacters;
        label.font = font;
        label.text = text;
        qirnLabelMesh.Commit();
        return label;
    }

    // A quad's four corners as "x0,y0 x1,y1 x2,y2 x3,y3" (one decimal).
    public static string Quad(Vector3[] v, int quad)
    {
        string[] parts = new string[4];
        for (int k = 0; k < 4; ++k)
            parts[k] = F(v[4 * quad + k].x) + "," + F(v[4 * quad + k].y);
        return string.Join(" ", parts);
    }

    // The quad a glyph of the grid font draws with its pen at (x, y), in the form of Quad.
    public static string GlyphQuad(int code, float x, float y)
    {
        float w = Width(code);
        return F(x) + "," + F(y - 2) + " " + F(x + w) + "," + F(y - 2) + " " + F(x) + "," + F(y + 8) + " " + F(x + w) + "," +
               F(y + 8);
    }

    static string F(float value)
    {
        return value.ToString("0.0#", System.Globalization.CultureInfo.InvariantCulture);
    }

    public static string Colors(Color32[] colors, int quad)
    {
        string[] parts = new string[4];
        for (int k = 0; k < 4; ++k)
        {
            Color32 c = colors[4 * quad + k];
            parts[k] = c.r + "." + c.g + "." + c.b + "." + c.a;
        }
        return string.Join(" ", parts);
    }
}
