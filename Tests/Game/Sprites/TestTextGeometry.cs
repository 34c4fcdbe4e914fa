using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The text geometry builder's vertex data for the cases that matter (layout by anchor, scale,
// spacing and kerning, cuts, style codes, missing glyphs, channel-packed and gradient fonts),
// written out by hand from the grid font of LabelTestKit.
public static class TestTextGeometry
{
    const string kWhite = "255.255.255.255 255.255.255.255 255.255.255.255 255.255.255.255";
    const string kGreen = "0.255.0.255 0.255.0.255 0.255.0.255 0.255.0.255";
    const string kMagenta = "255.0.255.255 255.0.255.255 255.0.255.255 255.0.255.255";
    const string kCollapsed = "0.0,0.0 0.0,0.0 0.0,0.0 0.0,0.0";

    sealed class Case
    {
        public string what, text;
        public int maxCharacters = 8;
        public Action<qirnLabelMeshData, qirnBitmapFont> setup;
        public int drawn;
        public string[] quads;
        // null: not compared; else one entry per quad listed (null entries skipped).
        public string[] colors;
        public Vector2? measure;
    }

    static string Q(int code, float x, float y) { return LabelTestKit.GlyphQuad(code, x, y); }

    static Action<qirnLabelMeshData, qirnBitmapFont> Kerning(bool use)
    {
        return (d, f) => {
            qirnFontKerning pair = new qirnFontKerning();
            pair.first = 'A';
            pair.second = 'B';
            pair.amount = -2;
            f.kerningPairs = new[] { pair };
            d.useKerning = use;
        };
    }

