using System;
using System.Collections.Generic;
using System.IO;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The sprite quad: its corners around the anchor, its texture rectangle, its throttled rebuilds,
// its direction and its two camera-facing modes.
public static class TestSpriteQuad
{
    const float kTolerance = 1e-5f;

    static Vector3 V(float x, float y, float z)
    {
        return new Vector3(x, y, z);
    }

    // A quad in a pool of its own, with unit scale and no spin, as the node sets them before the
    // first rebuild.
    static SpriteQuad Quad(float width, float height, int facing, int anchor, Camera camera, int stretch, float maxFps, bool isStatic)
    {
        MeshPool pool = new MeshPool(null, null);
        SpriteQuad quad = pool.AddSprite(width, height, facing, anchor, camera, stretch, maxFps, isStatic);
        quad.SetScale(1, 1);
        quad.SetSpin(0);
        return quad;
    }

    public static void TheCornersLieAroundTheAnchorOfATwoByOneQuad()
    {
        var cases = new[] {
            new { anchor = 0, corners = new[] { V(-1, 0, 0.5f), V(-1, 0, -0.5f), V(1, 0, -0.5f), V(1, 0, 0.5f) } },
            new { anchor = 1, corners = new[] { V(0, 0, 0), V(0, 0, -1), V(2, 0, -1), V(2, 0, 0) } },
            new { anchor = 2, corners = new[] { V(0, 0, 1), V(0, 0, 0), V(2, 0, 0), V(2, 0, 1) } },
            new { anchor = 3, corners = new[] { V(-2, 0, 1), V(-2, 0, 0), V(0, 0, 0), V(0, 0, 1) } },
            new { anchor = 4, corners = new[] { V(-2, 0, 0), V(-2, 0, -1), V(0, 0, -1), V(0, 0, 0) } },
            new { anchor = 5, corners = new[] { V(-1, 0, 1), V(-1, 0, 0), V(1, 0, 0), V(1, 0, 1) } },
            new { anchor = 6, corners = new[] { V(-1, 0, 0), V(-1, 0, -1), V(1, 0, -1), V(1, 0, 0) } },
            new { anchor = 7, corners = new[] { V(0, 0, 0.5f), V(0, 0, -0.5f), V(2, 0, -0.5f), V(2, 0, 0.5f) } },
            new { anchor = 8, corners = new[] { V(-2, 0, 0.5f), V(-2, 0, -0.5f), V(0, 0, -0.5f), V(0, 0, 0.5f) } },
            new { anchor = 9, corners = new[] { V(-1, 0, 0.5f), V(-1, 0, -0.5f), V(1, 0, -0.5f), V(1, 0, 0.5f) } },
        };
        foreach (var c in cases)
        {
            SpriteQuad quad = Quad(2, 1, 2, c.anchor, null, 0, 60, false);
            Vector3[] local = { quad.Corner0, quad.Corner1, quad.Corner2, quad.Corner3 };
            quad.Update(true, 0);
            Vector3[] written = EffectGeometryTestKit.Corners(quad.Block);
            for (int k = 0; k < 4; ++k)
            {
                Assert.AreEqual(c.corners[k], local[k], "anchor " + c.anchor + ", corner " + k);
                EffectGeometryTestKit.AreNear(c.corners[k], written[k], kTolerance, "anchor " + c.anchor + ", vertex " + k + " unplaced");
            }
        }
    }

    public static void TheBlockHoldsTwoTrianglesOfItsOwnVerticesAndStartsWhite()
    {
        MeshPool pool = new MeshPool(null, null);
        pool.Reserve(3, 9);
        pool.UVsChanged = pool.ColorsChanged = pool.IndicesChanged = pool.VerticesChanged = false;
        SpriteQuad quad = pool.AddSprite(1, 1, 2, 0, null, 0, 60, false);
        Assert.AreEqual(3, quad.Block.VertexStart, "the quad follows the first block");
        int[] expected = { 3, 6, 4, 6, 5, 4 };
        for (int k = 0; k < 6; ++k)
            Assert.AreEqual(expected[k], pool.Indices[9 + k], "triangles (0, 3, 1) and (3, 2, 1) of the quad's own vertices: index " + k);
        for (int k = 3; k < 7; ++k)
            Assert.AreEqual(Color.white, pool.Colors[k], "vertex " + k + " starts white");
        Assert.IsTrue(pool.UVsChanged && pool.ColorsChanged && pool.IndicesChanged && pool.VerticesChanged,
                      "the first write marks every channel");
    }

