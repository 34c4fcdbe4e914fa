using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestLinesTrailsAndBlocks
    {
        private const string kTinted = "Shader \"Managed/Line\" { Properties { _Color (\"c\", Color) = (1,0,0,1) } " +
                                       "SubShader { Pass { Cull Off SetTexture [_Dummy] { constantColor [_Color] combine constant } } } }";

        public static void LinesStoreTheirWidthsColoursAndPositions()
        {
            LineRenderer line = new GameObject("Line").AddComponent("LineRenderer") as LineRenderer;
            Assert.IsNotNull(line, "a LineRenderer component");
            line.SetWidth(0.25f, 2f);
            line.SetColors(new Color(1.5f, 0.5f, -1f, float.NaN), new Color(0.2f, 1f, 0f, 1f));
            Color32 start, end;
            float[] widths = new float[2];
            ShadingProbe.LineParameters(line, out start, out end, widths);
            Assert.AreEqual(0.25f, widths[0], "start width");
            Assert.AreEqual(2f, widths[1], "end width");
            Assert.AreEqual(new Color32(255, 128, 0, 0), start, "1.5 gives 255, 0.5 gives 128, -1 and NaN give 0");
            Assert.AreEqual(new Color32(51, 255, 0, 255), end, "0.2 gives 51");

            line.SetVertexCount(3);
            line.SetPosition(2, new Vector3(1, 2, 3));
            Vector3 stored;
            ShadingProbe.LinePosition(line, 2, out stored);
            Assert.AreEqual(new Vector3(1, 2, 3), stored, "the position");
            List<string> seen = LogCapture.During(() =>
            {
                line.SetPosition(3, Vector3.one);
                line.SetPosition(-1, Vector3.one);
                line.SetVertexCount(-4);
            });
            Assert.AreEqual("Error:LineRenderer.SetPosition index out of bounds!\n" +
                            "Error:LineRenderer.SetPosition index out of bounds!\n" +
                            "Error:LineRenderer.SetVertexCount: Vertex count can't be set to negative value!",
                            string.Join("\n", seen.ToArray()), "refusals");
            Assert.AreEqual(0, ShadingProbe.LinePositionCount(line), "a negative count is 0");
            line.SetVertexCount(2);
            seen = LogCapture.During(() => line.SetVertexCount(int.MaxValue));
            Assert.AreEqual("Error:LineRenderer.SetVertexCount: 2147483647 points are more than a line can draw " +
                            "(at most 44739221)", string.Join("\n", seen.ToArray()), "a count no chunk can hold");
            Assert.AreEqual(2, ShadingProbe.LinePositionCount(line), "the refused count leaves the points as they were");
            line.SetVertexCount(0);

            Assert.IsTrue(line.useWorldSpace, "world space by default");
            line.useWorldSpace = false;
            Assert.IsFalse(line.useWorldSpace, "local space");
            VortaEngine.Object.DestroyImmediate(line.gameObject, false);
            Action[] calls =
            {
                () => line.SetWidth(1, 1), () => line.SetColors(Color.red, Color.red), () => line.SetVertexCount(2),
                () => line.SetPosition(0, Vector3.zero), () => { bool b = line.useWorldSpace; }, () => line.useWorldSpace = false,
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(calls[i], "line call " + i).Message, "empty " + i);
        }

        public static void ALineIsDrawnOnceItHasTwoPositions()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                LineRenderer line = new GameObject("Drawn line").AddComponent("LineRenderer") as LineRenderer;
                line.sharedMaterial = new Material(kTinted);
                line.useWorldSpace = true;
                line.SetWidth(1f, 1f);
                PictureCamera camera = new PictureCamera("Line camera");
                Func<Color32> middle = () => camera.RenderPixel(8, 4);
                Color32 blue = new Color32(0, 0, 255, 255), red = new Color32(255, 0, 0, 255);
                line.SetVertexCount(1);
                line.SetPosition(0, new Vector3(-3, 0, 0));
                Assert.AreEqual(blue, middle(), "one position draws nothing");
                line.SetVertexCount(2);
                line.SetPosition(1, new Vector3(3, 0, 0));
                Assert.AreEqual(red, middle(), "two positions draw the line");
                line.SetVertexCount(1);
                Assert.AreEqual(blue, middle(), "back to one, gone again");
                camera.Destroy();
                VortaEngine.Object.DestroyImmediate(line.gameObject, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        public static void TrailsStoreTheirTimeWidthsAndAutodestruct()
        {
            TrailRenderer trail = new GameObject("Trail").AddComponent("TrailRenderer") as TrailRenderer;
            Assert.IsNotNull(trail, "a TrailRenderer component");
            trail.time = -2f;
            trail.startWidth = 0.5f;
            trail.endWidth = 3f;
            trail.autodestruct = true;
            Assert.AreEqual(-2f, trail.time, "stored without a check");
            Assert.AreEqual(0.5f, trail.startWidth, "start width");
            Assert.AreEqual(3f, trail.endWidth, "end width");
            Assert.IsTrue(trail.autodestruct, "autodestruct");
            Renderer asRenderer = trail;
            asRenderer.sortingOrder = 4;
            Assert.AreEqual(4, trail.sortingOrder, "a renderer like the others");
            VortaEngine.Object.DestroyImmediate(trail.gameObject, false);
            Action[] calls =
            {
                () => { float f = trail.time; }, () => trail.time = 1, () => trail.startWidth = 1, () => { float f = trail.endWidth; },
                () => trail.autodestruct = false, () => { bool b = trail.autodestruct; },
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.AreEqual("", Assert.Throws<NullReferenceException>(calls[i], "trail call " + i).Message, "empty " + i);
        }

        // In a linear project a block's colour is stored converted from sRGB; alpha stays.
        public static void BlockColoursFollowTheColourSpace()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            try
            {
                NativeProbe.InstallColorSpace(1);
                block.AddColor("_Tint", new Color(0.5f, 0.5f, 0.5f, 0.5f));
                block.AddColor("_Dark", new Color(0.04f, 1f, 2f, 1f));
            }
            finally
            {
                NativeProbe.RemoveSettings();
            }
            Vector4 tint = block.GetVector("_Tint");
            Assert.IsTrue(Mathf.Abs(tint.x - 0.21404f) < 1e-4f && Mathf.Abs(tint.z - 0.21404f) < 1e-4f, "0.5 is about 0.214: " + tint);
            Assert.AreEqual(0.5f, tint.w, "alpha unchanged");
            Vector4 dark = block.GetVector("_Dark");
            Assert.IsTrue(Mathf.Abs(dark.x - 0.04f / 12.92f) < 1e-6f, "below 0.04045 divided by 12.92: " + dark.x);
            Assert.AreEqual(1f, dark.y, "1 stays 1");
            Assert.IsTrue(Mathf.Abs(dark.z - Mathf.Pow(2f, 2.4f)) < 1e-4f, "above 1 raised to 2.4: " + dark.z);
            block.AddColor("_Gamma", new Color(0.5f, 0.5f, 0.5f, 0.5f));
            Assert.AreEqual(new Vector4(0.5f, 0.5f, 0.5f, 0.5f), block.GetVector("_Gamma"), "gamma space stores it as given");
        }
    }
}