    public static void QuadsFollowAnchorScaleSpacingKerningAndStyleCodes()
    {
        SpriteTestKit.RegisterScripts();
        var cases = new[] {
            // One line at the lower left: the pen stands on y 0.
            new Case { what = "lower left", text = "AB", drawn = 2, quads = new[] { Q(65, 0, 0), Q(66, 4, 0) },
                       colors = new[] { kWhite, kWhite }, measure = new Vector2(9, -12) },
            new Case { what = "lower left, opening with a newline", text = "\nA", drawn = 1, quads = new[] { Q(65, 0, 0) },
                       measure = new Vector2(4, -24) },
            new Case { what = "upper left", text = "AB", setup = (d, f) => d.anchor = qirnTextAnchor.UpperLeft, drawn = 2,
                       quads = new[] { Q(65, 0, -12), Q(66, 4, -12) } },
            // Each line shifted by its own width.
            new Case { what = "lower right, two lines", text = "AB\nC", setup = (d, f) => d.anchor = qirnTextAnchor.LowerRight,
                       drawn = 3, quads = new[] { Q(65, -9, 12), Q(66, -5, 12), Q(67, -6, 0) }, measure = new Vector2(9, -24) },
            // Line step 13: centre offsets (-4.5, -6.5), snapped down to the texel grid from version 2.
            new Case { what = "middle centre, version 2", text = "AB",
                       setup = (d, f) => { d.anchor = qirnTextAnchor.MiddleCenter; d.lineGap = 1; }, drawn = 2,
                       quads = new[] { Q(65, -5, -7), Q(66, -1, -7) } },
            new Case { what = "middle centre, version 1", text = "AB",
                       setup = (d, f) => { d.anchor = qirnTextAnchor.MiddleCenter; d.lineGap = 1; f.version = 1; },
                       drawn = 2, quads = new[] { Q(65, -4.5f, -6.5f), Q(66, -0.5f, -6.5f) } },
            new Case { what = "kerning A B -2", text = "AB", setup = Kerning(true), drawn = 2,
                       quads = new[] { Q(65, 0, 0), Q(66, 2, 0) }, measure = new Vector2(7, -12) },
            new Case { what = "kerning pairs, kerning off", text = "AB", setup = Kerning(false), drawn = 2,
                       quads = new[] { Q(65, 0, 0), Q(66, 4, 0) }, measure = new Vector2(9, -12) },
            new Case { what = "scale (2, 0.5)", text = "AB", setup = (d, f) => d.scale = new Vector3(2, 0.5f, 1), drawn = 2,
                       quads = new[] { "0.0,-1.0 6.0,-1.0 0.0,4.0 6.0,4.0", "8.0,-1.0 16.0,-1.0 8.0,4.0 16.0,4.0" },
                       measure = new Vector2(18, -6) },
            new Case { what = "letter spacing 1", text = "AB", setup = (d, f) => d.letterSpacing = 1, drawn = 2,
                       quads = new[] { Q(65, 0, 0), Q(66, 5, 0) }, measure = new Vector2(11, -12) },
            // Newlines and style codes take no quad; the capacity cuts after three drawn characters.
            new Case { what = "cut at maxCharacters", text = "A\nB^c0f0fCD", maxCharacters = 3,
                       setup = (d, f) => d.styleCodes = true, drawn = 3,
                       quads = new[] { Q(65, 0, 12), Q(66, 0, 0), Q(67, 5, 0) }, colors = new[] { kWhite, kWhite, kGreen },
                       measure = new Vector2(11, -24) },
            new Case { what = "empty text", text = "", maxCharacters = 2, drawn = 0, quads = new[] { kCollapsed, kCollapsed },
                       colors = new[] { kWhite, kWhite }, measure = new Vector2(0, -12) },
            new Case { what = "A^^B with style codes", text = "A^^B", setup = (d, f) => d.styleCodes = true, drawn = 3,
                       quads = new[] { Q(65, 0, 0), Q(94, 4, 0), Q(66, 9, 0), kCollapsed }, measure = new Vector2(14, -12) },
            new Case { what = "A^^B without style codes", text = "A^^B", drawn = 4,
                       quads = new[] { Q(65, 0, 0), Q(94, 4, 0), Q(94, 9, 0), Q(66, 14, 0) } },
            new Case { what = "opaque green code", text = "^C00ff00ffA", setup = (d, f) => d.styleCodes = true, drawn = 1,
                       quads = new[] { Q(65, 0, 0) }, colors = new[] { kGreen }, measure = new Vector2(4, -12) },
            new Case { what = "short code at the end", text = "^C00ff", maxCharacters = 1, setup = (d, f) => d.styleCodes = true,
                       drawn = 0, quads = new[] { kCollapsed }, colors = new[] { kMagenta } },
            new Case { what = "short four-digit code at the end", text = "A^c0f", maxCharacters = 2,
                       setup = (d, f) => d.styleCodes = true, drawn = 1, quads = new[] { Q(65, 0, 0), kCollapsed },
                       colors = new[] { kWhite, kMagenta } },
            new Case { what = "invalid digit", text = "^C00gg00ffAB", setup = (d, f) => d.styleCodes = true, drawn = 2,
                       quads = new[] { Q(65, 0, 0), Q(66, 4, 0) }, colors = new[] { kMagenta, kMagenta } },
            new Case { what = "two-colour code", text = "^g0f0ff00fA", setup = (d, f) => d.styleCodes = true, drawn = 1,
                       quads = new[] { Q(65, 0, 0) }, colors = new[] { "0.255.0.255 0.255.0.255 255.0.0.255 255.0.0.255" } },
            new Case { what = "one-digit-per-channel code", text = "^cf00fA", setup = (d, f) => d.styleCodes = true, drawn = 1,
                       quads = new[] { Q(65, 0, 0) }, colors = new[] { "255.0.0.255 255.0.0.255 255.0.0.255 255.0.0.255" } },
            new Case { what = "caret before another letter", text = "^xA", setup = (d, f) => d.styleCodes = true, drawn = 2,
                       quads = new[] { Q(120, 0, 0), Q(65, 3, 0) }, measure = new Vector2(7, -12) },
            // Measured as a caret, drawn as nothing.
            new Case { what = "caret at the end", text = "A^", setup = (d, f) => d.styleCodes = true, drawn = 1,
                       quads = new[] { Q(65, 0, 0), kCollapsed }, measure = new Vector2(9, -12) },
            // A digit after the caret is measured but not drawn.
            new Case { what = "gradient digit", text = "^3A", setup = (d, f) => d.styleCodes = true, drawn = 1,
                       quads = new[] { Q(65, 0, 0) }, measure = new Vector2(10, -12) },
            new Case { what = "character past the glyph array", text = "\u00c8", drawn = 1, quads = new[] { Q(0, 0, 0) } },
        };
        qirnBitmapFont font = LabelTestKit.GridFont("Grid");
        try
        {
            foreach (Case c in cases)
            {
                qirnBitmapFont f = LabelTestKit.GridFont("Case font");
                qirnLabelMeshData data = LabelTestKit.Data(c.text, c.maxCharacters);
                if (c.setup != null)
                    c.setup(data, f);
                Check(c, data, f);
                SpriteTestKit.Destroy(f.gameObject);
            }
            // A map font without a newline glyph draws the newline as glyph 0, though measuring
            // still counts two lines.
            qirnBitmapFont map = LabelTestKit.MapFont("Map", "AB");
            Check(new Case { what = "newline the font lacks", text = "A\nB", drawn = 3,
                             quads = new[] { Q(65, 0, 12), Q(0, 4, 12), Q(66, 7, 12) }, measure = new Vector2(5, -24) },
                  LabelTestKit.Data("A\nB", 8), map);
            SpriteTestKit.Destroy(map.gameObject);
        }
        finally
        {
            SpriteTestKit.Destroy(font.gameObject);
        }
    }

