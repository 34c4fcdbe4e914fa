using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VortaEngine;
using VortaEngineTests;

// The repeating sprite: its tiling against an independent model (Reference/repeat_model.py), its
// updates, resizing by the anchor, the collider it fits and the mesh limit.
public static class TestRepeatingSprite
{
    const string kShader = "Shader \"Game/RepeatTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    // An atlas of one 2 x 1 unit quad at 16 texels a unit (32 x 16 texels).
    static qirnSpriteAtlas TileAtlas(out Material material, out qirnSpriteDef tile)
    {
        SpriteTestKit.RegisterScripts();
        material = new Material(kShader);
        tile = SpriteTestKit.Quad("tile", 0, 0, 2, 1);
        tile.texelSize = new Vector2(1 / 16f, 1 / 16f);
        return SpriteTestKit.AtlasOf("Tiles", material, tile);
    }

    // A repeating sprite of the atlas's quad, size 48 x 16.
    static void WithSprite(Action<qirnRepeatingSprite, qirnSpriteDef> test)
    {
        Material material;
        qirnSpriteDef tile;
        qirnSpriteAtlas atlas = TileAtlas(out material, out tile);
        GameObject holder = new GameObject("Fence");
        try
        {
            qirnRepeatingSprite sprite = holder.AddComponentGeneric<qirnRepeatingSprite>();
            sprite.size = new Vector2(48, 16);
            sprite.SetSprite(atlas, 0);
            sprite.Build();
            test(sprite, tile);
        }
        finally
        {
            SpriteMeshWrites.recorded = null;
            SpriteTestKit.Destroy(holder, atlas.gameObject, material);
        }
    }

    static float F(string text)
    {
        return float.Parse(text, CultureInfo.InvariantCulture);
    }

    static Mesh MeshOf(qirnRepeatingSprite sprite)
    {
        return (sprite.GetComponent(typeof(MeshFilter)) as MeshFilter).sharedMesh;
    }

    public static void TilesAndClippedTilesMatchTheReferenceModel()
    {
        string folder = Path.GetDirectoryName(typeof(TestRepeatingSprite).Assembly.Location);
        string[] lines = File.ReadAllLines(Path.Combine(Path.Combine(folder, ".."),
                                                        Path.Combine("RepeatReference", "RepeatCases.txt")));
        WithSprite((sprite, tile) =>
        {
            for (int at = 0; at < lines.Length;)
            {
                string[] head = lines[at++].Split(' ');
                string what = "case " + head[1];
                qirnSpriteDef d = sprite.CurrentSprite;
                d.rotation = (qirnSpriteRotation)int.Parse(head[3]);
                d.texelSize = new Vector2(F(head[4]), F(head[5]));
                d.fullFrameBounds = new[] { Vector3.zero, new Vector3(F(head[6]), F(head[7]), 0) };
                for (int k = 0; k < 4; ++k)
                {
                    d.positions[k] = new Vector3(F(head[13 + 3 * k]), F(head[14 + 3 * k]), F(head[15 + 3 * k]));
                    d.uvs[k] = new Vector2(F(head[25 + 2 * k]), F(head[26 + 2 * k]));
                }
                sprite.anchor = (qirnBaseSprite.Anchor)int.Parse(head[2]);
                sprite.size = new Vector2(F(head[8]), F(head[9]));
                sprite._scale = new Vector3(F(head[10]), F(head[11]), F(head[12]));
                sprite.Build();

                string[] counts = lines[at++].Split(' ');
                int tiles = int.Parse(counts[1]) * int.Parse(counts[2]);
                Mesh mesh = MeshOf(sprite);
                Vector3[] positions = mesh.vertices;
                Vector2[] uvs = mesh.uv;
                Assert.AreEqual(4 * tiles, positions.Length, what + ": vertices");
                Assert.AreEqual(4 * tiles, sprite.CountCurrentVertices(), what + ": the vertex count answered");
                Assert.AreEqual(6 * tiles, mesh.triangles.Length, what + ": indices");
                for (int v = 0; v < positions.Length; ++v)
                {
                    string[] fields = lines[at++].Split(' ');
                    string where = what + ", vertex " + v;
                    SpriteTestKit.AreNear(new Vector3(F(fields[1]), F(fields[2]), F(fields[3])), positions[v], 1e-4f, where);
                    SpriteTestKit.AreNear(new Vector2(F(fields[4]), F(fields[5])), uvs[v], 1e-5f, where + " uv");
                }
                string[] rect = lines[at++].Split(' ');
                SpriteTestKit.AreNear(new Vector2(F(rect[1]), F(rect[2])), (Vector2)sprite.rectCentre, 1e-4f, what + ": centre");
                SpriteTestKit.AreNear(new Vector2(F(rect[3]), F(rect[4])), (Vector2)sprite.rectExtents, 1e-4f, what + ": extents");
            }
        });
    }

