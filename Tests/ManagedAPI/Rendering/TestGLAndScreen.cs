using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestGLAndScreen
    {
        static readonly Color32 kRed = new Color32(255, 0, 0, 255);
        static readonly Color32 kBlue = new Color32(0, 0, 255, 255);

        // A material whose one pass draws constant red over everything, both faces.
        static Material RedPass()
        {
            return new Material("Shader \"Managed/GLRed\" { SubShader { Pass { Cull Off ZTest Always ZWrite Off " +
                                "SetTexture [_Dummy] { constantColor (1,0,0,1) combine constant } } } }");
        }

        // The 16 x 8 target's pixels along row 4.
        static Color32[] Row(RenderTexture target)
        {
            RenderTexture.active = target;
            Texture2D picture = new Texture2D(16, 8, TextureFormat.ARGB32, false);
            picture.ReadPixels(new Rect(0, 0, 16, 8), 0, 0);
            Color32[] row = new Color32[16];
            for (int x = 0; x < 16; ++x)
                row[x] = picture.GetPixel(x, 4);
            VortaEngine.Object.DestroyImmediate(picture, false);
            return row;
        }

        static void WithTarget(Action<RenderTexture, Material> body)
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            RenderTexture target = new RenderTexture(16, 8, 24);
            Material red = RedPass();
            try
            {
                RenderTexture.active = target;
                body(target, red);
            }
            finally
            {
                RenderTexture.active = null;
                VortaEngine.Object.DestroyImmediate(target, false);
                VortaEngine.Object.DestroyImmediate(red, false);
                GraphicsProbe.CloseDevice();
            }
        }

        static void Clear(RenderTexture target)
        {
            RenderTexture.active = target;
            GL.Viewport(new Rect(0, 0, 16, 8));
            GL.Clear(true, true, new Color(0, 0, 1, 1));
        }

        // Each shape covering the left half of the picture in 0..1 coordinates (lines: its middle row).
        private struct Shape
        {
            public int mode;
            public Vector3[] vertices;
            public Shape(int mode, params Vector3[] vertices) { this.mode = mode; this.vertices = vertices; }
        }

        public static void EveryShapeDrawsWithTheCurrentPassAndOtherModesRaise()
        {
            WithTarget((target, red) =>
            {
                Vector3 a = new Vector3(0, 0, 0), b = new Vector3(0.5f, 0, 0), c = new Vector3(0.5f, 1, 0), d = new Vector3(0, 1, 0);
                Shape[] shapes =
                {
                    new Shape(GL.Triangles, a, b, c, a, c, d),
                    new Shape(GL.TriangleStrip, a, b, d, c),
                    new Shape(GL.Quads, a, b, c, d),
                };
                foreach (Shape shape in shapes)
                {
                    Clear(target);
                    red.SetPass(0);
                    GL.PushMatrix();
                    GL.LoadOrtho();
                    GL.Begin(shape.mode);
                    foreach (Vector3 v in shape.vertices)
                        GL.Vertex(v);
                    GL.End();
                    GL.PopMatrix();
                    Color32[] row = Row(target);
                    Assert.AreEqual(kRed, row[2], "mode " + shape.mode + ": the left half is drawn");
                    Assert.AreEqual(kBlue, row[12], "mode " + shape.mode + ": the right half is not");
                }

                // A line along row 4 (pixel centres at 4.5 / 8) over the whole width.
                Clear(target);
                red.SetPass(0);
                GL.PushMatrix();
                GL.LoadPixelMatrix(0, 16, 0, 8);
                GL.Begin(GL.Lines);
                GL.Vertex3(0, 4.5f, 0);
                GL.Vertex3(16, 4.5f, 0);
                GL.End();
                GL.PopMatrix();
                Assert.AreEqual(kRed, Row(target)[8], "a line in pixel coordinates");

                VortaException raised = Assert.Throws<VortaException>(() => GL.Begin(2), "mode 2");
                Assert.AreEqual("Invalid mode for GL.Begin", raised.Message, "the message");
            });
        }

        public static void ViewportRoundsAndClearKeepsWhatItIsNotAskedToClear()
        {
            WithTarget((target, red) =>
            {
                // x 2.5 -> 3, width 4.5 -> 5: pixels 3 to 7.
                Clear(target);
                GL.Viewport(new Rect(2.5f, 0, 4.5f, 8));
                red.SetPass(0);
                GL.PushMatrix();
                GL.LoadOrtho();
                GL.Begin(GL.Quads);
                GL.Vertex3(0, 0, 0);
                GL.Vertex3(1, 0, 0);
                GL.Vertex3(1, 1, 0);
                GL.Vertex3(0, 1, 0);
                GL.End();
                GL.PopMatrix();
                Color32[] row = Row(target);
                Assert.AreEqual(kBlue, row[2], "left of the viewport");
                Assert.AreEqual(kRed, row[3], "its first pixel");
                Assert.AreEqual(kRed, row[7], "its last pixel");
                Assert.AreEqual(kBlue, row[8], "right of it");

                RenderTexture.active = target;
                GL.Viewport(new Rect(0, 0, 16, 8));
                GL.Clear(true, false, new Color(0, 1, 0, 1));
                Assert.AreEqual(kRed, Row(target)[3], "a depth clear leaves the colour");
                GL.Clear(false, true, new Color(0, 1, 0, 1));
                Assert.AreEqual(new Color32(0, 255, 0, 255), Row(target)[3], "a colour clear");
                GL.ClearWithSkybox(true, null);
                Assert.AreEqual(new Color32(0, 255, 0, 255), Row(target)[3], "no camera: nothing");
            });
        }

        static Matrix4x4 Translation(float x)
        {
            Matrix4x4 m = Matrix4x4.identity;
            m.m03 = x;
            return m;
        }

        public static void MatrixPushesNestFifteenDeepAndInvalidatingKeepsTheMatrices()
        {
            WithTarget((target, red) =>
            {
                GL.MultMatrix(Matrix4x4.identity);
                List<string> pushed = LogCapture.During(() =>
                {
                    for (int i = 1; i <= 15; ++i)
                    {
                        GL.modelview = Translation(i);
                        GL.PushMatrix();
                    }
                });
                Assert.AreEqual(0, pushed.Count, "fifteen pushes are saved");
                List<string> full = LogCapture.During(() => GL.PushMatrix());
                Assert.AreEqual(3, full.Count, "one refusal per stack");
                Assert.AreEqual("Error:Matrix stack full depth reached", full[0], "the message");
                for (int i = 15; i >= 1; --i)
                {
                    GL.modelview = Translation(100);
                    GL.PopMatrix();
                    Assert.AreEqual((float)i, GL.modelview.m03, "level " + i + " comes back");
                }
                GL.modelview = Translation(100);
                List<string> empty = LogCapture.During(() => GL.PopMatrix());
                Assert.AreEqual(3, empty.Count, "one refusal per stack");
                Assert.AreEqual("Error:Matrix stack empty", empty[0], "the message");
                Assert.AreEqual(1.0f, GL.modelview.m03, "the bottom slot is loaded: the outermost push");

                GL.modelview = Translation(7);
                GL.MultMatrix(Translation(2));
                GL.InvalidateState();
                Assert.AreEqual(9.0f, GL.modelview.m03, "view and world survive the invalidation");
                GL.LoadIdentity();
                Assert.AreEqual(Matrix4x4.identity, GL.modelview, "the identity view (the device resets the world with it)");

                Matrix4x4 projection = Matrix4x4.Perspective(60, 2, 0.3f, 100);
                Assert.AreEqual(projection, GL.GetGPUProjectionMatrix(projection, true), "into a texture: as it is");
                Assert.AreEqual(projection, GL.GetGPUProjectionMatrix(projection, false), "to the screen: as it is");

                GL.wireframe = true;
                GL.sRGBWrite = true;
                Assert.IsFalse(GL.wireframe, "this device has no wireframe");
                Assert.IsFalse(GL.sRGBWrite, "nor sRGB writes");
                GL.IssuePluginEvent(1);
            });
        }

        public static void ScreenAnswersFromTheScreenManagerAndRequestsWaitForItsUpdate()
        {
            DeviceServicesProbe.Install();
            try
            {
                Assert.AreEqual(480, Screen.width, "width");
                Assert.AreEqual(320, Screen.height, "height");
                Resolution current = Screen.currentResolution;
                Assert.AreEqual(480, current.width, "current width");
                Assert.AreEqual(320, current.height, "current height");
                Assert.AreEqual(60, current.refreshRate, "refresh rate");
                Assert.AreEqual(0, Screen.resolutions.Length, "no list of resolutions");
                Assert.AreEqual(0, Screen.resolutionsAlias.Length, "nor through the alias");
                Assert.AreEqual(96.0f, Screen.dpi, "a desktop's density");

                // The orientation asked for is the host's to carry out; until then the current one reads.
                Assert.AreEqual(ScreenOrientation.Portrait, Screen.orientation, "portrait");
                Screen.orientation = ScreenOrientation.LandscapeLeft;
                Assert.AreEqual(ScreenOrientation.Portrait, Screen.orientation, "a request only");

                Screen.SetResolutionDefaultRate(300, 400, false);
                Assert.AreEqual(480, Screen.width, "nothing changes at once");
                DeviceServicesProbe.ApplyScreenRequests();
                Assert.AreEqual(300, Screen.width, "the update applies the request");
                Assert.AreEqual(400, Screen.height, "both sides");

                bool fullScreen = Screen.fullScreen;
                Screen.fullScreen = fullScreen;
                Screen.SetResolution(100, 200, fullScreen, 30);
                Screen.fullScreen = fullScreen;
                DeviceServicesProbe.ApplyScreenRequests();
                Assert.AreEqual(100, Screen.width, "setting the same full-screen flag leaves the request alone");

                Screen.autorotateToPortrait = true;
                Screen.autorotateToLandscapeLeft = true;
                Screen.autorotateToPortrait = false;
                Assert.IsTrue(Screen.autorotateToLandscapeLeft, "landscape left allowed");
                Assert.IsFalse(Screen.autorotateToPortrait, "portrait not");
                Screen.autorotateToLandscapeRight = true;
                Screen.autorotateToPortraitUpsideDown = false;
                Assert.IsTrue(Screen.autorotateToLandscapeRight, "landscape right allowed");
                Assert.IsFalse(Screen.autorotateToPortraitUpsideDown, "upside down not");

                Screen.showCursor = false;
                Screen.lockCursor = true;
                Assert.IsTrue(Screen.showCursor, "the cursor is always shown");
                Assert.IsFalse(Screen.lockCursor, "and never locked");

                Screen.sleepTimeout = -1;
                Assert.AreEqual(-1, Screen.sleepTimeout, "never dims");
                Screen.sleepTimeout = 30;
                Assert.AreEqual(15, Screen.sleepTimeout, "any other value lets it dim");
            }
            finally
            {
                Screen.orientation = ScreenOrientation.Portrait;
                DeviceServicesProbe.Uninstall();
            }
        }

        public static void FrustumPlanesOfTheIdentityAndBoxesAgainstPlanes()
        {
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.identity);
            Vector3[] normals = { new Vector3(1, 0, 0), new Vector3(-1, 0, 0), new Vector3(0, 1, 0),
                                  new Vector3(0, -1, 0), new Vector3(0, 0, 1), new Vector3(0, 0, -1) };
            Assert.AreEqual(6, planes.Length, "six planes");
            for (int i = 0; i < 6; ++i)
            {
                Assert.AreEqual(normals[i], planes[i].normal, "normal " + i);
                Assert.AreEqual(1.0f, planes[i].distance, "distance " + i);
            }
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(planes, new Bounds(Vector3.zero, new Vector3(1, 1, 1))), "inside");
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(2, 0, 0), new Vector3(2, 2, 2))),
                          "touching the right plane from inside");
            Assert.IsFalse(GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(3, 0, 0), new Vector3(1, 1, 1))), "outside");
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(null, new Bounds(new Vector3(3, 0, 0), new Vector3(1, 1, 1))), "no planes");

            // Only the first 32 of 40 planes count: an excluding plane at index 35 is ignored.
            Plane[] many = new Plane[40];
            for (int i = 0; i < many.Length; ++i)
                many[i] = new Plane(new Vector3(0, 1, 0), 100);
            many[35] = new Plane(new Vector3(0, 1, 0), -100);
            Assert.IsTrue(GeometryUtility.TestPlanesAABB(many, new Bounds(Vector3.zero, new Vector3(1, 1, 1))), "plane 35 is past the 32");
            many[31] = new Plane(new Vector3(0, 1, 0), -100);
            Assert.IsFalse(GeometryUtility.TestPlanesAABB(many, new Bounds(Vector3.zero, new Vector3(1, 1, 1))), "plane 31 counts");

            // A short array is refused instead of written past.
            Plane[] shortArray = new Plane[4];
            System.Reflection.MethodInfo extract = typeof(GeometryUtility).GetMethod(
                "Internal_ExtractPlanes", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static);
            System.Reflection.TargetInvocationException wrapped = Assert.Throws<System.Reflection.TargetInvocationException>(
                () => extract.Invoke(null, new object[] { shortArray, Matrix4x4.identity }), "four planes");
            Assert.IsTrue(wrapped.InnerException is ArgumentException, "an argument error: " + wrapped.InnerException);
            Assert.AreEqual(new Plane(), shortArray[0], "nothing written");
        }

        public static void GizmosDoNothingAndReadTheirDefaults()
        {
            List<string> logged = LogCapture.During(() =>
            {
                Gizmos.color = new Color(1, 0, 0, 1);
                Gizmos.matrix = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, new Vector3(1, 1, 1));
                Gizmos.DrawLine(Vector3.zero, new Vector3(1, 1, 1));
                Gizmos.DrawRay(new Ray(Vector3.zero, new Vector3(0, 1, 0)));
                Gizmos.DrawRay(Vector3.zero, new Vector3(0, 1, 0));
                Gizmos.DrawWireSphere(Vector3.zero, -1);
                Gizmos.DrawSphere(Vector3.zero, 1);
                Gizmos.DrawWireCube(Vector3.zero, new Vector3(1, 1, 1));
                Gizmos.DrawCube(Vector3.zero, new Vector3(1, 1, 1));
                Gizmos.DrawIcon(Vector3.zero, null);
                Gizmos.DrawIcon(Vector3.zero, "icon", false);
                Gizmos.DrawGUITexture(new Rect(0, 0, 1, 1), null);
                Gizmos.DrawGUITexture(new Rect(0, 0, 1, 1), null, null);
                Gizmos.DrawGUITexture(new Rect(0, 0, 1, 1), null, 1, 2, 3, 4);
                Gizmos.DrawFrustum(Vector3.zero, 60, 10, 1, 2);
            });
            Assert.AreEqual(0, logged.Count, "nothing reported");
            Assert.AreEqual(new Color(1, 1, 1, 1), Gizmos.color, "white");
            Assert.AreEqual(Matrix4x4.identity, Gizmos.matrix, "the identity");
        }
    }
}
