using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// Effects drawn on the headless device and read back: every layer of one material in one draw,
// whatever its geometry, each sprite in its layer's colour where it projects, and a trail as
// wide as it is set.
public static class TestEffectDrawing
{
    const int kWidth = 96, kHeight = 64;

    public static void LayersOfOneMaterialDrawInOneCall()
    {
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        GameObject cameraObject = new GameObject("Camera");
        RenderTexture target = new RenderTexture(kWidth, kHeight, 24);
        Texture2D picture = new Texture2D(kWidth, kHeight, TextureFormat.ARGB32, false);
        Texture2D white = SpriteTestKit.SolidTexture(4, 4, Color.white);
        try
        {
            cameraObject.transform.position = new Vector3(0, 0, -10);
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            camera.orthographic = true;
            camera.orthographicSize = 16;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            camera.targetTexture = target;
            camera.enabled = false;

            LayeredEffectKit.OnTestClock(made =>
            {
                Material a = LayeredEffectKit.LayerMaterial("A"), b = LayeredEffectKit.LayerMaterial("B");
                a.mainTexture = white;
                b.mainTexture = white;
                var spots = new[]
                {
                    new { name = "Red", material = a, at = new Vector3(-14, 0, 0), color = Color.red },
                    new { name = "Green", material = a, at = new Vector3(0, 0, 0), color = Color.green },
                    new { name = "Blue", material = b, at = new Vector3(14, 0, 0), color = Color.blue },
                };
                var plans = new List<LayeredEffectKit.LayerPlan>();
                foreach (var spot in spots)
                {
                    var s = spot;
                    plans.Add(LayeredEffectKit.Layer(s.name, s.material, l =>
                    {
                        l.SpriteFacing = 0;
                        l.SpriteWidth = l.SpriteHeight = 1;
                        l.EmitShape = 1;
                        l.EmitOffset = s.at;
                        l.EmitBoxSize = new Vector3(8, 24, 0);
                        l.EmitLoops = -1;
                        l.EmitRate = 20000;
                        l.MaxNodes = 200;
                        l.StartColor = s.color;
                    }));
                }
                EffectComponent effect = LayeredEffectKit.Effect(made, "Drawn", null, plans.ToArray());
                BehaviourProbe.SetRealTime(0);
                GraphicsProbe.RunPlayerLoop();
                BehaviourProbe.SetRealTime(0.02);
                GraphicsProbe.RunPlayerLoop();
                foreach (EffectLayer layer in effect.Layers)
                    Assert.AreEqual(0, layer.FreeNodeCount, layer.name + " emitted all its sprites");

                GraphicsProbe.ClearDrawCalls();
                camera.Render();
                Assert.AreEqual(2, GraphicsProbe.DrawCalls(), "one draw per material");
                RenderTexture.active = target;
                picture.ReadPixels(new Rect(0, 0, kWidth, kHeight), 0, 0);
                RenderTexture.active = null;
                for (int i = 0; i < spots.Length; ++i)
                    foreach (EffectNode node in effect.Layers[i].ActiveNodes)
                    {
                        Vector3 screen = camera.WorldToScreenPoint(node.CurrentPosition * effect.Scale);
                        Color seen = picture.GetPixel((int)screen.x, (int)screen.y);
                        Assert.IsTrue(Near(spots[i].color, seen), spots[i].name + " sprite at " + screen + " shows " + seen);
                    }
                Assert.IsTrue(Near(Color.black, picture.GetPixel(kWidth / 2, 2)), "the background between the spots stays clear");
            });
        }
        finally
        {
            VortaEngine.Object.DestroyImmediate(cameraObject, true);
            VortaEngine.Object.DestroyImmediate(target, true);
            VortaEngine.Object.DestroyImmediate(picture, true);
            VortaEngine.Object.DestroyImmediate(white, true);
            GraphicsProbe.CloseDevice();
        }
    }

