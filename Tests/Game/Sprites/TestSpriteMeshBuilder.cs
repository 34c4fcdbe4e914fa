using System;
using VortaEngine;
using VortaEngineTests;

public static class TestSpriteMeshBuilder
{
    // A quad definition from (x0, y0) to (x1, y1) in local units drawn from UVs (u0, v0)-(u1, v1),
    // cut from an untrimmed rectangle of frameMin-frameMax.
    static qirnSpriteDef Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                              Vector2 frameMin, Vector2 frameMax, float texel)
    {
        qirnSpriteDef definition = new qirnSpriteDef();
        definition.positions = new[] { new Vector3(x0, y0, 0), new Vector3(x1, y0, 0), new Vector3(x0, y1, 0),
                                       new Vector3(x1, y1, 0) };
        definition.uvs = new[] { new Vector2(u0, v0), new Vector2(u1, v0), new Vector2(u0, v1), new Vector2(u1, v1) };
        definition.meshBounds = new[] { new Vector3((x0 + x1) / 2, (y0 + y1) / 2, 0), new Vector3(x1 - x0, y1 - y0, 0) };
        Vector2 frameCentre = (frameMin + frameMax) * 0.5f;
        Vector2 frameSize = frameMax - frameMin;
        definition.fullFrameBounds = new[] { new Vector3(frameCentre.x, frameCentre.y, 0),
                                             new Vector3(frameSize.x, frameSize.y, 0) };
        definition.texelSize = new Vector2(texel, texel);
        return definition;
    }

    // A 10 x 10 untrimmed sprite at one local unit per texel.
    static qirnSpriteDef Untrimmed()
    {
        return Quad(0, 0, 10, 10, 0, 0, 1, 1, new Vector2(0, 0), new Vector2(10, 10), 1);
    }

    // The same frame with its left two texels trimmed away.
    static qirnSpriteDef TrimmedLeft()
    {
        return Quad(2, 0, 10, 10, 0.2f, 0, 1, 1, new Vector2(0, 0), new Vector2(10, 10), 1);
    }

    static qirnSpriteDef Triangle()
    {
        qirnSpriteDef definition = Untrimmed();
        definition.positions = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0) };
        definition.uvs = new[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) };
        definition.indices = new[] { 0, 2, 1 };
        return definition;
    }

    static readonly Vector3 One = new Vector3(1, 1, 1);

    public static void CountsByKind()
    {
        var cases = new[] {
            new { name = "quad", definition = Untrimmed(), quad = new[] { 4, 6 }, subRect = new[] { 4, 6 },
                  nine = new[] { 16, 54 }, border = new[] { 16, 48 }, repeat = new[] { 12, 18 } },
            new { name = "triangle", definition = Triangle(), quad = new[] { 3, 3 }, subRect = new[] { 0, 0 },
                  nine = new[] { 0, 0 }, border = new[] { 0, 0 }, repeat = new[] { 0, 0 } },
            new { name = "no definition", definition = (qirnSpriteDef)null, quad = new[] { 0, 0 },
                  subRect = new[] { 0, 0 }, nine = new[] { 0, 0 }, border = new[] { 0, 0 }, repeat = new[] { 0, 0 } },
        };
        foreach (var c in cases)
        {
            int v, i;
            qirnSpriteMeshBuilder.QuadCounts(out v, out i, c.definition);
            Assert.AreEqual(c.quad[0] + "/" + c.quad[1], v + "/" + i, c.name + " quad counts");
            qirnSpriteMeshBuilder.SubRectCounts(out v, out i, c.definition);
            Assert.AreEqual(c.subRect[0] + "/" + c.subRect[1], v + "/" + i, c.name + " sub-rectangle counts");
            qirnSpriteMeshBuilder.NineSliceCounts(out v, out i, c.definition, false);
            Assert.AreEqual(c.nine[0] + "/" + c.nine[1], v + "/" + i, c.name + " nine-slice counts");
            qirnSpriteMeshBuilder.NineSliceCounts(out v, out i, c.definition, true);
            Assert.AreEqual(c.border[0] + "/" + c.border[1], v + "/" + i, c.name + " border-only counts");
            qirnSpriteMeshBuilder.RepeatCounts(out v, out i, c.definition, new Vector2(30, 10));
            Assert.AreEqual(c.repeat[0] + "/" + c.repeat[1], v + "/" + i, c.name + " repeat counts");
        }
        int none, noIndices;
        qirnSpriteMeshBuilder.RepeatCounts(out none, out noIndices, Untrimmed(), new Vector2(0, 10));
        Assert.AreEqual(0, none + noIndices, "a repeat of zero width has no tiles");
        qirnSpriteDef flat = Untrimmed();
        flat.fullFrameBounds[1] = Vector3.zero;
        qirnSpriteMeshBuilder.RepeatCounts(out none, out noIndices, flat, new Vector2(30, 10));
        Assert.AreEqual(0, none + noIndices, "a sprite without an untrimmed size has no tiles");
    }

    public static void NonQuadDefinitionsWriteNothing()
    {
        Vector3 sentinel = new Vector3(7, 7, 7);
        Vector3[] positions = { sentinel, sentinel, sentinel, sentinel };
        Vector2[] uvs = new Vector2[4];
        Vector3 centre, extents;
        qirnSpriteMeshBuilder.FillSubRect(positions, uvs, 0, out centre, out extents, Triangle(), One, Vector2.zero,
                                          new Vector2(1, 1), 3, 4);
        Assert.AreEqual(Vector3.zero, centre + extents, "sub-rectangle bounds of a triangle");
        qirnSpriteMeshBuilder.FillNineSlice(positions, uvs, 0, out centre, out extents, Triangle(), One,
                                            new Vector2(10, 10), Vector2.zero, Vector2.zero, 0, 3, 4);
        Assert.AreEqual(Vector3.zero, centre + extents, "nine-slice bounds of a triangle");
        qirnSpriteMeshBuilder.FillRepeat(positions, uvs, 0, out centre, out extents, Triangle(), One,
                                         new Vector2(10, 10), 0, 3, 4);
        Assert.AreEqual(Vector3.zero, centre + extents, "repeat bounds of a triangle");
        foreach (Vector3 p in positions)
            Assert.AreEqual(sentinel, p, "positions of a triangle");
    }

    public static void SubRectangleClips()
    {
        var cases = new[] {
            new { name = "full clip of an untrimmed sprite", definition = Untrimmed(), min = new Vector2(0, 0),
                  max = new Vector2(1, 1), lower = new Vector2(0, 0), upper = new Vector2(10, 10),
                  uvLower = new Vector2(0, 0), uvUpper = new Vector2(1, 1) },
            new { name = "clip inside the trimmed margin", definition = TrimmedLeft(), min = new Vector2(0, 0),
                  max = new Vector2(0.1f, 1), lower = new Vector2(2, 0), upper = new Vector2(2, 10),
                  uvLower = new Vector2(0.2f, 0), uvUpper = new Vector2(0.2f, 1) },
            new { name = "right half, bottom half of a trimmed sprite", definition = TrimmedLeft(),
                  min = new Vector2(0.5f, 0), max = new Vector2(1, 0.5f), lower = new Vector2(5, 0),
                  upper = new Vector2(10, 5), uvLower = new Vector2(0.5f, 0), uvUpper = new Vector2(1, 0.5f) },
        };
        foreach (var c in cases)
        {
            Vector3[] positions = new Vector3[4];
            Vector2[] uvs = new Vector2[4];
            Vector3 centre, extents;
            qirnSpriteMeshBuilder.FillSubRect(positions, uvs, 0, out centre, out extents, c.definition, One, c.min,
                                              c.max, 0.25f, 0.5f);
            Vector2[] corners = { c.lower, new Vector2(c.upper.x, c.lower.y), new Vector2(c.lower.x, c.upper.y), c.upper };
            Vector2[] uvCorners = { c.uvLower, new Vector2(c.uvUpper.x, c.uvLower.y),
                                    new Vector2(c.uvLower.x, c.uvUpper.y), c.uvUpper };
            for (int k = 0; k < 4; ++k)
            {
                Near.Equal(new Vector3(corners[k].x, corners[k].y, 0), positions[k], c.name + " position " + k);
                Near.Equal(uvCorners[k], uvs[k], c.name + " uv " + k);
            }
            Vector2 middle = (c.lower + c.upper) * 0.5f;
            Vector2 half = (c.upper - c.lower) * 0.5f;
            Near.Equal(new Vector3(middle.x, middle.y, 0.25f), centre, c.name + " centre");
            Near.Equal(new Vector3(half.x, half.y, 0.5f), extents, c.name + " extents");
        }
    }

    public static void SubRectangleOfARotatedImageExchangesTextureAxes()
    {
        qirnSpriteDef definition = Untrimmed();
        definition.rotation = qirnSpriteRotation.RotatedByImport;
        Vector3[] positions = new Vector3[4];
        Vector2[] uvs = new Vector2[4];
        Vector3 centre, extents;
        qirnSpriteMeshBuilder.FillSubRect(positions, uvs, 0, out centre, out extents, definition, One,
                                          new Vector2(0, 0), new Vector2(0.5f, 0.25f), 0, 0);
        // Local x runs along texture y: the quad is half wide and a quarter high on screen, a
        // quarter wide and half high in the texture.
        Near.Equal(new Vector3(5, 2.5f, 0), positions[3], "upper-right position");
        Near.Equal(new Vector2(0, 0), uvs[0], "uv 0");
        Near.Equal(new Vector2(0, 0.5f), uvs[1], "uv 1, along local x");
        Near.Equal(new Vector2(0.25f, 0), uvs[2], "uv 2, along local y");
        Near.Equal(new Vector2(0.25f, 0.5f), uvs[3], "uv 3");
    }

    // Sum of the signed areas of the triangles seen from the front (z towards the viewer is -z).
    static float FrontArea(Vector3[] positions, int[] indices, int count)
    {
        float area = 0;
        for (int t = 0; t < count; t += 3)
        {
            Vector3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
            area += -Vector3.Cross(b - a, c - a).z / 2;
        }
        return area;
    }

    public static void NineSlicePivotsAndCells()
    {
        // A 4 x 4 unit quad at half a unit per texel with quarter borders, stretched to 5 x 3 texels:
        // odd sizes put a centre pivot on a whole texel (-2 and -1 texels).
        var cases = new[] {
            new { anchor = 4, origin = new Vector2(-1.0f, -0.5f) },
            new { anchor = 0, origin = new Vector2(0, 0) },
            new { anchor = 8, origin = new Vector2(-2.5f, -1.5f) },
            new { anchor = 5, origin = new Vector2(-2.5f, -0.5f) },
        };
        qirnSpriteDef definition = Quad(0, 0, 4, 4, 0, 0, 1, 1, new Vector2(0, 0), new Vector2(4, 4), 0.5f);
        Vector2 border = new Vector2(0.25f, 0.25f);
        foreach (var c in cases)
        {
            string name = "anchor " + c.anchor;
            Vector3[] positions = new Vector3[16];
            Vector2[] uvs = new Vector2[16];
            Vector3 centre, extents;
            qirnSpriteMeshBuilder.FillNineSlice(positions, uvs, 0, out centre, out extents, definition, One,
                                                new Vector2(5, 3), border, border, c.anchor, 0, 0.5f);
            float[] columns = { 0, 1, 1.5f, 2.5f };
            float[] rows = { 0, 1, 0.5f, 1.5f };
            for (int k = 0; k < 16; ++k)
                Near.Equal(new Vector3(c.origin.x + columns[k % 4], c.origin.y + rows[k / 4], 0), positions[k],
                           name + " vertex " + k);
            Near.Equal(new Vector3(c.origin.x + 1.25f, c.origin.y + 0.75f, 0), centre, name + " centre");
            Near.Equal(new Vector3(1.25f, 0.75f, 0.5f), extents, name + " extents");
            Near.Equal(new Vector2(0.25f, 0.25f), uvs[5], name + " inner lower-left uv");
            Near.Equal(new Vector2(0.75f, 0.75f), uvs[10], name + " inner upper-right uv");
        }

        // Unsquashed (borders that fit), the cells cover the whole rectangle with front-facing
        // triangles; border only leaves out exactly the centre cell.
        Vector3[] grid = new Vector3[16];
        Vector3 c2, e2;
        qirnSpriteMeshBuilder.FillNineSlice(grid, new Vector2[16], 0, out c2, out e2, definition, One,
                                            new Vector2(10, 6), border, border, 0, 0, 0);
        int[] indices = new int[54];
        qirnSpriteMeshBuilder.FillNineSliceIndices(indices, 0, 0, definition, false);
        Near.Equal(5 * 3, FrontArea(grid, indices, 54), "area of all nine cells");
        int[] borderIndices = new int[48];
        qirnSpriteMeshBuilder.FillNineSliceIndices(borderIndices, 0, 0, definition, true);
        Near.Equal(5 * 3 - 3 * 1, FrontArea(grid, borderIndices, 48), "area of the border cells");
    }

    public static void RepeatTilesEndOnTheSize()
    {
        var cases = new[] {
            // Short of three whole tiles by a twentieth of a texel: the third tile is still whole.
            new { width = 29.95f, tiles = 3, lastUpperX = 30.0f, lastUvX = 1.0f },
            new { width = 30.0f, tiles = 3, lastUpperX = 30.0f, lastUvX = 1.0f },
            // One texel more: a fourth column clipped to a tenth of a tile.
            new { width = 31.0f, tiles = 4, lastUpperX = 31.0f, lastUvX = 0.1f },
        };
        qirnSpriteDef definition = Untrimmed();
        foreach (var c in cases)
        {
            string name = "width " + c.width;
            Vector2 size = new Vector2(c.width, 10);
            int vertices, indexCount;
            qirnSpriteMeshBuilder.RepeatCounts(out vertices, out indexCount, definition, size);
            Assert.AreEqual(4 * c.tiles, vertices, name + " vertices");
            Vector3[] positions = new Vector3[vertices];
            Vector2[] uvs = new Vector2[vertices];
            Vector3 centre, extents;
            qirnSpriteMeshBuilder.FillRepeat(positions, uvs, 0, out centre, out extents, definition, One, size, 0, 0, 0.5f);
            int last = vertices - 4;
            Near.Equal(new Vector3(10 * (c.tiles - 1), 0, 0), positions[last], name + " last tile lower-left");
            Near.Equal(new Vector3(c.lastUpperX, 10, 0), positions[last + 3], name + " last tile upper-right");
            Near.Equal(new Vector2(c.lastUvX, 1), uvs[last + 3], name + " last tile upper-right uv");
            Near.Equal(new Vector3(c.width / 2, 5, 0), centre, name + " centre");
            int[] indices = new int[indexCount];
            qirnSpriteMeshBuilder.FillRepeatIndices(indices, 0, 0, definition, size);
            Assert.AreEqual(last + 3, indices[indexCount - 5], name + " last tile's upper-right index");
        }

        // A centred anchor puts the rectangle's middle on the pivot, not truncated.
        Vector3[] centred = new Vector3[12];
        Vector3 middle, half;
        qirnSpriteMeshBuilder.FillRepeat(centred, new Vector2[12], 0, out middle, out half, definition, One,
                                         new Vector2(25, 10), 4, 0, 0);
        Near.Equal(new Vector3(-12.5f, -5, 0), centred[0], "centred first tile lower-left");
        Near.Equal(new Vector3(12.5f, 5, 0), centred[11], "centred last tile upper-right");
        Near.Equal(Vector3.zero, middle, "centred centre");
    }

    public static void PixelAnchorOffsets()
    {
        var cases = new[] {
            new { anchor = 4, expected = new Vector2(2, 1) },
            new { anchor = 0, expected = new Vector2(0, 3) },
            new { anchor = 2, expected = new Vector2(5, 3) },
            new { anchor = 6, expected = new Vector2(0, 0) },
            new { anchor = 8, expected = new Vector2(5, 0) },
            new { anchor = 9, expected = new Vector2(0, 0) },
            new { anchor = -1, expected = new Vector2(0, 0) },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.expected, qirnSpriteMeshBuilder.PixelAnchorOffset(c.anchor, 5, 3), "anchor " + c.anchor);
    }

    // Every triangle faces away from the box's middle.
    static void AssertFacesOutwards(Vector3[] positions, int[] indices, string what)
    {
        Vector3 middle = Vector3.zero;
        foreach (Vector3 p in positions)
            middle += p / positions.Length;
        for (int t = 0; t < indices.Length; t += 3)
        {
            Vector3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
            Vector3 faceMiddle = (a + b + c) / 3;
            Assert.IsTrue(Vector3.Dot(Vector3.Cross(b - a, c - a), faceMiddle - middle) > 0,
                          what + ": triangle " + t / 3 + " faces outwards");
        }
    }

    public static void BoxMeshFacesOutwardsUnderMirroring()
    {
        var cases = new[] {
            new { name = "identity", transform = Matrix4x4.identity, scale = One },
            new { name = "mirrored transform", transform = Matrix4x4.Scale(new Vector3(-1, 1, 1)), scale = One },
            new { name = "mirrored scale", transform = Matrix4x4.identity, scale = new Vector3(1, -2, 1) },
            new { name = "mirrored twice", transform = Matrix4x4.Scale(new Vector3(1, 1, -1)),
                  scale = new Vector3(-1, 1, 1) },
        };
        foreach (var c in cases)
        {
            Vector3[] positions = new Vector3[8];
            int[] indices = new int[36];
            qirnSpriteMeshBuilder.FillBoxMesh(positions, indices, 0, 0, 0, new Vector3(1, 2, 3), new Vector3(0.5f, 1, 2),
                                              c.transform, c.scale);
            AssertFacesOutwards(positions, indices, c.name);
        }
        // The scratch matrix keeps nothing of an earlier build.
        Vector3[] again = new Vector3[8];
        qirnSpriteMeshBuilder.FillBoxMesh(again, new int[36], 0, 0, 0, Vector3.zero, One, Matrix4x4.identity, One);
        Near.Equal(new Vector3(-1, -1, -1), again[0], "corner 0 of a unit box");
        Near.Equal(new Vector3(1, 1, 1), again[7], "corner 7 of a unit box");
    }

    public static void ColliderMeshTakesTheWindingOfTheTransform()
    {
        qirnSpriteDef definition = Untrimmed();
        definition.colliderPoints = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0) };
        definition.colliderTrianglesFront = new[] { 0, 2, 1 };
        definition.colliderTrianglesBack = new[] { 0, 1, 2 };
        var cases = new[] {
            new { name = "plain", transform = Matrix4x4.TRS(new Vector3(5, 0, 0), Quaternion.identity, new Vector3(1, 1, 1)), expected = new[] { 10, 12, 11 },
                  corner = new Vector3(7, 0, 0) },
            new { name = "mirrored", transform = Matrix4x4.Scale(new Vector3(1, 1, -1)), expected = new[] { 10, 11, 12 },
                  corner = new Vector3(2, 0, 0) },
        };
        foreach (var c in cases)
        {
            Vector3[] positions = new Vector3[3];
            int[] indices = new int[3];
            // A negative scale alone does not choose the winding here.
            qirnSpriteMeshBuilder.FillColliderMesh(positions, indices, 0, 0, 10, definition, c.transform,
                                                   new Vector3(2, 3, -1));
            Assert.AreEqual(string.Join(",", c.expected), string.Join(",", indices), c.name + " triangles");
            Near.Equal(c.corner, positions[1], c.name + " point 1");
        }
    }

    public static void ColoursAndNormals()
    {
        Color32[] colors = new Color32[3];
        qirnSpriteMeshBuilder.FillColors(colors, 1, 2, new Color(1, 0.5f, 0.2f, 0.5f), true);
        Assert.AreEqual(new Color32(0, 0, 0, 0), colors[0], "entry before the range");
        Assert.AreEqual(new Color32(127, 63, 25, 127), colors[2], "premultiplied colour");
        qirnSpriteMeshBuilder.FillColors(colors, 0, 1, new Color(1, 0.5f, 0.2f, 0.5f), false);
        Assert.AreEqual(new Color32(255, 127, 51, 127), colors[0], "straight colour");

        Vector3[] positions = { new Vector3(0, 0, 0), new Vector3(1, 0.5f, 0), new Vector3(3, 0, 0) };
        Vector3[] cornerNormals = { new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(0, 0, 1), new Vector3(1, 1, 1) };
        Vector4[] cornerTangents = { new Vector4(1, 0, 0, 1), new Vector4(1, 0, 0, -1), new Vector4(1, 0, 0, 1),
                                     new Vector4(1, 0, 0, -1) };
        Vector3[] normals = new Vector3[3];
        Vector4[] tangents = new Vector4[2];
        qirnSpriteMeshBuilder.InterpolateNormals(positions, Vector3.zero, new Vector3(2, 1, 0), cornerNormals,
                                                 cornerTangents, normals, tangents);
        Near.Equal(new Vector3(1, 0, 0), normals[0], "normal at the lower-left corner");
        Near.Equal(new Vector3(0.5f, 0.5f, 0.5f), normals[1], "normal at the middle");
        // Outside the rectangle the blend extrapolates: tx 1.5 on the bottom edge.
        Near.Equal(new Vector3(-0.5f, 1.5f, 0), normals[2], "normal beyond the right edge");
        Near.Equal(0, tangents[1].w, "tangent handedness at the middle");
    }

    // Every builder writes into shared arrays only inside its slice, with indices offset by the
    // vertex base into that slice; the collider builders write no UVs.
    public static void BuildersStayInsideTheirSliceOfSharedArrays()
    {
        const int vertexOffset = 5, indexOffset = 7, vertexBase = 100, padding = 9;
        Vector3 sentinel = new Vector3(-99, -99, -99);
        Vector2 uvSentinel = new Vector2(-99, -99);
        const int indexSentinel = -99;
        qirnSpriteDef definition = TrimmedLeft();
        definition.colliderPoints = new[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0) };
        definition.colliderTrianglesFront = new[] { 0, 2, 1 };
        Vector2 size = new Vector2(25, 15);
        Vector2 border = new Vector2(0.25f, 0.25f);
        var kinds = new[] {
            new { name = "quad", uvs = true, vertices = 4, indices = 6,
                  fill = (Action<Vector3[], Vector2[], int[]>)((p, u, i) => {
                      qirnSpriteMeshBuilder.FillQuad(p, u, null, null, vertexOffset, definition, One);
                      qirnSpriteMeshBuilder.FillQuadIndices(i, indexOffset, vertexBase, definition);
                  }) },
            new { name = "sub-rectangle", uvs = true, vertices = 4, indices = 6,
                  fill = (Action<Vector3[], Vector2[], int[]>)((p, u, i) => {
                      Vector3 c, e;
                      qirnSpriteMeshBuilder.FillSubRect(p, u, vertexOffset, out c, out e, definition, One,
                                                        Vector2.zero, new Vector2(0.5f, 1), 0, 0);
                      qirnSpriteMeshBuilder.FillSubRectIndices(i, indexOffset, vertexBase, definition);
                  }) },
            new { name = "nine-slice", uvs = true, vertices = 16, indices = 54,
                  fill = (Action<Vector3[], Vector2[], int[]>)((p, u, i) => {
                      Vector3 c, e;
                      qirnSpriteMeshBuilder.FillNineSlice(p, u, vertexOffset, out c, out e, definition, One, size,
                                                          border, border, 4, 0, 0);
                      qirnSpriteMeshBuilder.FillNineSliceIndices(i, indexOffset, vertexBase, definition, false);
                  }) },
            new { name = "nine-slice border", uvs = true, vertices = 16, indices = 48,
                  fill = (Action<Vector3[], Vector2[], int[]>)((p, u, i) => {
                      Vector3 c, e;
                      qirnSpriteMeshBuilder.FillNineSlice(p, u, vertexOffset, out c, out e, definition, One, size,
                                                          border, border, 4, 0, 0);
                      qirnSpriteMeshBuilder.FillNineSliceIndices(i, indexOffset, vertexBase, definition, true);
                  }) },
            new { name = "repeat", uvs = true, vertices = 4 * 3 * 2, indices = 6 * 3 * 2,
                  fill = (Action<Vector3[], Vector2[], int[]>)((p, u, i) => {
                      Vector3 c, e;
                      qirnSpriteMeshBuilder.FillRepeat(p, u, vertexOffset, out c, out e, definition, One, size, 0, 0, 0);
                      qirnSpriteMeshBuilder.FillRepeatIndices(i, indexOffset, vertexBase, definition, size);
                  }) },
            new { name = "box", uvs = false, vertices = 8, indices = 36,
                  fill = (Action<Vector3[], Vector2[], int[]>)((p, u, i) => {
                      qirnSpriteMeshBuilder.FillBoxMesh(p, i, vertexOffset, indexOffset, vertexBase, Vector3.zero, One,
                                                        Matrix4x4.identity, One);
                  }) },
            new { name = "collider mesh", uvs = false, vertices = 3, indices = 3,
                  fill = (Action<Vector3[], Vector2[], int[]>)((p, u, i) => {
                      qirnSpriteMeshBuilder.FillColliderMesh(p, i, vertexOffset, indexOffset, vertexBase, definition,
                                                             Matrix4x4.identity, One);
                  }) },
        };
        foreach (var kind in kinds)
        {
            Vector3[] positions = new Vector3[vertexOffset + kind.vertices + padding];
            Vector2[] uvs = new Vector2[positions.Length];
            int[] indices = new int[indexOffset + kind.indices + padding];
            for (int k = 0; k < positions.Length; ++k)
            {
                positions[k] = sentinel;
                uvs[k] = uvSentinel;
            }
            for (int k = 0; k < indices.Length; ++k)
                indices[k] = indexSentinel;
            kind.fill(positions, uvs, indices);
            for (int k = 0; k < positions.Length; ++k)
            {
                bool inside = k >= vertexOffset && k < vertexOffset + kind.vertices;
                Assert.AreEqual(inside, positions[k] != sentinel, kind.name + " position " + k + " written");
                Assert.AreEqual(inside && kind.uvs, uvs[k] != uvSentinel, kind.name + " uv " + k + " written");
            }
            for (int k = 0; k < indices.Length; ++k)
            {
                bool inside = k >= indexOffset && k < indexOffset + kind.indices;
                if (!inside)
                    Assert.AreEqual(indexSentinel, indices[k], kind.name + " index " + k + " outside the slice");
                else
                    Assert.IsTrue(indices[k] >= vertexBase && indices[k] < vertexBase + kind.vertices,
                                  kind.name + " index " + k + " = " + indices[k] + " inside the slice's vertices");
            }
        }
    }
}
