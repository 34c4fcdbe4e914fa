using System;
using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The per-material mesh pool: how reservations grow its buffers, what an upload sends to the
// mesh, and the mesh limit it keeps to.
public static class TestMeshPool
{
    // Runs the case on a pool over a mesh of its own, destroyed after it.
    static void InPool(Action<MeshPool, Mesh> test)
    {
        Mesh mesh = new Mesh();
        try
        {
            test(new MeshPool(mesh, null), mesh);
        }
        finally
        {
            EffectGeometryTestKit.Destroy(mesh);
        }
    }

    public static void ReservationsGrowTheBuffersByStepsSizedByTheRequestAlone()
    {
        var cases = new[] {
            new { what = "the first sprite meets the new pool's 4 and 6", before = new int[0], v = 4, i = 6, capacity = new[] { 112, 114 } },
            new { what = "a 20/54 block in a pool with room", before = new[] { 4, 6 }, v = 20, i = 54, capacity = new[] { 112, 114 } },
            new { what = "a 20/54 block in a full pool adds one step each", before = new[] { 4, 6, 100, 100 }, v = 20, i = 54, capacity = new[] { 220, 222 } },
            new { what = "300 vertices add three steps (300 / 108 + 1)", before = new int[0], v = 300, i = 0, capacity = new[] { 328, 6 } },
            new { what = "an empty request grows nothing", before = new int[0], v = 0, i = 0, capacity = new[] { 4, 6 } },
        };
        foreach (var c in cases)
        {
            InPool((pool, mesh) =>
            {
                int usedVertices = 0, usedIndices = 0;
                for (int k = 0; k < c.before.Length; k += 2)
                {
                    pool.Reserve(c.before[k], c.before[k + 1]);
                    usedVertices += c.before[k];
                    usedIndices += c.before[k + 1];
                }
                MeshBlock block = pool.Reserve(c.v, c.i);
                Assert.IsNotNull(block, c.what + ": a block");
                Assert.AreEqual(c.capacity[0], pool.VertexCapacity, c.what + ": vertex capacity");
                Assert.AreEqual(c.capacity[1], pool.IndexCapacity, c.what + ": index capacity");
                Assert.AreEqual(c.capacity[0], pool.Vertices.Length, c.what + ": positions");
                Assert.AreEqual(c.capacity[0], pool.UVs.Length, c.what + ": texture coordinates");
                Assert.AreEqual(c.capacity[0], pool.Colors.Length, c.what + ": colours");
                Assert.AreEqual(c.capacity[1], pool.Indices.Length, c.what + ": indices");
                Assert.AreEqual(usedVertices, block.VertexStart, c.what + ": the block starts after the used vertices");
                Assert.AreEqual(usedIndices, block.IndexStart, c.what + ": and after the used indices");
                Assert.AreEqual(c.v, block.VertexCount, c.what + ": vertices reserved");
                Assert.AreEqual(c.i, block.IndexCount, c.what + ": indices reserved");
                Assert.AreEqual(usedVertices + c.v, pool.VertexCount, c.what + ": vertices in use");
                Assert.IsTrue(ReferenceEquals(pool, block.Pool), c.what + ": the block lies in the pool");
            });
        }
    }

    public static void AGrowthKeepsTheContentsZeroesTheTailsAndMarksEveryChannel()
    {
        InPool((pool, mesh) =>
        {
            SpriteQuad quad = pool.AddSprite(2, 1, 2, 0, null, 0, 60, false);
            pool.Upload();
            pool.Vertices[3] = new Vector3(1, 2, 3);
            pool.Colors[3] = Color.red;
            pool.UVs[3] = new Vector2(0.5f, 0.25f);
            pool.Reserve(200, 200);
            Assert.IsTrue(pool.BuffersRegrown && pool.VerticesChanged && pool.UVsChanged && pool.ColorsChanged && pool.IndicesChanged,
                          "a growth marks the buffers regrown and every channel changed");
            Assert.AreEqual(new Vector3(1, 2, 3), pool.Vertices[3], "the positions are kept");
            Assert.AreEqual(Color.red, pool.Colors[3], "the colours are kept");
            Assert.AreEqual(new Vector2(0.5f, 0.25f), pool.UVs[3], "the texture coordinates are kept");
            Assert.AreEqual(quad.Block.VertexStart + 3, pool.Indices[quad.Block.IndexStart + 1], "the indices are kept");
            for (int k = pool.VertexCount; k < pool.VertexCapacity; ++k)
                Assert.IsTrue(pool.Vertices[k] == Vector3.zero && pool.UVs[k] == Vector2.zero && pool.Colors[k] == new Color(0, 0, 0, 0),
                              "vertex " + k + " of the tail is zero");
            for (int k = pool.IndexCount; k < pool.IndexCapacity; ++k)
                Assert.AreEqual(0, pool.Indices[k], "index " + k + " of the tail is zero");
        });
    }