    static void Check(Case c, qirnLabelMeshData data, qirnBitmapFont font)
    {
        int capacity = Math.Max(c.maxCharacters, c.quads.Length);
        Vector3[] vertices = new Vector3[capacity * 4];
        Vector2[] uvs = new Vector2[capacity * 4];
        Color32[] colors = new Color32[capacity * 4];
        qirnTextGeometryParams p = qirnTextGeometry.SetParams(data, font, c.text);
        int drawn = qirnTextGeometry.SetGeometry(vertices, uvs, null, colors, 0, p);
        Assert.AreEqual(c.drawn, drawn, c.what + ": quads drawn");
        for (int q = 0; q < c.quads.Length; ++q)
            Assert.AreEqual(c.quads[q], LabelTestKit.Quad(vertices, q), c.what + ": quad " + q);
        if (c.colors != null)
            for (int q = 0; q < c.colors.Length; ++q)
                if (c.colors[q] != null)
                    Assert.AreEqual(c.colors[q], LabelTestKit.Colors(colors, q), c.what + ": colours of quad " + q);
        if (c.measure.HasValue)
            SpriteTestKit.AreNear(c.measure.Value, qirnTextGeometry.Measure(c.text, p), 1e-4f, c.what + ": measure");
    }

    public static void TextureCoordinatesGradientRowsAndChannelMasks()
    {
        SpriteTestKit.RegisterScripts();
        qirnBitmapFont font = LabelTestKit.GridFont("Grid");
        try
        {
            Vector3[] v = new Vector3[12];
            Vector2[] uv = new Vector2[12], uv2 = new Vector2[12];
            Color32[] colors = new Color32[12];
            // A plain and a rotated glyph.
            font.glyphs['B'].texRotated = true;
            qirnLabelMeshData data = LabelTestKit.Data("AB", 3);
            qirnTextGeometry.SetGeometry(v, uv, null, colors, 0, qirnTextGeometry.SetParams(data, font, "AB"));
            float a0 = 65 / 128f, a1 = 66 / 128f, b1 = 67 / 128f;
            var expectedUvs = new[] {
                new Vector2(a0, 0), new Vector2(a1, 0), new Vector2(a0, 1), new Vector2(a1, 1),
                new Vector2(b1, 1), new Vector2(b1, 0), new Vector2(a1, 1), new Vector2(a1, 0),
                Vector2.zero, Vector2.zero, Vector2.zero, Vector2.zero,
            };
            for (int k = 0; k < 12; ++k)
                SpriteTestKit.AreNear(expectedUvs[k], uv[k], 1e-6f, "uv " + k);

            // Row 1 of 4 to start with, then "^2" picks row 2 for what follows; with no rows
            // given the divisor is 1.
            font.useGradientTexture = true;
            var rows = new[] {
                new { count = 4, index = 1, first = 0.25f, second = 0.5f },
                new { count = 0, index = 0, first = 0f, second = 2f },
            };
            foreach (var row in rows)
            {
                font.gradientCount = row.count;
                data = LabelTestKit.Data("A^2B", 3);
                data.styleCodes = true;
                data.gradientIndex = row.index;
                int drawn = qirnTextGeometry.SetGeometry(v, uv, uv2, colors, 0, qirnTextGeometry.SetParams(data, font, "A^2B"));
                Assert.AreEqual(2, drawn, "gradient text draws two glyphs");
                Vector2[] corners = { new Vector2(0, 0), new Vector2(0.25f, 0), new Vector2(0, 1), new Vector2(0.25f, 1) };
                for (int k = 0; k < 4; ++k)
                {
                    SpriteTestKit.AreNear(corners[k] + new Vector2(row.first, 0), uv2[k], 1e-6f, row.count + " rows: A uv2 " + k);
                    SpriteTestKit.AreNear(corners[k] + new Vector2(row.second, 0), uv2[4 + k], 1e-6f,
                                          row.count + " rows: B uv2 " + k);
                    SpriteTestKit.AreNear(Vector2.zero, uv2[8 + k], 0, row.count + " rows: collapsed uv2 " + k);
                }
            }

            // Channel masks by the glyphs' channels (A: 1, B: 2); collapsed quads transparent.
            font.useGradientTexture = false;
            font.channelPacked = true;
            data = LabelTestKit.Data("AB", 3);
            qirnTextGeometry.SetGeometry(v, uv, null, colors, 0, qirnTextGeometry.SetParams(data, font, "AB"));
            Assert.AreEqual("0.255.0.0 0.255.0.0 0.255.0.0 0.255.0.0", LabelTestKit.Colors(colors, 0), "channel 1");
            Assert.AreEqual("255.0.0.0 255.0.0.0 255.0.0.0 255.0.0.0", LabelTestKit.Colors(colors, 1), "channel 2");
            Assert.AreEqual("0.0.0.0 0.0.0.0 0.0.0.0 0.0.0.0", LabelTestKit.Colors(colors, 2), "collapsed: transparent");
        }
        finally
        {
            SpriteTestKit.Destroy(font.gameObject);
        }
    }