    public static void TextureRectanglesAreStoredFlippedAndWrittenCornerByCorner()
    {
        var cases = new[] {
            new { what = "the whole texture", rect = new[] { 0f, 0f, 1f, 1f }, uvs = new[] { new Vector2(0, 1), new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1) } },
            new { what = "a frame of a sheet", rect = new[] { 0.25f, 0.5f, 0.25f, 0.5f }, uvs = new[] { new Vector2(0.25f, 0.5f), new Vector2(0.25f, 0), new Vector2(0.5f, 0), new Vector2(0.5f, 0.5f) } },
            new { what = "a negative height turns the corners over", rect = new[] { 0f, 0.75f, 0.5f, -0.25f }, uvs = new[] { new Vector2(0, 0.5f), new Vector2(0, 0.25f), new Vector2(0.5f, 0.25f), new Vector2(0.5f, 0.5f) } },
        };
        foreach (var c in cases)
        {
            SpriteQuad quad = Quad(1, 1, 2, 0, null, 0, 60, false);
            quad.SetUVRect(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
            Assert.AreEqual(new Vector2(c.rect[0], 1 - c.rect[1]), quad.UVOrigin, c.what + ": the origin is stored as (x, 1 - y)");
            Assert.AreEqual(new Vector2(c.rect[2], -c.rect[3]), quad.UVSize, c.what + ": the size as (width, -height)");
            quad.Update(true, 0);
            for (int k = 0; k < 4; ++k)
                EffectGeometryTestKit.AreNear(c.uvs[k], quad.Block.Pool.UVs[quad.Block.VertexStart + k], kTolerance, c.what + ": vertex " + k);
        }
    }

    // Each row is one call of Update on a quad that rebuilds at most 4 times a second (an
    // interval of exactly 0.25 s), after new colours were set: whether the positions and the
    // colours were written, and the timer after the call.
    public static void RebuildsWaitForMoreThanTheIntervalAndAStaticQuadMovesOnlyWhenForced()
    {
        var steps = new[] {
            new { isStatic = false, force = false, dt = 0.25f, moved = false, coloured = false, timer = 0.25f, what = "an interval exactly met does nothing" },
            new { isStatic = false, force = false, dt = 0.125f, moved = true, coloured = true, timer = 0.125f, what = "past the interval: a rebuild that consumes one interval" },
            new { isStatic = false, force = true, dt = 0.0625f, moved = true, coloured = true, timer = 0.1875f, what = "a forced rebuild keeps the timer" },
            new { isStatic = false, force = false, dt = 0.0625f, moved = false, coloured = false, timer = 0.25f, what = "the kept time still counts toward the next" },
            new { isStatic = true, force = false, dt = 0.5f, moved = false, coloured = true, timer = 0.25f, what = "a static quad's periodic rebuild writes colours only" },
            new { isStatic = true, force = true, dt = 0f, moved = true, coloured = true, timer = 0.25f, what = "a static quad moves when forced" },
        };
        SpriteQuad[] quads = { Quad(1, 1, 2, 0, null, 0, 4, false), Quad(1, 1, 2, 0, null, 0, 4, true) };
        Assert.AreEqual(0.25f, quads[0].UpdateInterval, "the interval is 1 / the rate");
        float x = 0;
        foreach (var step in steps)
        {
            SpriteQuad quad = quads[step.isStatic ? 1 : 0];
            x += 1;
            quad.SetPosition(new Vector3(x, 0, 0));
            Color colour = new Color(x / 10, 0, 0, 1);
            quad.SetColor(colour);
            Vector3 before = quad.Block.Pool.Vertices[quad.Block.VertexStart];
            Color colourBefore = quad.Block.Pool.Colors[quad.Block.VertexStart];
            quad.Update(step.force, step.dt);
            Vector3 after = quad.Block.Pool.Vertices[quad.Block.VertexStart];
            Color colourAfter = quad.Block.Pool.Colors[quad.Block.VertexStart];
            Assert.AreEqual(step.moved, after != before, step.what + ": positions written");
            Assert.AreEqual(step.moved ? x - 0.5f : before.x, after.x, step.what + ": at the new position or the old");
            Assert.AreEqual(step.coloured, colourAfter != colourBefore, step.what + ": colours written");
            Assert.AreEqual(step.timer, quad.UpdateTimer, step.what + ": the timer");
            if (step.coloured)
                Assert.IsFalse(quad.ColorChanged, step.what + ": the colour mark is taken down");
        }
    }

