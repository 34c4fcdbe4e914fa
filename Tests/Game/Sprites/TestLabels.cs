using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// Text labels over the grid font of LabelTestKit: wrapping, visible counts, tints, capacity,
// the one-time migration of the older inline fields, and the commit queue that rebuilds a
// label once per frame however often it changed.
public static class TestLabels
{
    static void WithFont(Action<qirnBitmapFont> test)
    {
        SpriteTestKit.RegisterScripts();
        qirnBitmapFont font = LabelTestKit.GridFont("Grid");
        try
        {
            test(font);
        }
        finally
        {
            LabelTestKit.DestroyLabels();
            SpriteTestKit.Destroy(font.gameObject);
        }
    }

    static List<string> Warnings(Action action)
    {
        return LogCapture.During(action).FindAll(line => line.StartsWith("Warning:"));
    }

    public static void WrapsAtSpacesInsideWordsAndPastStyleCodes()
    {
        WithFont(font =>
        {
            qirnLabelMesh label = LabelTestKit.Label(font, "", 16);
            // 'a' is 3 wide and advances 4, ' ' advances 3, '^' is 4 wide and advances 5.
            var cases = new[] {
                new { text = "aaa aaa", limit = 14, codes = false, wrapped = "aaa \naaa" },
                new { text = "aaaaaa", limit = 14, codes = false, wrapped = "aaa\naaa" },
                new { text = "aa\naaaa", limit = 14, codes = false, wrapped = "aa\naaa\na" },
                new { text = "a aaaa", limit = 10, codes = false, wrapped = "a \naa\naa" },
                new { text = "^cf00faaaa", limit = 14, codes = true, wrapped = "^cf00faaa\na" },
                new { text = "^^aaaa", limit = 14, codes = true, wrapped = "^^aa\naa" },
                new { text = "^^aaaa", limit = 14, codes = false, wrapped = "^^a\naaa" },
            };
            label.wrapEnabled = true;
            foreach (var c in cases)
            {
                label.wrapWidth = c.limit;
                label.styleCodes = c.codes;
                Assert.AreEqual(c.wrapped, label.WrapText(c.text), "\"" + c.text + "\" in " + c.limit + " texels");
            }
            // Each switch alone leaves the text as it is.
            label.styleCodes = false;
            var offs = new Action[] { () => label.wrapEnabled = false, () => label.wrapWidth = 0,
                                      () => font.texelSize = Vector2.zero };
            foreach (Action off in offs)
            {
                label.wrapEnabled = true;
                label.wrapWidth = 14;
                font.texelSize = new Vector2(1, 1);
                off();
                Assert.AreEqual("aaaaaa", label.WrapText("aaaaaa"), "wrapping switched off");
            }
            font.texelSize = new Vector2(1, 1);

            // The label's own text: the wrapped form is what is drawn.
            label.wrapEnabled = true;
            label.wrapWidth = 14;
            label.text = "aaaaaa";
            qirnLabelMesh.Commit();
            Assert.AreEqual("aaa\naaa", label.WrappedText, "the label's text wrapped");
            Assert.AreEqual(LabelTestKit.GlyphQuad('a', 0, 0), LabelTestKit.Quad(label.vertices, 3), "the fourth a starts line 2");
            SpriteTestKit.Destroy(label.gameObject);
        });
    }

    public static void VisibleCountsSkipNewlinesAndCodesAndStopAtTheCapacity()
    {
        WithFont(font =>
        {
            qirnLabelMesh label = LabelTestKit.Label(font, "", 16);
            var cases = new[] {
                new { text = "a^^b^cf00fc\nd^", codes = true, max = 16, count = 6 },
                new { text = "a^^b^cf00fc\nd^", codes = true, max = 4, count = 4 },
                new { text = "a^^b", codes = false, max = 16, count = 4 },
                // The digit of a gradient code counts, as the measure counts it.
                new { text = "^5a", codes = true, max = 16, count = 2 },
                new { text = "", codes = true, max = 16, count = 0 },
            };
            foreach (var c in cases)
            {
                label.styleCodes = c.codes;
                label.maxCharacters = c.max;
                label.text = c.text;
                Assert.AreEqual(c.count, label.VisibleCharacterCount, "\"" + c.text + "\", capacity " + c.max);
                qirnLabelMesh.Commit();
            }
            SpriteTestKit.Destroy(label.gameObject);
        });
    }