    // A glyph's left edge can round to a negative zero (a tiny negative start times a tiny
    // scale); a line's shift, by +0 at the left, turns it into +0 on every line.
    public static void LinesAtTheLeftTurnANegativeZeroEdgeIntoPositiveZero()
    {
        SpriteTestKit.RegisterScripts();
        qirnBitmapFont font = LabelTestKit.GridFont("Tiny font");
        try
        {
            font.glyphs['A'].quadStart = new Vector3(-1e-30f, -2, 0);
            qirnLabelMeshData data = LabelTestKit.Data("A\nA", 2);
            data.scale = new Vector3(1e-20f, 1, 1);
            Vector3[] vertices = new Vector3[8];
            qirnTextGeometryParams p = qirnTextGeometry.SetParams(data, font, data.text);
            Assert.AreEqual(2, qirnTextGeometry.SetGeometry(vertices, new Vector2[8], null, new Color32[8], 0, p), "quads drawn");
            foreach (int v in new[] { 0, 2, 4, 6 })
                Assert.IsTrue(vertices[v].x == 0 && 1 / vertices[v].x > 0, "vertex " + v + " x is +0, not " + vertices[v].x);
        }
        finally
        {
            SpriteTestKit.Destroy(font.gameObject);
        }
    }

    // Writes from the first vertex and index on and touches nothing outside its slice; the
    // capacity is cut to what 16-bit indices reach and a negative one is none.
    public static void BuildsWriteTheirSliceAndCountsFollowTheCapacity()
    {
        SpriteTestKit.RegisterScripts();
        qirnBitmapFont font = LabelTestKit.GridFont("Grid");
        try
        {
            qirnLabelMeshData data = LabelTestKit.Data("A", 2);
            qirnTextGeometryParams p = qirnTextGeometry.SetParams(data, font, "A");
            Vector3 marker = new Vector3(-7, -7, -7);
            Vector3[] v = new Vector3[16];
            for (int i = 0; i < v.Length; ++i)
                v[i] = marker;
            Vector2[] uv = new Vector2[16];
            Color32[] colors = new Color32[16];
            qirnTextGeometry.SetGeometry(v, uv, null, colors, 4, p);
            for (int i = 0; i < 4; ++i)
                Assert.AreEqual(marker, v[i], "vertex " + i + " before the slice");
            for (int i = 12; i < 16; ++i)
                Assert.AreEqual(marker, v[i], "vertex " + i + " after the slice");
            Assert.AreEqual(Q(65, 0, 0), LabelTestKit.Quad(v, 1), "the glyph at the first vertex");
            Assert.AreEqual(kCollapsed, LabelTestKit.Quad(v, 2), "the collapsed quad after it");

            int[] indices = new int[20];
            for (int i = 0; i < indices.Length; ++i)
                indices[i] = -1;
            qirnTextGeometry.SetIndices(indices, 6, 4, p);
            Assert.AreEqual("-1 -1 -1 -1 -1 -1 4 5 7 6 4 7 8 9 11 10 8 11 -1 -1",
                            string.Join(" ", Array.ConvertAll(indices, i => i.ToString())), "indices at 6 from vertex 4");

            var counts = new[] { new { max = 16, vertices = 64, indices = 96 }, new { max = 0, vertices = 0, indices = 0 },
                                 new { max = -5, vertices = 0, indices = 0 },
                                 new { max = 16383, vertices = 65532, indices = 98298 },
                                 new { max = 20000, vertices = 65532, indices = 98298 } };
            foreach (var c in counts)
            {
                data.maxCharacters = c.max;
                int vertexCount, indexCount;
                qirnTextGeometry.GetCounts(p, out vertexCount, out indexCount);
                Assert.AreEqual(c.vertices + " " + c.indices, vertexCount + " " + indexCount, "counts for " + c.max);
            }
            // A negative capacity draws nothing and writes nothing.
            data.maxCharacters = -3;
            Assert.AreEqual(0, qirnTextGeometry.SetGeometry(new Vector3[0], new Vector2[0], null, new Color32[0], 0, p),
                            "negative capacity draws nothing");
        }
        finally
        {
            SpriteTestKit.Destroy(font.gameObject);
        }
    }

