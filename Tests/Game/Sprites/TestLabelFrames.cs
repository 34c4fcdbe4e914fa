using System;
using VortaEngine;
using VortaEngineTests;

// Labels in the real player loop on the headless device: a label changed many times between two
// frames is rebuilt once, and the screen camera's own flush has it rebuilt before the camera
// renders, even with the queue's own per-frame flush switched off.
public static class TestLabelFrames
{
    const int kWidth = 96, kHeight = 64;

    public static void AScreenCameraDrawsTheLastTextOfTheFrame()
    {
        SpriteTestKit.RegisterScripts();
        Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
        qirnBitmapFont font = LabelTestKit.GridFont("Grid");
        Texture2D white = SpriteTestKit.SolidTexture(8, 8, Color.white);
        Material material = new Material(Shader.Find("Sprites/Default"));
        material.mainTexture = white;
        GameObject cameraObject = new GameObject("Screen camera");
        RenderTexture target = new RenderTexture(kWidth, kHeight, 24);
        Texture2D picture = new Texture2D(kWidth, kHeight, TextureFormat.ARGB32, false);
        qirnLabelCommitQueue queue = null;
        try
        {
            font.material = material;
            cameraObject.transform.position = new Vector3(0, 0, -10);
            Camera camera = cameraObject.AddComponent("Camera") as Camera;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 1, 1);
            camera.targetTexture = target;
            // One world unit a pixel, the origin at the centre of the 96 x 64 picture.
            qirnScreenCamera screen = cameraObject.AddComponentGeneric<qirnScreenCamera>();
            screen.settings = new qirnCameraSettings();
            screen.settings.pixelsPerUnit = 1;
            screen.resolutionOverrides = new[] { qirnResolutionOverride.MakeDefault() };
            screen.nativeWidth = kWidth;
            screen.nativeHeight = kHeight;

            qirnLabelMesh label = LabelTestKit.Label(font, "A", 8);
            label.color = new Color(1, 1, 0, 1);
            GraphicsProbe.RunPlayerLoop();
            queue = qirnLabelCommitQueue.Instance;
            queue.enabled = false;

            int commits = qirnLabelMesh.commits;
            foreach (string text in new[] { "AB", "B", "ABAB", "", "AAAAAA" })
                label.text = text;
            GraphicsProbe.RunPlayerLoop();
            Assert.AreEqual(commits + 1, qirnLabelMesh.commits, "five texts, one rebuild");

            RenderTexture.active = target;
            picture.ReadPixels(new Rect(0, 0, kWidth, kHeight), 0, 0);
            RenderTexture.active = null;
            Color32[] pixels = picture.GetPixels32();
            // Six 'A's from x 0, each 3 wide every 4 units, from y -2 to 8: the sixth spans 20..23.
            var probes = new[] {
                new { x = 1, y = 3, label = true }, new { x = 21, y = 3, label = true }, new { x = 23, y = 3, label = false },
                new { x = 26, y = 3, label = false }, new { x = 21, y = 9, label = false }, new { x = 5, y = -3, label = false },
            };
            foreach (var probe in probes)
            {
                Color32 got = pixels[(kHeight / 2 + probe.y) * kWidth + kWidth / 2 + probe.x];
                bool yellow = got.r > 200 && got.g > 200 && got.b < 50, blue = got.r < 50 && got.g < 50 && got.b > 200;
                Assert.IsTrue(probe.label ? yellow : blue, "pixel (" + probe.x + ", " + probe.y + ") is " + got);
            }
        }
        finally
        {
            if (queue != null)
                queue.enabled = true;
            LabelTestKit.DestroyLabels();
            SpriteTestKit.Destroy(cameraObject, picture, target, material, white, font.gameObject);
            GraphicsProbe.CloseDevice();
        }
    }
}