    public static void TintsTakeTheSecondColourOnlyWhenAskedAndPackedFontsIgnoreThem()
    {
        WithFont(font =>
        {
            qirnLabelMesh label = LabelTestKit.Label(font, "AB", 2);
            var cases = new[] {
                new { what = "one colour", second = false, packed = false, premultiplied = false, text = "AB",
                      tint = (Color32)Color.red, quad = "255.0.0.255 255.0.0.255 255.0.0.255 255.0.0.255" },
                new { what = "two colours", second = true, packed = false, premultiplied = false, text = "AB",
                      tint = (Color32)Color.red, quad = "255.0.0.255 255.0.0.255 0.0.255.255 0.0.255.255" },
                new { what = "premultiplied", second = false, packed = false, premultiplied = true, text = "AB",
                      tint = new Color32(255, 255, 255, 51), quad = "51.51.51.51 51.51.51.51 51.51.51.51 51.51.51.51" },
                // The style colour (0, 255, 255, 255) times the tint.
                new { what = "style colour tinted", second = false, packed = false, premultiplied = false,
                      text = "^c0fffAB", tint = (Color32)Color.red, quad = "0.0.0.255 0.0.0.255 0.0.0.255 0.0.0.255" },
                new { what = "channel-packed", second = true, packed = true, premultiplied = false, text = "AB",
                      tint = (Color32)Color.red, quad = "0.255.0.0 0.255.0.0 0.255.0.0 0.255.0.0" },
            };
            foreach (var c in cases)
            {
                font.channelPacked = c.packed;
                font.premultipliedAlpha = c.premultiplied;
                label.styleCodes = true;
                label.text = c.text;
                label.color = c.tint;
                label.color2 = Color.blue;
                label.useColor2 = c.second;
                label.Init(true);
                Assert.AreEqual(c.quad, LabelTestKit.Colors(label.mesh.colors32, 0), c.what);
            }
            SpriteTestKit.Destroy(label.gameObject);
        });
    }

