using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestCameraMembers
    {
        private static Camera NewMemberCamera(string name, Vector3 position)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = position;
            return gameObject.AddComponent("Camera") as Camera;
        }

        private static void Near(Vector3 expected, Vector3 actual, string what)
        {
            Assert.IsTrue((expected - actual).magnitude <= 1e-4f, what + ": expected " + expected + " got " + actual);
        }

        public static void RaysMatricesAndTheirResetsFollowTheProjection()
        {
            Camera camera = NewMemberCamera("Ray camera", new Vector3(1, 2, -10));
            try
            {
                camera.orthographic = true;
                camera.orthographicSize = 4;
                camera.aspect = 2;
                camera.nearClipPlane = 0.5f;
                // Orthographic: the ray starts on the near plane under the point and looks ahead.
                Ray ray = camera.ViewportPointToRay(new Vector3(1, 0, 0));
                Near(new Vector3(1 + 8, 2 - 4, -9.5f), ray.origin, "orthographic origin");
                Near(new Vector3(0, 0, 1), ray.direction, "orthographic direction");
                Vector3 screen = new Vector3(camera.pixelWidth * 0.25f, camera.pixelHeight * 0.75f, 0);
                Ray fromScreen = camera.ScreenPointToRay(screen);
                Near(new Vector3(1 - 4, 2 + 2, -9.5f), fromScreen.origin, "screen origin");

                // Perspective: through the right edge at tan(fov / 2) * aspect.
                camera.orthographic = false;
                camera.fieldOfView = 60;
                Ray side = camera.ViewportPointToRay(new Vector3(1, 0.5f, 0));
                Vector3 expected = new Vector3(Mathf.Tan(30 * Mathf.Deg2Rad) * 2, 0, 1).normalized;
                Near(expected, side.direction, "perspective direction");
                Near(new Vector3(0, 0, 1), camera.ViewportPointToRay(new Vector3(0.5f, 0.5f, 0)).direction, "centre");

                Matrix4x4 implicitProjection = camera.projectionMatrix;
                Matrix4x4 custom = Matrix4x4.Ortho(-1, 1, -1, 1, 0.1f, 10);
                camera.projectionMatrix = custom;
                Assert.AreEqual(custom, camera.projectionMatrix, "an explicit projection");
                camera.fieldOfView = 30;
                Assert.AreEqual(custom, camera.projectionMatrix, "stays explicit");
                camera.fieldOfView = 60;
                camera.ResetProjectionMatrix();
                Assert.AreEqual(implicitProjection, camera.projectionMatrix, "implicit again");

                Matrix4x4 view = camera.worldToCameraMatrix;
                Assert.AreEqual(-2.0f, view.m13, "the view moves the camera's y to 0");
                Near(new Vector3(1, 2, -10), camera.cameraToWorldMatrix.MultiplyPoint(Vector3.zero), "camera to world");
                camera.worldToCameraMatrix = Matrix4x4.identity;
                camera.transform.position = new Vector3(5, 5, 5);
                Assert.AreEqual(Matrix4x4.identity, camera.worldToCameraMatrix, "explicit: the transform is ignored");
                camera.ResetWorldToCameraMatrix();
                Assert.AreEqual(-5.0f, camera.worldToCameraMatrix.m13, "implicit: follows the transform again");
                Assert.AreEqual(Vector3.zero, camera.velocity, "not rendered: no velocity");
                camera.aspect = 3;
                camera.ResetAspect();
                Assert.AreEqual(camera.pixelWidth / camera.pixelHeight, camera.aspect, "aspect from the pixel size");
            }
            finally
            {
                VortaEngine.Object.DestroyImmediate(camera.gameObject, false);
            }
        }

        public static void StoredSettingsAndTheLayerCullDistancesRules()
        {
            Camera camera = NewMemberCamera("Settings camera", Vector3.zero);
            try
            {
                Assert.IsTrue(camera.useOcclusionCulling, "occlusion culling by default");
                camera.useOcclusionCulling = false;
                camera.layerCullSpherical = true;
                camera.eventMask = 0x0F;
                camera.renderingPath = RenderingPath.DeferredLighting;
                Assert.IsFalse(camera.useOcclusionCulling, "occlusion culling off");
                Assert.IsTrue(camera.layerCullSpherical, "spherical culling");
                Assert.AreEqual(0x0F, camera.eventMask, "event mask");
                Assert.AreEqual(RenderingPath.DeferredLighting, camera.renderingPath, "stored unchecked");
                camera.orthographic = true;
                Assert.IsTrue(camera.actualRenderingPath != RenderingPath.DeferredLighting, "an orthographic camera cannot defer");
                camera.renderingPath = (RenderingPath)7;
                Assert.AreEqual((RenderingPath)7, camera.renderingPath, "any value is stored");

                Assert.AreEqual(32, camera.layerCullDistances.Length, "one distance per layer");
                float[] distances = new float[32];
                distances[8] = 25;
                camera.layerCullDistances = distances;
                Assert.AreEqual(25.0f, camera.layerCullDistances[8], "copied in");
                distances[8] = 1;
                Assert.AreEqual(25.0f, camera.layerCullDistances[8], "a copy, not the array");
                foreach (int length in new int[] { 31, 33, 0 })
                {
                    VortaException wrong = Assert.Throws<VortaException>(() => camera.layerCullDistances = new float[length],
                                                                         length + " distances");
                    Assert.AreEqual(" Array needs to contain exactly 32 floats for layerCullDistances.", wrong.Message, "message");
                }
                NullReferenceException none = Assert.Throws<NullReferenceException>(() => camera.layerCullDistances = null, "null");
                Assert.AreEqual("(null)", none.Message, "null message");
                Assert.AreEqual(25.0f, camera.layerCullDistances[8], "refusals keep the distances");

                Assert.IsTrue(camera.IsFiltered(null), "every game object passes, null too");
                Assert.IsTrue(camera.IsFiltered(camera.gameObject), "its own too");
                Assert.AreEqual((float)Screen.width, camera.GetScreenWidth(), "the screen's width");
                Assert.AreEqual((float)Screen.height, camera.GetScreenHeight(), "the screen's height");

                camera.fieldOfViewAlias = 45;
                camera.nearClipPlaneAlias = 1;
                camera.farClipPlaneAlias = 50;
                camera.orthographicAlias = false;
                Assert.AreEqual(45.0f, camera.fieldOfView, "field of view alias");
                Assert.AreEqual(1.0f, camera.nearClipPlane, "near alias");
                Assert.AreEqual(50.0f, camera.farClipPlaneAlias, "far alias");
                Assert.IsFalse(camera.orthographic, "orthographic alias");
            }
            finally
            {
                VortaEngine.Object.DestroyImmediate(camera.gameObject, false);
            }
            Camera missing = null;
            Assert.Throws<NullReferenceException>(() => missing.DoClear(), "a null receiver");
            NullReferenceException dead = Assert.Throws<NullReferenceException>(() => camera.eventMask = 1, "a destroyed camera");
            Assert.AreEqual("", dead.Message, "an empty message");
            Assert.Throws<NullReferenceException>(() => camera.ResetProjectionMatrix(), "a destroyed camera, by the static call");
        }

        public static void TheMainCameraIsTheEarliestActiveTaggedEnabledOne()
        {
            Assert.IsNull(Camera.main, "no tagged camera");
            Camera first = NewMemberCamera("First main", Vector3.zero);
            Camera second = NewMemberCamera("Second main", Vector3.zero);
            try
            {
                Assert.IsNull(Camera.main, "untagged cameras are not main");
                first.gameObject.tag = "MainCamera";
                second.gameObject.tag = "MainCamera";
                Assert.AreEqual(first, Camera.main, "the one active first");
                Assert.AreEqual(first, Camera.mainCameraAlias, "the alias");
                first.enabled = false;
                Assert.AreEqual(second, Camera.main, "a disabled camera is skipped");
                first.enabled = true;
                first.gameObject.SetActive(false);
                first.gameObject.SetActive(true);
                Assert.AreEqual(second, Camera.main, "reactivated: now the later one");
                second.enabled = false;
                first.enabled = false;
                Assert.IsNull(Camera.main, "every tagged camera disabled");

                // Screen cameras first, then those with a target texture, each by depth.
                first.enabled = second.enabled = true;
                RenderTexture texture = new RenderTexture(8, 8, 0);
                first.targetTexture = texture;
                first.depth = -5;
                second.depth = 3;
                Camera[] all = Camera.allCameras;
                Assert.AreEqual(second, all[all.Length - 2], "the screen camera before");
                Assert.AreEqual(first, all[all.Length - 1], "the target-texture camera, despite its smaller depth");
                first.targetTexture = null;
                VortaEngine.Object.DestroyImmediate(texture, false);

                Camera.SetupCurrent(first);
                Assert.AreEqual(first, Camera.current, "set up as current");
                Camera.SetupCurrent(null);
                Assert.IsNull(Camera.current, "none");
            }
            finally
            {
                VortaEngine.Object.DestroyImmediate(first.gameObject, false);
                VortaEngine.Object.DestroyImmediate(second.gameObject, false);
            }
        }

        public static void DoClearClearsAsTheFlagsSayAndRenderDontRestoreDraws()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            RenderTexture target = new RenderTexture(8, 8, 24);
            Camera camera = NewMemberCamera("Clearing camera", Vector3.zero);
            try
            {
                camera.targetTexture = target;
                Color32[] cases = { new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255) };
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = new Color(1, 0, 0, 1);
                camera.DoClear();
                Assert.AreEqual(cases[0], Middle(target), "solid colour");
                camera.backgroundColor = new Color(0, 1, 0, 1);
                camera.clearFlags = CameraClearFlags.Depth;
                camera.DoClear();
                Assert.AreEqual(cases[0], Middle(target), "depth only keeps the colour");
                camera.clearFlags = CameraClearFlags.Skybox;
                camera.DoClear();
                Assert.AreEqual(cases[1], Middle(target), "a skybox camera without a skybox clears to its colour");
                camera.backgroundColor = new Color(1, 0, 0, 1);
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.RenderDontRestore();
                Assert.AreEqual(cases[0], Middle(target), "rendered");
            }
            finally
            {
                RenderTexture.active = null;
                VortaEngine.Object.DestroyImmediate(camera.gameObject, false);
                VortaEngine.Object.DestroyImmediate(target, false);
                GraphicsProbe.CloseDevice();
            }
        }

        private static Color32 Middle(RenderTexture target)
        {
            RenderTexture.active = target;
            Texture2D picture = new Texture2D(8, 8, TextureFormat.ARGB32, false);
            picture.ReadPixels(new Rect(0, 0, 8, 8), 0, 0);
            RenderTexture.active = null;
            Color32 pixel = picture.GetPixel(4, 4);
            VortaEngine.Object.DestroyImmediate(picture, false);
            return pixel;
        }
    }
}