    // Texts come from game data: seeded random texts of carets, code letters, hex digits,
    // newlines, spaces and characters the font lacks, under random settings, never write outside
    // the label's arrays, draw at most the visible count and leave the quads past it collapsed.
    public static void RandomTextsStayInsideTheLabelsArrays()
    {
        SpriteTestKit.RegisterScripts();
        qirnBitmapFont font = LabelTestKit.GridFont("Grid");
        GameObject holder = new GameObject("Random label");
        try
        {
            qirnLabelMesh label = holder.AddComponentGeneric<qirnLabelMesh>();
            label.font = font;
            const string alphabet = "aAB^^^cCgG0123456789fF  \n\n\u00c8x";
            System.Random random = new System.Random(5602);
            font.kerningPairs = new[] { new qirnFontKerning { first = 'a', second = 'A', amount = -1 } };
            for (int run = 0; run < 1500; ++run)
            {
                char[] text = new char[random.Next(0, 40)];
                for (int i = 0; i < text.Length; ++i)
                    text[i] = alphabet[random.Next(alphabet.Length)];
                label.styleCodes = random.Next(4) != 0;
                label.useKerning = random.Next(2) == 0;
                label.wrapEnabled = random.Next(2) == 0;
                label.wrapWidth = random.Next(0, 30);
                label.anchor = (qirnTextAnchor)random.Next(0, 9);
                label.maxCharacters = random.Next(0, 12);
                label.text = new string(text);
                string what = "run " + run + ": \"" + label.text.Replace("\n", "\\n") + "\"";
                qirnLabelMesh.Commit();
                int capacity = label.maxCharacters;
                Assert.AreEqual(4 * capacity, label.mesh.vertexCount, what + ": vertices");
                qirnTextGeometryParams p = qirnTextGeometry.SetParams(label.data, font, label.WrappedText);
                int drawn = qirnTextGeometry.SetGeometry(label.vertices, label.uvs, null, label.baseColors, 0, p);
                Assert.IsTrue(drawn <= label.VisibleCharacterCount, what + ": drawn " + drawn + ", visible " +
                                                                   label.VisibleCharacterCount);
                for (int v = 4 * drawn; v < label.vertices.Length; ++v)
                    Assert.AreEqual(Vector3.zero, label.vertices[v], what + ": collapsed vertex " + v);
                foreach (Vector3 v in label.vertices)
                    Assert.IsFalse(float.IsNaN(v.x) || float.IsNaN(v.y), what + ": a position is not a number");
            }
        }
        finally
        {
            SpriteTestKit.Destroy(holder, font.gameObject);
        }
    }
}