    // Capacities that do not fit are cut with a warning, whether set or read from data.
    public static void CapacitiesBelowZeroOrPastSixteenBitIndicesAreCut()
    {
        WithFont(font =>
        {
            qirnLabelMesh label = LabelTestKit.Label(font, "AB", 4);
            var cases = new[] {
                new { set = 20, stored = 20, warned = 0 }, new { set = -5, stored = 0, warned = 1 },
                new { set = 16384, stored = 16383, warned = 1 }, new { set = 0, stored = 0, warned = 0 },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.warned, Warnings(() => label.maxCharacters = c.set).Count, c.set + ": warnings");
                Assert.AreEqual(c.stored, label.maxCharacters, c.set + ": stored");
                qirnLabelMesh.Commit();
                Assert.AreEqual(4 * c.stored, label.mesh.vertexCount, c.set + ": vertices");
                Assert.AreEqual(6 * c.stored, label.mesh.triangles.Length, c.set + ": indices");
            }
            label.data.maxCharacters = -3;
            Assert.AreEqual(1, Warnings(() => label.Init(true)).Count, "a stored negative capacity is reported");
            Assert.AreEqual(0, label.data.maxCharacters, "and counts as none");
            Assert.AreEqual(0, label.vertices.Length, "no vertices");
            SpriteTestKit.Destroy(label.gameObject);
        });
    }

    // Every older inline setting moves into the data, once.
    public static void OlderInlineFieldsMoveIntoTheDataOnce()
    {
        WithFont(font =>
        {
            qirnBitmapFont older = LabelTestKit.GridFont("Older");
            qirnLabelMesh label = LabelTestKit.Label(font, "new", 8);
            try
            {
                label.data.dataVersion = 0;
                // Each value differs from what the data holds before the move.
                var moved = new[] {
                    new { field = "font", value = (object)older }, new { field = "text", value = (object)"old" },
                    new { field = "color", value = (object)Color.red }, new { field = "color2", value = (object)Color.green },
                    new { field = "useColor2", value = (object)true }, new { field = "gradientIndex", value = (object)2 },
                    new { field = "anchor", value = (object)qirnTextAnchor.UpperRight },
                    new { field = "scale", value = (object)new Vector3(2, 3, 1) },
                    new { field = "useKerning", value = (object)true }, new { field = "maxCharacters", value = (object)5 },
                    new { field = "styleCodes", value = (object)true }, new { field = "wrapEnabled", value = (object)true },
                    new { field = "wrapWidth", value = (object)7 }, new { field = "letterSpacing", value = (object)1.5f },
                    new { field = "lineGap", value = (object)2f },
                };
                foreach (var m in moved)
                {
                    System.Reflection.FieldInfo inline = typeof(qirnLabelMesh).GetField("_" + m.field);
                    Assert.IsNotNull(inline, "the inline field _" + m.field);
                    inline.SetValue(label, m.value);
                }
                Assert.AreEqual("old", label.text, "the inline text moved at the first access");
                Assert.AreEqual(1, label.data.dataVersion, "the data version is stored");
                foreach (var m in moved)
                    Assert.AreEqual(m.value, typeof(qirnLabelMeshData).GetField(m.field).GetValue(label.data), m.field + " moved");
                label._text = "older still";
                Assert.AreEqual("old", label.text, "read only once");
                SpriteTestKit.Destroy(label.gameObject);
            }
            finally
            {
                SpriteTestKit.Destroy(older.gameObject);
            }
        });
    }

    public static void GradientRowsBoundsMeasuresAndSortingOrder()
    {
        WithFont(font =>
        {
            qirnLabelMesh label = LabelTestKit.Label(font, "AB", 4);
            var rows = new[] { new { count = 3, set = 7, stored = 1 }, new { count = 0, set = 5, stored = 0 },
                               new { count = 1, set = 2, stored = 0 } };
            foreach (var r in rows)
            {
                font.gradientCount = r.count;
                label.gradientIndex = r.set;
                Assert.AreEqual(r.stored, label.gradientIndex, r.set + " modulo " + r.count + " rows");
            }
            font.gradientCount = 1;
            Assert.IsFalse(label.InlineGradient, "no gradient texture");
            font.useGradientTexture = true;
            label.styleCodes = true;
            Assert.IsTrue(label.InlineGradient, "style codes over a gradient font");
            font.useGradientTexture = false;
            label.styleCodes = false;

            SpriteTestKit.AreNear(new Vector2(9, -24), label.MeasureString("AB\nC"), 1e-5f, "measure of two lines");
            // One line: the bounds from the pen's line up one line step, over the measured width.
            Bounds bounds = label.EstimateBoundsForString("AB");
            SpriteTestKit.AreNear(new Vector3(4.5f, 6, 0), bounds.center, 1e-5f, "estimated centre");
            SpriteTestKit.AreNear(new Vector3(9, 12, 0), bounds.size, 1e-5f, "estimated size");
            label.anchor = qirnTextAnchor.MiddleCenter;
            bounds = label.EstimateBoundsForString("AB");
            // The centre offsets (-4.5, -6) snap down to the texel grid.
            SpriteTestKit.AreNear(new Vector3(-0.5f, 0, 0), bounds.center, 1e-5f, "centred estimate");
            // The estimate is of the text as the label would wrap it: "aaa\naaa", two lines above the pen.
            label.anchor = qirnTextAnchor.LowerLeft;
            label.wrapEnabled = true;
            label.wrapWidth = 14;
            bounds = label.EstimateBoundsForString("aaaaaa");
            SpriteTestKit.AreNear(new Vector3(6, 12, 0), bounds.center, 1e-5f, "wrapped estimate's centre");
            SpriteTestKit.AreNear(new Vector3(12, 24, 0), bounds.size, 1e-5f, "wrapped estimate's size");
            label.wrapEnabled = false;

            label.sortingOrder = 3;
            Assert.AreEqual(3, (label.renderer as Renderer).sortingOrder, "the renderer's order");
            Assert.AreEqual(3, label.data.sortingOrder, "stored");
            label.Init(true);
            SpriteTestKit.AreNear(-0.03f, label.mesh.bounds.center.z, 1e-6f, "bounds pushed by the order");
            SpriteTestKit.Destroy(label.gameObject);
        });
    }

    public static void ChangesInAFrameRebuildOnceAndOnlyWhatChanged()
    {
        WithFont(font =>
        {
            qirnLabelMesh label = LabelTestKit.Label(font, "A", 4);
            int commits = qirnLabelMesh.commits, builds = qirnLabelMesh.fullBuilds;
            label.text = "B";
            label.text = "BB";
            label.color = Color.green;
            label.anchor = qirnTextAnchor.UpperLeft;
            label.text = "ABC";
            label.color = Color.red;
            qirnLabelCommitQueue.FlushAll();
            Assert.AreEqual(commits + 1, qirnLabelMesh.commits, "one rebuild for six changes");
            Assert.AreEqual(builds, qirnLabelMesh.fullBuilds, "and no full build");
            Assert.AreEqual(LabelTestKit.GlyphQuad('C', 9, -12), LabelTestKit.Quad(label.mesh.vertices, 2), "the last text drawn");
            Assert.AreEqual("255.0.0.255", LabelTestKit.Colors(label.mesh.colors32, 2).Split(' ')[0], "in the last colour");
            qirnLabelCommitQueue.FlushAll();
            Assert.AreEqual(commits + 1, qirnLabelMesh.commits, "nothing queued twice");

            // Comparing setters queue nothing for the value they hold; the text rebuilds anyway.
            label.wrapWidth = 10;
            label.letterSpacing = 1;
            label.lineGap = 1;
            label.wrapEnabled = true;
            qirnLabelMesh.Commit();
            commits = qirnLabelMesh.commits;
            label.wrapWidth = 10;
            label.letterSpacing = 1;
            label.lineGap = 1;
            label.wrapEnabled = true;
            Assert.AreEqual(0, label.dirtyFlags, "equal values mark nothing");
            qirnLabelMesh.Commit();
            Assert.AreEqual(commits, qirnLabelMesh.commits, "and rebuild nothing");
            label.text = label.text;
            qirnLabelMesh.Commit();
            Assert.AreEqual(commits + 1, qirnLabelMesh.commits, "the same text rebuilds");
            label.wrapEnabled = false;
            label.letterSpacing = 0;
            label.lineGap = 0;
            qirnLabelMesh.Commit();

            // What each kind of change sends to the mesh.
            var writes = new[] {
                new { what = "colour", change = (Action)(() => label.color = Color.blue), sent = "colors32" },
                new { what = "second colour switch", change = (Action)(() => label.useColor2 = true), sent = "colors32" },
                new { what = "text", change = (Action)(() => label.text = "AA"), sent = "vertices uv RecalculateBounds bounds" },
                new { what = "text with style codes", change = (Action)(() => { label.styleCodes = true; label.text = "^cf00fA"; }),
                      sent = "vertices uv RecalculateBounds bounds colors32" },
                new { what = "capacity", change = (Action)(() => label.maxCharacters = 6),
                      sent = "ClearAll vertices uv triangles colors32 RecalculateBounds bounds" },
            };
            foreach (var w in writes)
            {
                SpriteMeshWrites.recorded = new List<string>();
                try
                {
                    w.change();
                    Assert.AreEqual(0, SpriteMeshWrites.recorded.Count, w.what + ": nothing before the flush");
                    qirnLabelCommitQueue.FlushAll();
                    Assert.AreEqual(w.sent, string.Join(" ", SpriteMeshWrites.recorded.ToArray()), w.what);
                }
                finally
                {
                    SpriteMeshWrites.recorded = null;
                }
            }

            // Commit rebuilds there and then.
            label.styleCodes = false;
            label.text = "CCC";
            qirnLabelMesh.Commit();
            Assert.AreEqual(LabelTestKit.GlyphQuad('C', 12, -12), LabelTestKit.Quad(label.mesh.vertices, 2), "committed");

            // A label destroyed while queued is skipped.
            label.text = "gone";
            SpriteTestKit.Destroy(label.gameObject);
            qirnLabelCommitQueue.FlushAll();

            qirnLabelCommitQueue queue = qirnLabelCommitQueue.Instance;
            Assert.AreEqual(qirnLabelCommitQueue.kObjectName, queue.gameObject.name, "the queue's object");
            Assert.AreEqual((HideFlags)3, queue.gameObject.hideFlags, "hidden");
            Assert.IsTrue(queue == qirnLabelCommitQueue.Instance, "one queue");
        });
    }

    // The incremental rebuild follows the font's kind: a channel-packed font's glyph masks and a
    // gradient font's second texture coordinates reach the mesh on a text change, and a change of
    // font to another kind is drawn right without a capacity change; a full build sends the
    // gradient coordinates as well.
    public static void IncrementalRebuildsFollowTheFontsKind()
    {
        WithFont(plain =>
        {
            qirnBitmapFont packed = LabelTestKit.GridFont("Packed"), gradient = LabelTestKit.GridFont("Gradient");
            packed.channelPacked = true;
            gradient.useGradientTexture = true;
            gradient.gradientCount = 4;
            try
            {
                qirnLabelMesh label = LabelTestKit.Label(plain, "AB", 2);
                label.color = Color.red;
                qirnLabelMesh.Commit();
                const string red = "255.0.0.255 255.0.0.255 255.0.0.255 255.0.0.255";
                // 'A' lies in channel 1, 'B' in channel 2.
                const string maskA = "0.255.0.0 0.255.0.0 0.255.0.0 0.255.0.0", maskB = "255.0.0.0 255.0.0.0 255.0.0.0 255.0.0.0";
                var steps = new[] {
                    new { what = "to a packed font", font = packed, text = "AB", codes = false, first = maskA, second = maskB,
                          row = -1f },
                    new { what = "a new text in the packed font", font = packed, text = "BA", codes = false, first = maskB,
                          second = maskA, row = -1f },
                    // Without style codes only the change of kind asks for the tint.
                    new { what = "back to a plain font", font = plain, text = "BA", codes = false, first = red, second = red,
                          row = -1f },
                    // "^2" picks row 2 of 4 for the second glyph.
                    new { what = "to a gradient font", font = gradient, text = "A^2B", codes = true, first = red, second = red,
                          row = 0.5f },
                };
                foreach (var s in steps)
                {
                    int builds = qirnLabelMesh.fullBuilds;
                    if (label.font != s.font)
                        label.font = s.font;
                    label.styleCodes = s.codes;
                    label.text = s.text;
                    qirnLabelMesh.Commit();
                    Assert.AreEqual(builds, qirnLabelMesh.fullBuilds, s.what + ": an incremental rebuild");
                    Assert.AreEqual(s.first, LabelTestKit.Colors(label.mesh.colors32, 0), s.what + ": colours of quad 0");
                    Assert.AreEqual(s.second, LabelTestKit.Colors(label.mesh.colors32, 1), s.what + ": colours of quad 1");
                    if (s.row < 0)
                        continue;
                    Vector2[] uv2 = label.mesh.uv2;
                    Assert.AreEqual(8, uv2.Length, s.what + ": second texture coordinates for every vertex");
                    SpriteTestKit.AreNear(new Vector2(0, 0), uv2[0], 1e-6f, s.what + ": row 0 for the first glyph");
                    SpriteTestKit.AreNear(new Vector2(s.row, 0), uv2[4], 1e-6f, s.what + ": the coded row for the second");
                }
                // A full build on the gradient font sends them too.
                label.maxCharacters = 3;
                qirnLabelMesh.Commit();
                Assert.AreEqual(12, label.mesh.uv2.Length, "a full build: second texture coordinates for the new capacity");
                SpriteTestKit.AreNear(new Vector2(0.5f, 0), label.mesh.uv2[4], 1e-6f, "a full build: the coded row");
            }
            finally
            {
                SpriteTestKit.Destroy(packed.gameObject, gradient.gameObject);
            }
        });
    }

    // A label draws with its font's material: a new font's at once, its renderer's own while the
    // font has none to give (an atlas font whose material the atlas lacks), and the font's
    // material anew after a rebuild.
    public static void ALabelDrawsWithItsFontsMaterial()
    {
        WithFont(first =>
        {
            Material mine = new Material(Shader.Find("Sprites/Default") ?? Shader.Find("Diffuse"));
            Material theirs = new Material(mine), lacking = new Material(mine);
            qirnBitmapFont second = LabelTestKit.GridFont("Second"), onAtlas = LabelTestKit.GridFont("On atlas");
            qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Atlas", mine, SpriteTestKit.Quad("q", 0, 0, 1, 1));
            try
            {
                first.material = mine;
                second.material = theirs;
                atlas.cloneMaterialsOnLoad = true;
                onAtlas.atlas = atlas;
                onAtlas.material = lacking;
                onAtlas.cloneMaterialsOnLoad = true;
                qirnLabelMesh label = LabelTestKit.Label(first, "A", 2);
                Renderer shown = label.renderer as Renderer;
                Assert.IsTrue(shown.sharedMaterial == mine, "built with its font's material");
                var steps = new[] {
                    new { what = "another font", change = (Action)(() => label.font = second), errors = 0, material = theirs },
                    new { what = "a font without a material", change = (Action)(() => label.font = onAtlas), errors = 1,
                          material = theirs },
                    new { what = "a rebuild after the font's material changed", change = (Action)(() =>
                          {
                              label.font = second;
                              second.material = mine;
                              second.DropVariantData();
                              label.RebuildNow();
                          }), errors = 0, material = mine },
                };
                foreach (var s in steps)
                {
                    Assert.AreEqual(s.errors, SpriteTestKit.Errors(s.change).Count, s.what + ": errors");
                    Assert.IsTrue(shown.sharedMaterial == s.material, s.what + ": the renderer's material");
                }
            }
            finally
            {
                LabelTestKit.DestroyLabels();
                SpriteTestKit.Destroy(second.gameObject, onAtlas.gameObject, atlas.gameObject, mine, theirs, lacking);
            }
        });
    }

    public static void ALabelWithoutAFontBuildsNothingUntilItsNextFullBuild()
    {
        WithFont(font =>
        {
            SpriteTestKit.RegisterScripts();
            GameObject holder = new GameObject("Fontless");
            qirnLabelMesh label = holder.AddComponentGeneric<qirnLabelMesh>();
            try
            {
                label.text = "AB";
                qirnLabelMesh.Commit();
                Assert.IsNull(label.mesh, "no font: no mesh");
                Assert.AreEqual(1, label.dirtyFlags, "the change stays marked");
                label.font = font;
                qirnLabelMesh.Commit();
                Assert.IsNull(label.mesh, "not queued again by the font");
                label.RebuildNow();
                Assert.IsNotNull(label.mesh, "built by the next full build");
                Assert.AreEqual(LabelTestKit.GlyphQuad('B', 4, 0), LabelTestKit.Quad(label.mesh.vertices, 1), "with the text");
                Assert.AreEqual(0, label.dirtyFlags, "nothing left marked");
                label.text = "C";
                qirnLabelMesh.Commit();
                Assert.AreEqual(LabelTestKit.GlyphQuad('C', 0, 0), LabelTestKit.Quad(label.mesh.vertices, 0),
                                "and queued again from then on");
            }
            finally
            {
                SpriteTestKit.Destroy(holder);
            }
        });
    }

    public static void PixelScaleAtlasUseQueueFramesAndTheMeshesLife()
    {
        WithFont(font =>
        {
            qirnLabelMesh label = LabelTestKit.Label(font, "AB", 4);
            font.orthoSizeReciprocal = 0.5f;
            font.targetHalfHeight = 320;
            label.gameObject.layer = 8;
            label.transform.position = new Vector3(0, 0, 4);
            label.scale = new Vector3(-1, 2, 0);
            // No camera: a scale of 1, signs kept (0 counts as positive).
            label.ScaleToPixels();
            Assert.AreEqual(new Vector3(-1, 1, 1), label.scale, "no camera");
            GameObject cameraObject = new GameObject("Layer camera");
            try
            {
                cameraObject.transform.position = new Vector3(0, 0, -6);
                Camera camera = cameraObject.AddComponent("Camera") as Camera;
                camera.cullingMask = 1 << 8;
                qirnScreenCamera screen = cameraObject.AddComponentGeneric<qirnScreenCamera>();
                screen.settings = new qirnCameraSettings();
                // One native pixel is 1/100 unit; the font was made for a size 2 camera over 640 pixels.
                Assert.AreEqual(0, SpriteTestKit.Errors(() => label.ScaleToPixels()).Count, "a current font scales quietly");
                SpriteTestKit.AreNear(new Vector3(-1.6f, 1.6f, 1.6f), label.scale, 1e-5f, "0.01 x 0.5 x 320");
                font.version = 0;
                Assert.AreEqual(1, SpriteTestKit.Errors(() => label.ScaleToPixels()).Count, "an old font is reported");
                SpriteTestKit.AreNear(new Vector3(-1.6f, 1.6f, 1.6f), label.scale, 1e-5f, "and still scaled");
                qirnLabelMesh.Commit();
                // 'A' spans (0, -2) to (3, 8) in font units, mirrored in x.
                SpriteTestKit.AreNear(new Vector3(-4.8f, -3.2f, 0), label.mesh.vertices[1], 1e-5f, "vertex 1 at the scale");
                SpriteTestKit.AreNear(new Vector3(0, 12.8f, 0), label.mesh.vertices[2], 1e-5f, "vertex 2 at the scale");
            }
            finally
            {
                SpriteTestKit.Destroy(cameraObject);
            }

            // With no screen camera for the layer, the main camera's orthographic size or its half
            // view height at the label's distance (10), over the font's orthographic size; the
            // font's version is not checked there.
            GameObject mainObject = new GameObject("Main camera");
            try
            {
                mainObject.tag = "MainCamera";
                mainObject.transform.position = new Vector3(0, 0, -6);
                Camera main = mainObject.AddComponent("Camera") as Camera;
                main.orthographicSize = 5;
                main.fieldOfView = 90;
                var mains = new[] {
                    new { orthographic = true, scale = 2.5f }, new { orthographic = false, scale = 5f },
                };
                foreach (var m in mains)
                {
                    main.orthographic = m.orthographic;
                    string what = m.orthographic ? "orthographic main camera" : "perspective main camera";
                    Assert.AreEqual(0, SpriteTestKit.Errors(() => label.ScaleToPixels()).Count, what + ": no error");
                    SpriteTestKit.AreNear(new Vector3(-m.scale, m.scale, m.scale), label.scale, 1e-4f, what);
                }
            }
            finally
            {
                SpriteTestKit.Destroy(mainObject);
            }

            // A font on an atlas answers for that atlas only; one without answers for any.
            qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Atlas", null), other = SpriteTestKit.AtlasOf("Other", null);
            Assert.IsTrue(label.UsesAtlas(atlas) && label.UsesAtlas(null), "a font without atlas");
            font.atlas = atlas;
            Assert.IsTrue(label.UsesAtlas(atlas) && !label.UsesAtlas(other), "a font on an atlas");
            font.atlas = null;
            SpriteTestKit.Destroy(atlas.gameObject, other.gameObject);

            // The queue's own frame flushes what changed.
            label.scale = Vector3.one;
            label.text = "C";
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(0, label.dirtyFlags, "flushed by the frame");
            Assert.AreEqual(LabelTestKit.GlyphQuad('C', 0, 0), LabelTestKit.Quad(label.mesh.vertices, 0), "the frame's text");

            Mesh mesh = label.mesh;
            MeshFilter filter = label.GetComponent(typeof(MeshFilter)) as MeshFilter;
            SpriteTestKit.Destroy(label);
            Assert.IsTrue(mesh == null, "the label's mesh goes with it");
            Assert.IsNull(filter.sharedMesh, "and leaves the filter");
        });
    }

    // The queue keeps its hidden object across a level load; a label the load destroyed while
    // queued is skipped, and labels of the new level are rebuilt by the same queue.
    public static void TheQueueOutlivesLevelLoads()
    {
        WithFont(font =>
        {
            // Installing the levels starts the player's state afresh, survivors included: the
            // queue an earlier case made is replaced by one made now.
            LevelProbe.InstallLevels(new[] { "Assets/First.scene", "Assets/Second.scene" });
            SpriteTestKit.Destroy(qirnLabelCommitQueue.Instance.gameObject);
            VortaEngine.Object.DontDestroyOnLoad(font.gameObject);
            try
            {
                qirnLabelMesh old = LabelTestKit.Label(font, "A", 4);
                qirnLabelCommitQueue queue = qirnLabelCommitQueue.Instance;
                old.text = "B";
                Application.LoadLevel(1);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(1, Application.loadedLevel, "the level is in");
                Assert.IsTrue(old == null, "the old level's label is gone");
                Assert.IsTrue(queue != null && qirnLabelCommitQueue.Instance == queue, "the queue is kept");
                qirnLabelMesh fresh = LabelTestKit.Label(font, "A", 4);
                fresh.text = "C";
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(LabelTestKit.GlyphQuad('C', 0, 0), LabelTestKit.Quad(fresh.mesh.vertices, 0),
                                "a new label is rebuilt by the same queue");
            }
            finally
            {
                LevelProbe.Uninstall();
            }
        });
    }
}