    // A 2 x 1 quad with a fixed facing extends from its anchor along the direction it is given.
    public static void SetDirectionTurnsTheQuadToExtendFromItsAnchorAlongTheDirection()
    {
        float far = Mathf.Sqrt(5);
        var cases = new[] {
            new { anchor = 5, direction = V(0, 1, 0), corners = new[] { V(-1, 1, 0), V(-1, 0, 0), V(1, 0, 0), V(1, 1, 0) }, what = "vertical: the yaw part turns from (0, 1, 0)" },
            new { anchor = 5, direction = V(1, 0, 0), corners = new[] { V(1, 0, 1), V(0, 0, 1), V(0, 0, -1), V(1, 0, -1) }, what = "along +x from the -z edge's middle" },
            new { anchor = 7, direction = V(0, 0, 2), corners = new[] { V(-0.5f, 0, 0), V(0.5f, 0, 0), V(0.5f, 0, 2), V(-0.5f, 0, 2) }, what = "along +z from the -x edge's middle" },
            new { anchor = 1, direction = V(0, 0, 1), corners = new[] { V(0, 0, 0), V(0.894427f, 0, 0.447214f), V(0, 0, far), V(-0.894427f, 0, 1.788854f) }, what = "a corner anchor aims its far corner" },
            new { anchor = 0, direction = V(0, 0, 0), corners = new[] { V(-1, 0, 0.5f), V(-1, 0, -0.5f), V(1, 0, -0.5f), V(1, 0, 0.5f) }, what = "a zero direction changes nothing" },
            new { anchor = 9, direction = V(1, 0, 0), corners = new[] { V(-1, 0, 0.5f), V(-1, 0, -0.5f), V(1, 0, -0.5f), V(1, 0, 0.5f) }, what = "an unknown anchor turns to the identity" },
        };
        foreach (var c in cases)
        {
            SpriteQuad quad = Quad(2, 1, 2, c.anchor, null, 0, 60, false);
            if (c.anchor == 9)
                quad.SetRotation(Quaternion.AngleAxis(40, V(0, 1, 0)));
            quad.SetDirection(c.direction);
            quad.Update(true, 0);
            Vector3[] written = EffectGeometryTestKit.Corners(quad.Block);
            for (int k = 0; k < 4; ++k)
                EffectGeometryTestKit.AreNear(c.corners[k], written[k], 1e-4f, c.what + ": vertex " + k);
        }
    }

    // A billboard's local X runs along the camera's right and its local Z along the camera's up,
    // so its corners lie in the camera's plane through the placement position, scaled and spun.
    public static void ABillboardLiesInTheCamerasPlane()
    {
        GameObject cameraObject = new GameObject("Camera");
        try
        {
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            Quaternion c = Quaternion.AngleAxis(35, V(1, 2, -0.5f).normalized);
            cameraObject.transform.rotation = c;
            cameraObject.transform.position = V(9, -4, 2);
            SpriteQuad quad = Quad(2, 1, 0, 0, camera, 0, 60, false);
            Vector3 at = V(1, 2, 3);
            quad.SetPosition(at);
            quad.SetScale(2, 3);
            quad.SetSpin(90);
            quad.Update(true, 0);
            // Scaled (2, 0, 3), then a quarter turn about local Y: local (x, 0, z) becomes (3z, 0, -2x).
            Vector3[] local = { V(-1, 0, 0.5f), V(-1, 0, -0.5f), V(1, 0, -0.5f), V(1, 0, 0.5f) };
            Vector3[] written = EffectGeometryTestKit.Corners(quad.Block);
            for (int k = 0; k < 4; ++k)
            {
                Vector3 spun = V(local[k].z * 3, 0, -local[k].x * 2);
                EffectGeometryTestKit.AreNear(at + c * V(spun.x, spun.z, 0), written[k], 1e-4f, "vertex " + k);
            }
        }
        finally
        {
            VortaEngine.Object.DestroyImmediate(cameraObject, true);
        }
    }

    public static void CornerHeightsReplaceTheWrittenHeightsAndNeedFourValues()
    {
        SpriteQuad quad = Quad(2, 1, 2, 0, null, 0, 60, false);
        quad.SetPosition(V(0, 5, 0));
        List<string> log = LogCapture.During(() => quad.SetCornerHeights(new[] { 1f, 2f, 3f }));
        Assert.AreEqual(1, EffectGeometryTestKit.Of("Error", log).Count, "three heights are refused with an error");
        Assert.IsFalse(quad.UseCornerHeights, "and change nothing");
        quad.SetCornerHeights(new[] { 1f, 2f, 3f, 4f, 9f });
        Vector3[] written = EffectGeometryTestKit.Corners(quad.Block);
        for (int k = 0; k < 4; ++k)
            Assert.AreEqual(k + 1f, written[k].y, "vertex " + k + " takes its height at once");
        EffectGeometryTestKit.AreNear(V(-1, 1, 0.5f), written[0], kTolerance, "the rest of the placement stays");
    }

    public static void WithoutACameraAFacingQuadKeepsItsPlacement()
    {
        foreach (int facing in new[] { 0, 1 })
        {
            SpriteQuad quad = Quad(2, 1, facing, 0, null, 0, 60, false);
            quad.SetPosition(V(1, 0, 0));
            quad.Update(true, 0);
            EffectGeometryTestKit.AreNear(V(0, 0, 0.5f), quad.Block.Pool.Vertices[quad.Block.VertexStart], kTolerance,
                                          "facing mode " + facing + ": vertex 0 as placed");
        }
    }

