using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The sprite base through the quad, nine-slice and sub-rectangle sprites: which update each
// change runs, seen through the mesh members it calls.
public static class TestSprites
{
    const string kShader = "Shader \"Game/SpriteTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    // An atlas of four quads (two of them custom geometry apart), a six-vertex polygon and a
    // quad of another size; the case runs with a sprite of kind T on its own object.
    static void WithSprite<T>(Action<T, qirnSpriteAtlas> test) where T : qirnBaseSprite
    {
        SpriteTestKit.RegisterScripts();
        Material material = new Material(kShader);
        qirnSpriteDef hexagon = SpriteTestKit.Quad("hexagon", -1, -1, 1, 1);
        hexagon.positions = new[] { new Vector3(-1, 0, 0), new Vector3(-0.5f, -1, 0), new Vector3(0.5f, -1, 0),
                                    new Vector3(1, 0, 0), new Vector3(0.5f, 1, 0), new Vector3(-0.5f, 1, 0) };
        hexagon.uvs = new Vector2[6];
        hexagon.indices = new[] { 0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5 };
        hexagon.customGeometry = true;
        qirnSpriteDef custom = SpriteTestKit.Quad("custom", 0, 0, 2, 2);
        custom.customGeometry = true;
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Sprites", material, SpriteTestKit.Quad("fish", -1, -1, 1, 1),
                                                      SpriteTestKit.Quad("coin", 0, 0, 4, 2), custom, hexagon,
                                                      SpriteTestKit.Quad("shell", -2, -2, 2, 2));
        GameObject holder = new GameObject("Sprite");
        T sprite = qirnBaseSprite.AddComponent<T>(holder, atlas, 0);
        try
        {
            test(sprite, atlas);
        }
        finally
        {
            SpriteMeshWrites.recorded = null;
            SpriteTestKit.Destroy(holder, atlas.gameObject, material);
        }
    }

    static List<string> MeshCalls(Action change)
    {
        SpriteMeshWrites.recorded = new List<string>();
        change();
        List<string> calls = SpriteMeshWrites.recorded;
        SpriteMeshWrites.recorded = null;
        return calls;
    }

    static string Joined(List<string> calls)
    {
        return string.Join(",", calls.ToArray());
    }

    static Mesh MeshOf(qirnBaseSprite sprite)
    {
        MeshFilter filter = sprite.GetComponent(typeof(MeshFilter)) as MeshFilter;
        return filter != null ? filter.sharedMesh : null;
    }

    public static void QuadUpdatesSendOnlyWhatChanged()
    {
        WithSprite<qirnQuadSprite>((sprite, atlas) =>
        {
            int swaps = 0;
            sprite.SpriteSwapped += s => ++swaps;
            var cases = new[] {
                new { what = "a tint", change = (Action)(() => sprite.color = new Color(1, 0, 0, 1)),
                      calls = "colors32", swaps = 0 },
                new { what = "the same tint", change = (Action)(() => sprite.color = new Color(1, 0, 0, 1)),
                      calls = "", swaps = 0 },
                new { what = "a scale", change = (Action)(() => sprite.scale = new Vector3(2, 1, 1)),
                      calls = "vertices,normals,tangents,uv,bounds", swaps = 1 },
                new { what = "a definition of four vertices", change = (Action)(() => sprite.spriteId = 1),
                      calls = "vertices,normals,tangents,uv,bounds", swaps = 1 },
                new { what = "the current id", change = (Action)(() => sprite.spriteId = 1), calls = "", swaps = 0 },
                new { what = "custom geometry", change = (Action)(() => sprite.spriteId = 2),
                      calls = "ClearAll,vertices,normals,tangents,colors32,uv,bounds,triangles", swaps = 1 },
                new { what = "six vertices", change = (Action)(() => sprite.spriteId = 3),
                      calls = "ClearAll,vertices,normals,tangents,colors32,uv,bounds,triangles", swaps = 1 },
                new { what = "an id past the end", change = (Action)(() => sprite.spriteId = 10),
                      calls = "ClearAll,vertices,normals,tangents,colors32,uv,bounds,triangles", swaps = 1 },
                new { what = "a negative id", change = (Action)(() => sprite.spriteId = -5),
                      calls = "vertices,normals,tangents,uv,bounds", swaps = 1 },
                new { what = "a flip", change = (Action)(() => sprite.FlipX = true),
                      calls = "vertices,normals,tangents,uv,bounds", swaps = 1 },
                new { what = "the same flip", change = (Action)(() => sprite.FlipX = true), calls = "", swaps = 0 },
            };
            foreach (var c in cases)
            {
                int before = swaps;
                List<string> calls = MeshCalls(c.change);
                Assert.AreEqual(c.calls, Joined(calls), c.what + ": mesh members");
                Assert.AreEqual(c.swaps, swaps - before, c.what + ": swap events");
            }
            Assert.AreEqual(0, sprite.spriteId, "the last id given was clamped to 0");
        });
    }

    public static void IdsClampAndNewAtlasesRebuild()
    {
        WithSprite<qirnQuadSprite>((sprite, atlas) =>
        {
            sprite.spriteId = 10;
            Assert.AreEqual(4, sprite.spriteId, "an id past the end selects the last");
            sprite.spriteId = -5;
            Assert.AreEqual(0, sprite.spriteId, "a negative id selects 0");
            Assert.AreEqual(0, sprite.IndexOfSprite("missing"), "a name the atlas does not hold answers 0");
            Assert.AreEqual(1, sprite.IndexOfSprite("coin"), "a held name its id");
            bool set = true;
            List<string> errors = SpriteTestKit.Errors(() => set = sprite.SetSpriteByName("missing"));
            Assert.IsFalse(set, "setting a missing name fails");
            Assert.AreEqual(1, errors.Count, "with an error");
            Assert.Contains("missing", errors[0], "naming the sprite");
            Assert.AreEqual(0, sprite.spriteId, "and keeps the sprite");
            Assert.IsTrue(sprite.SetSpriteByName("shell") && sprite.spriteId == 4, "a held name selects it");
            GameObject other = new GameObject("Other");
            Assert.IsNull(qirnBaseSprite.AddComponent<qirnQuadSprite>(other, atlas, "missing"),
                          "adding by a missing name adds nothing");
            Assert.IsNull(other.GetComponentGeneric<qirnQuadSprite>(), "no component");
            SpriteTestKit.Destroy(other);

            qirnSpriteAtlas copy = SpriteTestKit.AtlasOf("Copy", atlas.materials[0], SpriteTestKit.Quad("a", 0, 0, 1, 1),
                                                         SpriteTestKit.Quad("b", 0, 0, 1, 1),
                                                         SpriteTestKit.Quad("c", 0, 0, 1, 1),
                                                         SpriteTestKit.Quad("d", 0, 0, 1, 1),
                                                         SpriteTestKit.Quad("e", 0, 0, 3, 3));
            List<string> calls = MeshCalls(() => sprite.SetSprite(copy, 4));
            Assert.AreEqual("ClearAll,vertices,normals,tangents,colors32,uv,bounds,triangles", Joined(calls),
                            "a new atlas rebuilds fully even at the same id");
            Assert.IsTrue(sprite.UsesAtlas(copy) && !sprite.UsesAtlas(atlas), "uses the new atlas");
            SpriteTestKit.AreNear(new Vector3(3, 3, 0), MeshOf(sprite).vertices[3], 1e-6f, "its definition");
            SpriteTestKit.Destroy(copy.gameObject);
        });
    }

    public static void BoundsFollowScaleAndLayer()
    {
        WithSprite<qirnQuadSprite>((sprite, atlas) =>
        {
            sprite.spriteId = 1;
            sprite.scale = new Vector3(-2, 3, 1);
            Bounds bounds = sprite.GetBounds();
            SpriteTestKit.AreNear(new Vector3(-4, 3, 0), bounds.center, 1e-6f, "the centre mirrors with the scale");
            SpriteTestKit.AreNear(new Vector3(8, 6, 0), bounds.size, 1e-6f, "the size stays positive");
            var layers = new[] { new { layer = 3, z = -0.03f }, new { layer = 0, z = 0.0f }, new { layer = -2, z = 0.02f } };
            foreach (var c in layers)
                Assert.AreEqual(c.z, qirnBaseSprite.LayerAdjustedBounds(bounds, c.layer).center.z, "layer " + c.layer);
            Assert.AreEqual(bounds.extents, qirnBaseSprite.LayerAdjustedBounds(bounds, 3).extents, "extents unchanged");
            sprite.drawLayer = 3;
            sprite.scale = new Vector3(1, 1, 1);
            SpriteTestKit.AreNear(-0.03f, MeshOf(sprite).bounds.center.z, 1e-7f, "the mesh bounds sit at the layer's depth");
            sprite.FlipX = true;
            Assert.IsTrue(sprite.FlipX && sprite.scale.x == -1, "FlipX mirrors x");
            sprite.FlipY = true;
            Assert.IsTrue(sprite.FlipY && sprite.scale.y == -1, "FlipY mirrors y");
            sprite.SortingOrder = 5;
            Assert.AreEqual(5, sprite.CachedRenderer.sortingOrder, "the sorting order reaches the renderer");
            Assert.AreEqual(5, sprite.drawLayer, "and the layer");
        });
    }

    public static void QuadStartUpAndEmptyStates()
    {
        SpriteTestKit.RegisterScripts();
        GameObject empty = new GameObject("Empty sprite");
        qirnQuadSprite bare = empty.AddComponentGeneric<qirnQuadSprite>();
        Assert.AreEqual(0, MeshOf(bare).vertexCount, "without an atlas the sprite builds nothing");
        Assert.AreEqual(0, bare.CountCurrentVertices(), "and counts no vertices");
        Assert.AreEqual("", Joined(MeshCalls(() => bare.RefreshColors())), "a tint before the first build sends nothing");
        SpriteTestKit.Destroy(empty);

        WithSprite<qirnQuadSprite>((sprite, atlas) =>
        {
            Assert.AreEqual(0, MeshOf(sprite).normals.Length, "no normals in the definition: none in the mesh");
            Vector3 position = sprite.transform.position;
            Vector3 scale = sprite.scale;
            sprite.ResizeBounds(Vector3.zero, Vector3.zero);
            Assert.IsTrue(position == sprite.transform.position && scale == sprite.scale, "resizing by nothing keeps all");
            sprite.spriteId = 1;
            sprite.ResizeBounds(new Vector3(-1, 0, 0), new Vector3(1, 2, 0));
            SpriteTestKit.AreNear(new Vector3(1.5f, 2, 1), sprite.scale, 1e-5f, "a 4 x 2 frame grown to 6 x 4");
            SpriteTestKit.AreNear(new Vector3(-1, 0, 0), sprite.transform.position, 1e-5f, "its lower corner moved left");
        });

        // Serialized ids outside the atlas are reset when the sprite wakes.
        foreach (int stored in new[] { 7, -1 })
        {
            Material material = new Material(kShader);
            qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Five", material, SpriteTestKit.Quad("a", 0, 0, 1, 1),
                                                          SpriteTestKit.Quad("b", 0, 0, 1, 1), SpriteTestKit.Quad("c", 0, 0, 1, 1),
                                                          SpriteTestKit.Quad("d", 0, 0, 1, 1), SpriteTestKit.Quad("e", 0, 0, 1, 1));
            GameObject holder = new GameObject("Stored");
            holder.SetActive(false);
            qirnQuadSprite sprite = holder.AddComponentGeneric<qirnQuadSprite>();
            sprite.spriteAtlas = atlas;
            sprite._spriteId = stored;
            holder.SetActive(true);
            Assert.AreEqual(0, sprite.spriteId, "a stored id of " + stored + " on five definitions");
            Assert.AreEqual(4, MeshOf(sprite).vertexCount, "and the sprite is built");
            SpriteTestKit.Destroy(holder, atlas.gameObject, material);
        }
    }

    public static void NineSliceChangesRebuildTheirPart()
    {
        WithSprite<qirnNineSliceSprite>((sprite, atlas) =>
        {
            Assert.AreEqual(16, MeshOf(sprite).vertexCount, "sixteen vertices");
            Assert.AreEqual(54, MeshOf(sprite).triangles.Length, "nine cells");
            var cases = new[] {
                new { what = "the same size", change = (Action)(() => sprite.dimensions = new Vector2(50, 50)), calls = "" },
                new { what = "a size", change = (Action)(() => sprite.dimensions = new Vector2(60, 40)),
                      calls = "vertices,uv,normals,tangents,RecalculateBounds,bounds" },
                new { what = "border only", change = (Action)(() => sprite.BorderOnly = true), calls = "triangles" },
                new { what = "the same borders", change = (Action)(() => sprite.SetBorder(0.2f, 0.2f, 0.2f, 0.2f)), calls = "" },
                new { what = "borders", change = (Action)(() => sprite.SetBorder(0.1f, 0.2f, 0.3f, 0.4f)),
                      calls = "vertices,uv,normals,tangents,RecalculateBounds,bounds" },
                new { what = "a tint", change = (Action)(() => sprite.color = Color.black), calls = "colors32" },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.calls, Joined(MeshCalls(c.change)), c.what + ": mesh members");
            Assert.AreEqual(48, MeshOf(sprite).triangles.Length, "border only leaves the centre out");

            Vector3 position = sprite.transform.position;
            Vector2 size = sprite.dimensions;
            sprite.ResizeBounds(Vector3.zero, Vector3.zero);
            Assert.IsTrue(position == sprite.transform.position && size == sprite.dimensions, "resizing by nothing");

            sprite.spriteId = 3;
            foreach (Vector3 p in MeshOf(sprite).vertices)
                Assert.AreEqual(Vector3.zero, p, "a six-vertex definition collapses");
            sprite.spriteId = 2;
            foreach (Vector3 p in MeshOf(sprite).vertices)
                Assert.AreEqual(Vector3.zero, p, "custom geometry collapses");
        });
    }

    public static void NineSliceCollidersOnlyWhenAsked()
    {
        WithSprite<qirnNineSliceSprite>((sprite, atlas) =>
        {
            BoxCollider box = sprite.gameObject.AddComponentGeneric<BoxCollider>();
            sprite.boxCollider = box;
            box.size = new Vector3(7, 7, 7);
            sprite.dimensions = new Vector2(30, 20);
            Assert.AreEqual(new Vector3(7, 7, 7), box.size, "without createBoxCollider the box is not touched");
            sprite.CreateBoxCollider = true;
            SpriteTestKit.AreNear(new Vector3(30, 20, 7), box.size, 1e-4f, "with it, the box takes the rectangle");
            SpriteTestKit.AreNear(new Vector3(15, 10, 0), box.center, 1e-4f, "anchored at the lower left");
        });
    }

    public static void NineSliceLegacyDataPicksItsAnchor()
    {
        var cases = new[] {
            new { centre = new Vector3(0, -1, 0), anchor = qirnBaseSprite.Anchor.UpperCenter, errors = 0 },
            new { centre = new Vector3(0, 0, 0), anchor = qirnBaseSprite.Anchor.MiddleCenter, errors = 0 },
            new { centre = new Vector3(-2, 1, 0), anchor = qirnBaseSprite.Anchor.LowerRight, errors = 0 },
            new { centre = new Vector3(2, -1, 0), anchor = qirnBaseSprite.Anchor.UpperLeft, errors = 0 },
            new { centre = new Vector3(0.7f, 0.3f, 0), anchor = qirnBaseSprite.Anchor.MiddleCenter, errors = 1 },
        };
        foreach (var c in cases)
            WithSprite<qirnNineSliceSprite>((sprite, atlas) =>
            {
                // A 4 x 2 frame, texels of 0.5 units, an old scale of 3 x 2.
                qirnSpriteDef d = atlas.definitions[1];
                d.fullFrameBounds = new[] { c.centre, new Vector3(4, 2, 0) };
                d.texelSize = new Vector2(0.5f, 0.5f);
                sprite.legacyMode = true;
                sprite._scale = new Vector3(3, 2, 1);
                sprite._spriteId = 1;
                List<string> errors = SpriteTestKit.Errors(() => sprite.Build());
                string what = "frame centre " + c.centre;
                Assert.AreEqual(c.anchor, sprite.anchor, what + ": anchor");
                Assert.AreEqual(c.errors, errors.Count, what + ": errors");
                Assert.AreEqual(new Vector2(24, 8), sprite.dimensions, what + ": size in texels");
                Assert.AreEqual(Vector3.one, sprite.scale, what + ": scale reset");
                Assert.IsFalse(sprite.legacyMode, what + ": converted once");
            });
    }

    public static void SubRectShowsItsPartAndRebuildsPerCorner()
    {
        WithSprite<qirnSubRectSprite>((sprite, atlas) =>
        {
            sprite.spriteId = 1;
            List<string> calls = MeshCalls(() => sprite.VisibleMax = new Vector2(1, 0.5f));
            Assert.AreEqual(1, calls.FindAll(call => call == "ClearAll").Count, "moving the upper corner rebuilds once");
            Vector3[] v = MeshOf(sprite).vertices;
            SpriteTestKit.AreNear(new Vector3(0, 0, 0), v[0], 1e-5f, "the lower half: from the bottom");
            SpriteTestKit.AreNear(new Vector3(4, 1, 0), v[3], 1e-5f, "to half the height");
            Assert.AreEqual(new Rect(0, 0, 1, 0.5f), sprite.VisibleRect, "the visible rectangle");

            calls = MeshCalls(() => sprite.SetVisibleRect(0.25f, 0, 0.5f, 1));
            Assert.AreEqual(2, calls.FindAll(call => call == "ClearAll").Count, "a rectangle rebuilds twice");
            v = MeshOf(sprite).vertices;
            SpriteTestKit.AreNear(new Vector3(1, 0, 0), v[0], 1e-5f, "the middle half across");
            SpriteTestKit.AreNear(new Vector3(3, 2, 0), v[3], 1e-5f, "at full height");

            sprite.SetVisibleRect(0.5f, 0.5f, 0, 0);
            v = MeshOf(sprite).vertices;
            Assert.IsTrue(v[0] == v[3], "equal corners give no area");

            Color32 before = MeshOf(sprite).colors32[0];
            sprite.spriteId = 3;
            foreach (Vector3 p in MeshOf(sprite).vertices)
                Assert.AreEqual(Vector3.zero, p, "six positions collapse");
            sprite.color = new Color(0, 1, 0, 1);
            Assert.AreEqual(before, MeshOf(sprite).colors32[0], "and keep their colours");
        });

        SpriteTestKit.RegisterScripts();
        GameObject holder = new GameObject("Unbuilt");
        qirnSubRectSprite unbuilt = holder.AddComponentGeneric<qirnSubRectSprite>();
        Material material = new Material(kShader);
        qirnSpriteAtlas atlas2 = SpriteTestKit.AtlasOf("One", material, SpriteTestKit.Quad("a", 0, 0, 1, 1));
        unbuilt.spriteAtlas = atlas2;
        List<string> tint = MeshCalls(() => unbuilt.color = Color.red);
        Assert.IsTrue(tint.Contains("ClearAll") && tint.Contains("triangles"), "a tint before the first build builds all");
        SpriteTestKit.Destroy(holder, atlas2.gameObject, material);
    }
}