    public static void NegativeSizesAreRefusedAndLeaveThePoolAsItWas()
    {
        InPool((pool, mesh) =>
        {
            pool.Reserve(4, 6);
            foreach (int[] size in new[] { new[] { -4, 6 }, new[] { 4, -6 } })
            {
                MeshBlock block = null;
                List<string> log = LogCapture.During(() => block = pool.Reserve(size[0], size[1]));
                Assert.IsNull(block, size[0] + "/" + size[1] + ": no block");
                Assert.AreEqual(1, EffectGeometryTestKit.Of("Error", log).Count, size[0] + "/" + size[1] + ": one error");
                Assert.AreEqual(4, pool.VertexCount, "the vertices in use stay");
                Assert.AreEqual(6, pool.IndexCount, "the indices in use stay");
                Assert.AreEqual(112, pool.VertexCapacity, "the capacity stays");
            }
        });
    }

    // The mesh keeps the normals the test gives it until something clears it (a clear keeps the
    // vertex layout, so they come back zero), so they show each clear.
    public static void AnUploadClearsTheMeshOnlyAfterAGrowthAndAlwaysSendsPositionsAndBounds()
    {
        InPool((pool, mesh) =>
        {
            pool.AddSprite(1, 1, 2, 0, null, 0, 60, false);
            pool.Upload();
            Assert.AreEqual(112, mesh.vertexCount, "the first upload sends the grown buffers");
            mesh.normals = Up(112);
            pool.Upload();
            Assert.AreEqual(new Vector3(0, 1, 0), mesh.normals[111], "an upload without a growth does not clear the mesh");

            pool.Vertices[5] = new Vector3(7, -3, 2);
            pool.UVs[5] = new Vector2(0.75f, 0.5f);
            pool.Colors[5] = Color.green;
            pool.Indices[20] = 5;
            pool.Upload();
            Assert.AreEqual(new Vector3(7, -3, 2), mesh.vertices[5], "positions go without a mark");
            Assert.AreEqual(new Vector3(3.5f, -1.5f, 1), mesh.bounds.center, "and the bounds are recalculated");
            Assert.AreEqual(Vector2.zero, mesh.uv[5], "texture coordinates wait for their mark");
            Assert.AreEqual(new Color(0, 0, 0, 0), mesh.colors[5], "colours wait for their mark");
            Assert.AreEqual(0, mesh.triangles[20], "triangles wait for their mark");
            pool.UVsChanged = true;
            pool.ColorsChanged = true;
            pool.IndicesChanged = true;
            pool.Upload();
            Assert.AreEqual(new Vector2(0.75f, 0.5f), mesh.uv[5], "marked texture coordinates go");
            Assert.AreEqual(Color.green, mesh.colors[5], "marked colours go");
            Assert.AreEqual(5, mesh.triangles[20], "marked triangles go");
            Assert.IsFalse(pool.UVsChanged || pool.ColorsChanged || pool.IndicesChanged || pool.VerticesChanged || pool.BuffersRegrown,
                           "an upload takes every mark down");

            for (int sprite = 1; sprite < 28; ++sprite)
                pool.AddSprite(1, 1, 2, 0, null, 0, 60, false);
            Assert.AreEqual(220, pool.VertexCapacity, "the 28th sprite meets the capacity of 112 and grows it");
            Assert.AreEqual(new Vector3(0, 1, 0), mesh.normals[0], "the growth alone does not touch the mesh");
            pool.Upload();
            Assert.AreEqual(Vector3.zero, mesh.normals[0], "the upload after a growth clears the mesh first");
            Assert.AreEqual(220, mesh.vertexCount, "and sends the larger buffers");
            mesh.normals = Up(220);
            pool.Upload();
            Assert.AreEqual(new Vector3(0, 1, 0), mesh.normals[219], "the upload after that clears nothing");
        });
    }

    static Vector3[] Up(int count)
    {
        Vector3[] normals = new Vector3[count];
        for (int k = 0; k < count; ++k)
            normals[k] = new Vector3(0, 1, 0);
        return normals;
    }

