using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// Effects drawn on the headless device and read back: every layer of one material in one draw,
// each sprite in its layer's colour where it projects.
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

    static bool Near(Color expected, Color seen)
    {
        return Mathf.Abs(expected.r - seen.r) < 0.02f && Mathf.Abs(expected.g - seen.g) < 0.02f && Mathf.Abs(expected.b - seen.b) < 0.02f;
    }
}