    public static void AnEmptySizeKeepsOnlyTheDepthOfItsBounds()
    {
        WithSprite((sprite, tile) =>
        {
            sprite.Size = Vector2.zero;
            Mesh mesh = MeshOf(sprite);
            Assert.AreEqual(0, mesh.vertexCount, "no vertices");
            sprite.SortingOrder = 3;
            sprite.Build();
            Bounds bounds = MeshOf(sprite).bounds;
            SpriteTestKit.AreNear(new Vector3(0, 0, -0.03f), bounds.center, 1e-6f, "the centre has only the layer's depth");
            SpriteTestKit.AreNear(Vector3.zero, bounds.extents, 1e-6f, "no extent");
            SpriteTestKit.AreNear(Vector3.zero, sprite.rectExtents - new Vector3(0, 0, 0.5f), 1e-6f,
                                  "the rectangle keeps the depth of a sprite without a box");
        });
    }

    public static void OnlyChangesRebuildAndATintSendsOnlyColours()
    {
        WithSprite((sprite, tile) =>
        {
            var cases = new[] {
                new { what = "the same size", change = (Action)(() => sprite.Size = new Vector2(48, 16)), calls = "" },
                new { what = "the same anchor", change = (Action)(() => sprite.Anchor = qirnBaseSprite.Anchor.LowerLeft),
                      calls = "" },
                new { what = "a tint", change = (Action)(() => sprite.color = Color.red), calls = "colors32" },
                new { what = "a size", change = (Action)(() => sprite.Size = new Vector2(64, 16)),
                      calls = "ClearAll,vertices,colors32,uv,normals,tangents,triangles,RecalculateBounds,bounds" },
                new { what = "an anchor", change = (Action)(() => sprite.Anchor = qirnBaseSprite.Anchor.MiddleCenter),
                      calls = "ClearAll,vertices,colors32,uv,normals,tangents,triangles,RecalculateBounds,bounds" },
                new { what = "fitting the box", change = (Action)(() => sprite.FitBoxCollider = true), calls = "" },
            };
            foreach (var c in cases)
            {
                SpriteMeshWrites.recorded = new List<string>();
                c.change();
                Assert.AreEqual(c.calls, string.Join(",", SpriteMeshWrites.recorded.ToArray()), c.what);
                SpriteMeshWrites.recorded = null;
            }
            Color32 red = MeshOf(sprite).colors32[0];
            Assert.IsTrue(red.r == 255 && red.g == 0 && red.b == 0, "the tint reached the mesh: " + red);
        });
    }

    // Each anchor: the rectangle's lower corner moves by dMin and its upper corner by dMax, and
    // the pivot keeps the anchor's fraction of the rectangle.
    public static void ResizingMovesTheCornersByTheDeltasForEveryAnchor()
    {
        WithSprite((sprite, tile) =>
        {
            var deltas = new[] {
                new { min = new Vector3(0, 0, 0), max = new Vector3(1, 0, 0) },
                new { min = new Vector3(-0.5f, 0.25f, 0), max = new Vector3(1.5f, 2, 0) },
            };
            for (int a = 0; a < 9; ++a)
                foreach (var delta in deltas)
                {
                    string what = "anchor " + a + ", deltas " + delta.min + " " + delta.max;
                    sprite.transform.position = new Vector3(10, 20, 5);
                    sprite.transform.localScale = new Vector3(2, 1, 1);
                    sprite.size = new Vector2(48, 16);
                    sprite.Anchor = (qirnBaseSprite.Anchor)a;
                    sprite.Build();
                    Vector3 oldMin = sprite.rectCentre - sprite.rectExtents, oldMax = sprite.rectCentre + sprite.rectExtents;
                    Vector3 worldMin = sprite.transform.TransformPoint(oldMin + delta.min);
                    Vector3 worldMax = sprite.transform.TransformPoint(oldMax + delta.max);
                    sprite.ResizeBounds(delta.min, delta.max);
                    Vector3 newMin = sprite.transform.TransformPoint(sprite.rectCentre - sprite.rectExtents);
                    Vector3 newMax = sprite.transform.TransformPoint(sprite.rectCentre + sprite.rectExtents);
                    SpriteTestKit.AreNear(new Vector2(worldMin.x, worldMin.y), new Vector2(newMin.x, newMin.y), 1e-4f, what + ": min");
                    SpriteTestKit.AreNear(new Vector2(worldMax.x, worldMax.y), new Vector2(newMax.x, newMax.y), 1e-4f, what + ": max");
                    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
                    Vector3 pivot = sprite.transform.position;
                    SpriteTestKit.AreNear(new Vector2(newMin.x + fx * (newMax.x - newMin.x), newMin.y + fy * (newMax.y - newMin.y)),
                                          new Vector2(pivot.x, pivot.y), 1e-4f, what + ": pivot");
                    Assert.AreEqual(5f, pivot.z, what + ": the depth stays");
                }
            sprite.transform.localScale = Vector3.one;
            var growRight = new[] {
                new { anchor = qirnBaseSprite.Anchor.LowerLeft, moved = 0f },
                new { anchor = qirnBaseSprite.Anchor.MiddleCenter, moved = 0.5f },
            };
            foreach (var c in growRight)
            {
                sprite.transform.position = Vector3.zero;
                sprite.size = new Vector2(48, 16);
                sprite.Anchor = c.anchor;
                sprite.ResizeBounds(Vector3.zero, new Vector3(1, 0, 0));
                SpriteTestKit.AreNear(new Vector3(c.moved, 0, 0), sprite.transform.position, 1e-5f, c.anchor + ": pivot moved");
                SpriteTestKit.AreNear(new Vector2(64, 16), sprite.size, 1e-3f, c.anchor + ": one unit more is 16 texels");
            }
        });
    }