    // A trail, a cone and a custom mesh of one material share their effect's pool, and so its
    // one mesh and one draw.
    public static void TrailConeAndMeshLayersOfOneMaterialDrawInOneCall()
    {
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        GameObject cameraObject = new GameObject("Camera");
        RenderTexture target = new RenderTexture(kWidth, kHeight, 24);
        Mesh triangle = TestMeshGeometry.Triangle(false);
        try
        {
            cameraObject.transform.position = new Vector3(0, 0, -10);
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            camera.orthographic = true;
            camera.orthographicSize = 16;
            camera.targetTexture = target;
            camera.enabled = false;
            LayeredEffectKit.OnTestClock(made =>
            {
                Material shared = LayeredEffectKit.LayerMaterial("Shared");
                var plans = new List<LayeredEffectKit.LayerPlan>();
                foreach (int renderType in new[] { 1, 2, 3 })
                {
                    int kind = renderType;
                    plans.Add(LayeredEffectKit.Layer("Kind " + kind, shared, l =>
                    {
                        l.RenderType = kind;
                        l.CustomMesh = triangle;
                        l.EmitLoops = -1;
                        l.EmitRate = 20000;
                        l.MaxNodes = 3;
                        l.StartSpeed = 5;
                        l.Direction = new Vector3(1, 1, 0);
                    }));
                }
                EffectComponent effect = LayeredEffectKit.Effect(made, "Kinds", null, plans.ToArray());
                for (int frame = 0; frame < 4; ++frame)
                {
                    BehaviourProbe.SetRealTime(0.02 * frame);
                    GraphicsProbe.RunPlayerLoop();
                }
                MeshPool pool = effect.Layers[0].LayerPool;
                foreach (EffectLayer layer in effect.Layers)
                {
                    Assert.IsTrue(layer.LayerPool == pool, layer.name + " draws into the shared pool");
                    Assert.AreEqual(0, layer.FreeNodeCount, layer.name + " emitted its nodes");
                }
                // 3 trails of 8 points, 3 cones of 4 segments and 3 triangles.
                Assert.AreEqual(3 * 16 + 3 * 10 + 3 * 3, pool.VertexCount, "every node's block reserved");
                GraphicsProbe.ClearDrawCalls();
                camera.Render();
                Assert.AreEqual(1, GraphicsProbe.DrawCalls(), "one draw for the three kinds");
            });
        }
        finally
        {
            EffectGeometryTestKit.Destroy(cameraObject, target, triangle);
            GraphicsProbe.CloseDevice();
        }
    }

    // A trail 2 units wide whose head has gone more than once around a circle of radius 10,
    // seen from straight ahead at 4 pixels a unit: across its path it covers its width. The strip
    // faces the camera's position, so the camera stands far off: from 10 units its ribbon would
    // lean 45 degrees toward it and show only 1.4 units.
    public static void ACirclingTrailIsItsWidthWide()
    {
        const int kSide = 128;
        const float kPixelsPerUnit = kSide / 32.0f;
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        RenderTexture target;
        Camera camera = EffectGeometryTestKit.PictureCamera(kSide, kSide, out target);
        Mesh mesh = new Mesh();
        Material material = LayeredEffectKit.LayerMaterial("Trail");
        GameObject holder = EffectGeometryTestKit.Holder(mesh, material);
        try
        {
            camera.transform.position = new Vector3(0, 0, -1000);
            camera.farClipPlane = 2000;
            camera.orthographic = true;
            camera.orthographicSize = 16;
            camera.backgroundColor = Color.black;
            MeshPool pool = new MeshPool(mesh, material);
            TrailStrip trail = pool.AddTrail(camera, false, null, 2, 32, 40, new Vector3(10, 0, 0), 0, 60);
            float angle = 0;
            for (int step = 0; step < 200; ++step)
            {
                angle = step * 0.05f;
                trail.SetHeadPosition(new Vector3(10 * Mathf.Cos(angle), 10 * Mathf.Sin(angle), 0));
                trail.Update(trail.UpdateInterval);
            }
            pool.Upload();
            Color32[] pixels = EffectGeometryTestKit.Picture(camera);
            // Across the path half-way along the trail and a quarter of the way, radially.
            foreach (float back in new[] { 1.0f, 2.0f })
            {
                float a = angle - back;
                int lit = 0;
                const float kStep = 0.05f;
                for (float r = 6; r <= 14; r += kStep)
                {
                    int x = (int)(kSide / 2 + r * Mathf.Cos(a) * kPixelsPerUnit), y = (int)(kSide / 2 + r * Mathf.Sin(a) * kPixelsPerUnit);
                    if (EffectGeometryTestKit.IsWhite(pixels[y * kSide + x]))
                        ++lit;
                }
                LayeredEffectKit.AreNear(2, lit * kStep, 0.4f, back + " rad behind the head: width across the path");
            }
            Assert.IsFalse(EffectGeometryTestKit.IsWhite(pixels[(kSide / 2) * kSide + kSide / 2]), "the circle's centre stays clear");
        }
        finally
        {
            EffectGeometryTestKit.Destroy(camera.gameObject, target, holder, mesh);
            GraphicsProbe.CloseDevice();
        }
    }

    static bool Near(Color expected, Color seen)
    {
        return Mathf.Abs(expected.r - seen.r) < 0.02f && Mathf.Abs(expected.g - seen.g) < 0.02f && Mathf.Abs(expected.b - seen.b) < 0.02f;
    }
}