    public static void TheMeshReadBackEqualsThePoolArraysZeroTailIncluded()
    {
        InPool((pool, mesh) =>
        {
            for (int k = 0; k < 5; ++k)
            {
                SpriteQuad quad = pool.AddSprite(1 + k, 2, 2, k, null, 0, 60, false);
                quad.SetScale(1, 1);
                quad.SetSpin(30 * k);
                quad.SetPosition(new Vector3(k, -k, 2 * k));
                quad.SetColor(new Color(0.1f * k, 0.5f, 1, 0.75f));
                quad.SetUVRect(0.25f * k, 0.5f, 0.25f, 0.5f);
                quad.Update(true, 0);
            }
            pool.Upload();
            ArraysEqual(pool.Vertices, mesh.vertices, "positions");
            ArraysEqual(pool.UVs, mesh.uv, "texture coordinates");
            // The mesh keeps colours in 8 bits a channel.
            Color[] colours = mesh.colors;
            Assert.AreEqual(pool.Colors.Length, colours.Length, "colours: length");
            for (int k = 0; k < colours.Length; ++k)
            {
                Color a = pool.Colors[k], b = colours[k];
                Assert.IsTrue(Mathf.Abs(a.r - b.r) <= 1 / 255f && Mathf.Abs(a.g - b.g) <= 1 / 255f && Mathf.Abs(a.b - b.b) <= 1 / 255f &&
                              Mathf.Abs(a.a - b.a) <= 1 / 255f, "colour " + k + ": " + a + " read back as " + b);
            }
            ArraysEqual(pool.Indices, mesh.triangles, "triangles");
            Assert.AreEqual(20, pool.VertexCount, "five quads use 20 vertices of the 112");
            for (int k = pool.IndexCount; k < pool.IndexCapacity; ++k)
                Assert.AreEqual(0, mesh.triangles[k], "the tail's triangles are (0, 0, 0): index " + k);
        });
    }

    static void ArraysEqual<T>(T[] expected, T[] actual, string what)
    {
        Assert.AreEqual(expected.Length, actual.Length, what + ": length");
        for (int k = 0; k < expected.Length; ++k)
            if (!expected[k].Equals(actual[k]))
                Assert.AreEqual(expected[k], actual[k], what + " " + k);
    }

    // 16,250 sprites of one pixel each fill a 130 x 125 picture: the pool holds exactly the
    // 65,000 vertices a mesh may have, capacity included (steps of 108 from 4 would reach 65,020).
    // The next sprite is refused with one warning, and the mesh still draws every pixel.
    public static void APoolStopsAtTheMeshLimitAndWhatItHoldsStillDraws()
    {
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        Texture2D white;
        Material material = EffectGeometryTestKit.VertexColourMaterial(out white);
        Mesh mesh = new Mesh();
        RenderTexture target;
        Camera camera = EffectGeometryTestKit.PictureCamera(kLimitWidth, kLimitHeight, out target);
        GameObject holder = null;
        try
        {
            MeshPool pool = new MeshPool(mesh, material);
            Quaternion facing = Quaternion.AngleAxis(-90, new Vector3(1, 0, 0));
            List<string> log = LogCapture.During(() =>
            {
                for (int row = 0; row < kLimitHeight; ++row)
                    for (int column = 0; column < kLimitWidth; ++column)
                    {
                        SpriteQuad quad = pool.AddSprite(1, 1, 2, 0, null, 0, 60, false);
                        Assert.IsNotNull(quad, "sprite " + (row * kLimitWidth + column) + " fits");
                        quad.SetScale(1, 1);
                        quad.SetSpin(0);
                        quad.SetRotation(facing);
                        quad.SetPosition(new Vector3(column + 0.5f, row + 0.5f, 0));
                        quad.SetColor(Color.white);
                        quad.Update(true, 0);
                    }
                Assert.AreEqual(MeshPool.kMaxVertices, pool.VertexCapacity, "the capacity stops at the limit");
                for (int more = 0; more < 3; ++more)
                    Assert.IsNull(pool.AddSprite(1, 1, 2, 0, null, 0, 60, false), "sprite 16,251 and on are refused");
                Assert.AreEqual(MeshPool.kMaxVertices, pool.VertexCount, "the refused sprites take nothing");
                pool.Upload();
            });
            Assert.AreEqual(1, EffectGeometryTestKit.Of("Warning", log).Count, "one warning for the refusals: " + string.Join(" | ", log.ToArray()));
            Assert.AreEqual(0, EffectGeometryTestKit.Of("Error", log).Count, "the engine takes the mesh: " + string.Join(" | ", log.ToArray()));
            Assert.AreEqual(MeshPool.kMaxVertices, mesh.vertexCount, "the mesh holds the pool's vertices");

            holder = EffectGeometryTestKit.Holder(mesh, material);
            camera.transform.position = new Vector3(kLimitWidth / 2f, kLimitHeight / 2f, -10);
            camera.orthographic = true;
            camera.orthographicSize = kLimitHeight / 2f;
            Color32[] pixels = EffectGeometryTestKit.Picture(camera);
            Assert.AreEqual(kLimitWidth * kLimitHeight, EffectGeometryTestKit.CountOf(pixels, EffectGeometryTestKit.IsWhite),
                            "every sprite draws its pixel");
        }
        finally
        {
            EffectGeometryTestKit.Destroy(holder, camera.gameObject, target, mesh, material, white);
            GraphicsProbe.CloseDevice();
        }
    }