    public static void OnlyTheBoxOfTheDefinitionsPhysicsIsFitted()
    {
        WithSprite((sprite, tile) =>
        {
            BoxCollider box = sprite.gameObject.AddComponentGeneric<BoxCollider>();
            // An object holds colliders of one physics only: the 2-D box is on a second object.
            GameObject other = new GameObject("Fence 2D");
            BoxCollider2D box2D = other.AddComponentGeneric<BoxCollider2D>();
            sprite.boxCollider = box;
            sprite.boxCollider2D = box2D;
            box.size = new Vector3(7, 7, 4);
            box2D.size = new Vector2(7, 7);
            tile.physicsMode = qirnSpritePhysics.Physics2D;
            sprite.FitBoxCollider = true;
            SpriteTestKit.AreNear(new Vector2(3, 1), box2D.size, 1e-5f, "2-D: the 2-D box takes the rectangle");
            SpriteTestKit.AreNear(new Vector2(1.5f, 0.5f), box2D.center, 1e-5f, "2-D: and its centre");
            SpriteTestKit.AreNear(new Vector3(7, 7, 4), box.size, 1e-5f, "2-D: the 3-D box stays");
            tile.physicsMode = qirnSpritePhysics.Physics3D;
            sprite.Size = new Vector2(32, 32);
            SpriteTestKit.AreNear(new Vector3(2, 2, 4), box.size, 1e-5f, "3-D: the box takes the rectangle and keeps its depth");
            SpriteTestKit.AreNear(new Vector2(3, 1), box2D.size, 1e-5f, "3-D: the 2-D box stays");
            SpriteTestKit.Destroy(other);
        });
    }

    // A sprite stored with its box to fit (woken with its fields already set, as a loaded one is)
    // fits the box beside it when it wakes, keeping the box's depth.
    public static void AStoredSpriteFitsItsBoxWhenItWakes()
    {
        Material material;
        qirnSpriteDef tile;
        qirnSpriteAtlas atlas = TileAtlas(out material, out tile);
        GameObject holder = new GameObject("Stored fence");
        try
        {
            holder.SetActive(false);
            BoxCollider box = holder.AddComponentGeneric<BoxCollider>();
            box.size = new Vector3(7, 7, 4);
            qirnRepeatingSprite sprite = holder.AddComponentGeneric<qirnRepeatingSprite>();
            sprite.spriteAtlas = atlas;
            sprite.size = new Vector2(48, 16);
            sprite.fitBoxCollider = true;
            holder.SetActive(true);
            SpriteTestKit.AreNear(new Vector3(3, 1, 4), box.size, 1e-5f, "the box takes the rectangle and keeps its depth");
            SpriteTestKit.AreNear(new Vector3(1.5f, 0.5f, 0), box.center, 1e-5f, "and its centre");
            Assert.AreEqual(8, sprite.CountCurrentVertices(), "the sprite is built: a tile and a half-width one");
        }
        finally
        {
            SpriteTestKit.Destroy(holder, atlas.gameObject, material);
        }
    }

    // 200 x 100 tiles would be 80,000 vertices; a negative size counts as nothing.
    public static void ASpriteOverTheMeshLimitOrOfNegativeSizeBuildsNothing()
    {
        WithSprite((sprite, tile) =>
        {
            var cases = new[] {
                new { size = new Vector2(200 * 32, 100 * 16), error = true },
                new { size = new Vector2(1e9f, 1e9f), error = true },
                new { size = new Vector2(-5, 10), error = false },
            };
            foreach (var c in cases)
            {
                List<string> errors = SpriteTestKit.Errors(() => sprite.Size = c.size);
                string what = "size " + c.size;
                Assert.AreEqual(c.error ? 1 : 0, errors.Count, what + ": errors");
                if (c.error)
                    Assert.Contains("Fence", errors[0], what + ": the error names the sprite");
                Assert.AreEqual(0, MeshOf(sprite).vertexCount, what + ": nothing built");
                Assert.AreEqual(0, MeshOf(sprite).triangles.Length, what + ": no indices");
                Assert.IsTrue(sprite.rectExtents.x >= 0 && sprite.rectExtents.y >= 0, what + ": no negative extent");
                sprite.Size = new Vector2(48, 16);
                Assert.AreEqual(8, MeshOf(sprite).vertexCount, what + ": a size in range builds again");
            }
        });
    }
}