    // Cases of a quad turning about its long axis toward the camera from the float32 model
    // (Reference/quad_model.py); a scale other than 1 is the owner effect's, reached through the
    // node and its layer.
    public static void AnAxialQuadTurnsToTheCameraAsTheModelSays()
    {
        string[] lines = File.ReadAllLines(EffectGeometryTestKit.ReferencePath("QuadCases.txt"));
        Assert.IsTrue(lines.Length >= 100, "the model wrote its cases");
        GameObject cameraObject = new GameObject("Camera"), effectObject = new GameObject("Effect"), layerObject = new GameObject("Layer");
        try
        {
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            Assert.IsTrue(ServicesProbe.MakeScript("Ovx.EffectComponent") && ServicesProbe.MakeScript("Ovx.EffectLayer"), "the effect's scripts");
            EffectComponent effect = effectObject.AddComponentGeneric<EffectComponent>();
            EffectLayer layer = layerObject.AddComponentGeneric<EffectLayer>();
            layer.OwnerEffect = effect;
            EffectNode node = new EffectNode(0, layerObject.transform, false, layer);
            int scaled = 0;
            foreach (string line in lines)
            {
                float[] f = Array.ConvertAll(line.Split(' '), word => float.Parse(word, System.Globalization.CultureInfo.InvariantCulture));
                SpriteQuad quad = Quad(f[0], f[1], 1, (int)f[2], camera, (int)f[3], 60, false);
                quad.SetSpin(f[4]);
                quad.SetScale(f[5], f[6]);
                quad.SetPosition(V(f[7], f[8], f[9]));
                quad.SetRotation(new Quaternion(f[10], f[11], f[12], f[13]));
                cameraObject.transform.position = V(f[14], f[15], f[16]);
                if (f[17] != 1)
                {
                    effect.Scale = f[17];
                    quad.OwnerNode = node;
                    ++scaled;
                }
                quad.Update(true, 0);
                Vector3[] written = EffectGeometryTestKit.Corners(quad.Block);
                for (int k = 0; k < 4; ++k)
                    EffectGeometryTestKit.AreNear(V(f[18 + 3 * k], f[19 + 3 * k], f[20 + 3 * k]), written[k], 2e-4f, line + ": vertex " + k);
            }
            Assert.IsTrue(scaled > 0, "some cases scale the effect");
        }
        finally
        {
            foreach (GameObject made in new[] { cameraObject, effectObject, layerObject })
                VortaEngine.Object.DestroyImmediate(made, true);
        }
    }

    // A 4 x 2 billboard at the origin, seen by a perspective camera from 8 units away in three
    // directions: it faces the camera, so it covers its projected rectangle of
    // (4 f / 8) x (2 f / 8) pixels, f being the focal length in pixels.
    public static void ABillboardSeenFromThreeDirectionsCoversItsProjectedArea()
    {
        const int kSize = 256;
        const float kFieldOfView = 60, kDistance = 8;
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        Texture2D white;
        Material material = EffectGeometryTestKit.VertexColourMaterial(out white);
        Mesh mesh = new Mesh();
        RenderTexture target;
        Camera camera = EffectGeometryTestKit.PictureCamera(kSize, kSize, out target);
        GameObject holder = EffectGeometryTestKit.Holder(mesh, material);
        try
        {
            camera.fieldOfView = kFieldOfView;
            MeshPool pool = new MeshPool(mesh, material);
            SpriteQuad quad = pool.AddSprite(4, 2, 0, 0, camera, 0, 60, false);
            quad.SetScale(1, 1);
            quad.SetSpin(0);
            quad.SetColor(Color.white);
            float focal = kSize / 2f / Mathf.Tan(kFieldOfView / 2 * Mathf.Deg2Rad);
            float expected = (4 * focal / kDistance) * (2 * focal / kDistance);
            foreach (Vector3 from in new[] { V(0, 0, -1), V(1, 0, 0.2f), V(0.6f, 0.55f, -0.58f) })
            {
                Vector3 at = from.normalized * kDistance;
                camera.transform.position = at;
                camera.transform.rotation = Quaternion.LookRotation(-at, V(0, 1, 0));
                quad.Update(true, 0);
                pool.Upload();
                int covered = EffectGeometryTestKit.CountOf(EffectGeometryTestKit.Picture(camera), EffectGeometryTestKit.IsWhite);
                Assert.IsTrue(Mathf.Abs(covered - expected) <= 0.02f * expected,
                              "seen from " + from + ": " + covered + " pixels for a projected area of " + expected);
            }
        }
        finally
        {
            EffectGeometryTestKit.Destroy(holder, camera.gameObject, target, mesh, material, white);
            GraphicsProbe.CloseDevice();
        }
    }
}