    const int kLimitWidth = 130, kLimitHeight = 125;

    // Two layers of one material: a red sprite first, then 16,250 white ones, of which the last
    // no longer fits the pool. The layer goes on without that node's geometry, one warning says
    // so, and the rest of both layers draws, one pixel a sprite, seen from above.
    public static void AnEffectPastTheMeshLimitLeavesOutOnlyTheNodesThatDoNotFit()
    {
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        // One row more than the sprites need, for the one left out.
        const int kHeight = kLimitHeight + 1;
        RenderTexture target;
        Camera camera = EffectGeometryTestKit.PictureCamera(kLimitWidth, kHeight, out target);
        Material material = LayeredEffectKit.LayerMaterial("Spark");
        Texture2D white = EffectGeometryTestKit.WhiteTexture();
        material.mainTexture = white;
        try
        {
            camera.transform.position = new Vector3(kLimitWidth / 2f, 10, kHeight / 2f);
            camera.transform.rotation = Quaternion.AngleAxis(90, new Vector3(1, 0, 0));
            camera.orthographic = true;
            camera.orthographicSize = kHeight / 2f;
            LayeredEffectKit.OnTestClock(made =>
            {
                EffectComponent effect = null;
                List<string> log = LogCapture.During(() => effect = LayeredEffectKit.Effect(made, "Crowded", null,
                    LayeredEffectKit.Layer("First", material, l => { l.StartColor = Color.red; l.SpriteWidth = 1; l.SpriteHeight = 1; }),
                    LayeredEffectKit.Layer("Second", material, l => { l.MaxNodes = kLimitWidth * kLimitHeight; l.SpriteWidth = 1; l.SpriteHeight = 1; })));
                List<string> refusals = log.FindAll(line => line.StartsWith("Warning:") && line.Contains("MeshPool"));
                Assert.AreEqual(1, refusals.Count, "one warning of the pool: " + string.Join(" | ", log.ToArray()));
                EffectLayer first = effect.Layers[0], second = effect.Layers[1];
                Assert.IsTrue(ReferenceEquals(first.LayerPool, second.LayerPool), "the layers share the pool");
                Assert.AreEqual(MeshPool.kMaxVertices, first.LayerPool.VertexCount, "the pool is full");
                Assert.IsNull(second.FreeNodes[kLimitWidth * kLimitHeight - 1].SpriteGeo, "the last node has no sprite");

                first.EmitAt(new Vector3(0.5f, 0, 0.5f));
                for (int k = 1; k <= kLimitWidth * kLimitHeight; ++k)
                    Assert.IsNotNull(second.EmitAt(new Vector3(k % kLimitWidth + 0.5f, 0, k / kLimitWidth + 0.5f)), "node " + k + " starts");
                List<string> errors = null;
                errors = LayeredEffectKit.Lines("Error", () =>
                {
                    for (int frame = 1; frame <= 3; ++frame)
                        LayeredEffectKit.FrameAt(frame * 0.03);
                });
                Assert.AreEqual(0, errors.Count, "the frames run without errors: " + string.Join(" | ", errors.ToArray()));
                Color32[] pixels = EffectGeometryTestKit.Picture(camera);
                Assert.IsTrue(pixels[0].r > 250 && pixels[0].g < 5 && pixels[0].b < 5, "the first layer's sprite draws: " + pixels[0]);
                Assert.AreEqual(kLimitWidth * kLimitHeight - 1, EffectGeometryTestKit.CountOf(pixels, EffectGeometryTestKit.IsWhite),
                                "every sprite of the second layer that fits draws its pixel");
                Color32 left = pixels[kLimitWidth * kLimitHeight];
                Assert.IsTrue(left.b > 250 && left.r < 5, "the node without a sprite leaves its pixel to the background: " + left);
            });
        }
        finally
        {
            EffectGeometryTestKit.Destroy(camera.gameObject, target, material, white);
            GraphicsProbe.CloseDevice();
        }
    }
}
