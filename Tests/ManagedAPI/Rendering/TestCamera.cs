using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public class RenderObjectCounter : MonoBehaviour
    {
        public int calls;
        void OnRenderObject() { calls++; }
    }

    public class ImageRecorder : MonoBehaviour
    {
        public int calls;
        public int sourceWidth;
        public bool toScreen;
        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            calls++;
            sourceWidth = source != null ? source.width : -1;
            toScreen = destination == null;
        }
    }

    public static class TestCamera
    {
        private static Camera NewCamera(string name, Vector3 position)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = position;
            return gameObject.AddComponent("Camera") as Camera;
        }

        private static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Assert.IsTrue(Mathf.Abs(expected.x - actual.x) <= tolerance && Mathf.Abs(expected.y - actual.y) <= tolerance &&
                          Mathf.Abs(expected.z - actual.z) <= tolerance,
                          what + ": expected " + expected + " got " + actual);
        }

        public static void PropertiesReadBackAndConversionsMatchTheClosedForm()
        {
            Camera camera = NewCamera("Scripted camera", new Vector3(0, 0, -10));
            Assert.IsNotNull(camera, "a Camera component");
            Assert.AreEqual(60.0f, camera.fieldOfView, "default field of view");
            camera.orthographic = true;
            camera.orthographicSize = 4.0f;
            camera.aspect = 2.0f;
            camera.pixelRect = new Rect(0, 0, camera.pixelWidth, camera.pixelHeight);
            Assert.IsTrue(camera.orthographic, "orthographic read back");
            Assert.AreEqual(2.0f, camera.aspect, "explicit aspect");

            // Orthographic: a point at x = size * aspect lands on the right edge.
            Vector3 screen = camera.WorldToScreenPoint(new Vector3(8, 0, 5));
            AreNear(new Vector3(camera.pixelWidth, camera.pixelHeight / 2, 15), screen, 0.01f, "right edge");
            AreNear(new Vector3(8, 0, 5), camera.ScreenToWorldPoint(screen), 0.01f, "back to the world");
            AreNear(new Vector3(1, 0.5f, 15), camera.WorldToViewportPoint(new Vector3(8, 0, 5)), 1e-4f, "viewport");
            AreNear(new Vector3(-8, 4, 5), camera.ViewportToWorldPoint(new Vector3(0, 1, 15)), 0.01f, "viewport corner");

            camera.rect = new Rect(0.5f, 0, 0.5f, 1);
            Assert.AreEqual(new Rect(0.5f, 0, 0.5f, 1), camera.rect, "viewport rectangle");
            camera.depth = 3;
            Assert.AreEqual(3.0f, camera.depth, "depth");
            bool listed = false;
            foreach (Camera each in Camera.allCameras)
                listed |= each == camera;
            Assert.IsTrue(listed, "an enabled camera is listed");
        }

        public static void RenderTexturesSpeakDepthInBitsAndTheTemporaryPoolRefusesBadRequests()
        {
            RenderTexture texture = new RenderTexture(64, 32, 16);
            Assert.AreEqual(64, texture.width, "width");
            Assert.AreEqual(32, texture.height, "height");
            Assert.AreEqual(16, texture.depth, "16-bit depth");
            texture.depth = 20;
            Assert.AreEqual(24, texture.depth, "more than 16 bits is 24");
            texture.depth = -3;
            Assert.AreEqual(0, texture.depth, "none");
            Assert.IsFalse(texture.IsCreated(), "surfaces are made on first use");
            Assert.IsNull(RenderTexture.GetTemporary(64, 64, 0, RenderTextureFormat.Default, RenderTextureReadWrite.Default, 3),
                          "anti-aliasing 3");
        }

        public static void OnRenderObjectRunsAfterEachCameraRenderWhileTheScriptIsEnabled()
        {
            RenderObjectCounter counter = BehaviourProbe.Add<RenderObjectCounter>();
            Camera camera = NewCamera("Drawing camera", Vector3.zero);
            camera.Render();
            Assert.AreEqual(1, counter.calls, "once per camera render");
            counter.enabled = false;
            camera.Render();
            Assert.AreEqual(1, counter.calls, "not while disabled");
            counter.enabled = true;
            camera.Render();
            camera.Render();
            Assert.AreEqual(3, counter.calls, "again once enabled");
            BehaviourProbe.DestroyGameObject(counter);
            camera.Render();
            VortaEngine.Object.DestroyImmediate(camera.gameObject, false);
        }

        public static void RenderTextureBuffersTargetACameraAndCopiesKeepThem()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                RenderTexture texture = new RenderTexture(32, 16, 24);
                RenderBuffer color = texture.colorBuffer;
                Assert.IsTrue(texture.IsCreated(), "asking for a buffer makes the surfaces");
                Assert.IsTrue(color.m_BufferPtr != IntPtr.Zero, "a colour surface");
                Assert.IsTrue(texture.depthBuffer.m_BufferPtr != IntPtr.Zero, "a depth surface");
                Assert.AreEqual(Vector2.zero, texture.GetTexelOffset(), "this device samples texel centres");

                Camera camera = NewCamera("Buffer camera", Vector3.zero);
                float screenWidth = camera.pixelWidth;
                List<string> seen = new List<string>();
                Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(message));
                camera.SetTargetBuffers(color, new RenderBuffer());
                camera.SetTargetBuffers(new RenderBuffer[0], texture.depthBuffer);
                camera.CopyFrom(null);
                Application.RegisterLogCallback(null);
                Assert.AreEqual(3, seen.Count, "three refusals");
                Assert.AreEqual("You're trying to mix color and depth buffers from RenderTexture and from screen.", seen[0], "mix");
                Assert.AreEqual("Invalid color buffer count for SetTargetBuffers", seen[1], "no colour buffer");
                Assert.AreEqual("Camera to copy from must not be null", seen[2], "null source");
                Assert.AreEqual(screenWidth, camera.pixelWidth, "refusals change nothing");

                camera.SetTargetBuffers(color, texture.depthBuffer);
                Assert.AreEqual(32.0f, camera.pixelWidth, "the buffers' width");
                Assert.AreEqual(16.0f, camera.pixelHeight, "the buffers' height");
                Camera copy = NewCamera("Copy", new Vector3(1, 2, 3));
                copy.CopyFrom(camera);
                Assert.AreEqual(32.0f, copy.pixelWidth, "the copy renders into the same buffers");
                AreNear(Vector3.zero, copy.transform.position, 1e-6f, "and stands where the source stands");
                RenderTexture cube = new RenderTexture(16, 16, 24);
                cube.isCubemap = true;
                Assert.IsTrue(camera.RenderToCubemap(cube), "a cube render texture takes the six faces");
                Assert.IsFalse(camera.RenderToCubemap(texture, 1), "a flat one is refused");
                VortaEngine.Object.DestroyImmediate(cube, false);
                // A script with OnRenderImage on a camera's game object filters its picture.
                ImageRecorder recorder = copy.gameObject.AddComponentGeneric<ImageRecorder>();
                copy.targetTexture = null;
                copy.SetTargetBuffers(new RenderBuffer(), new RenderBuffer());
                copy.Render();
                Assert.AreEqual(1, recorder.calls, "one filter call per render");
                Assert.AreEqual((int)copy.pixelWidth, recorder.sourceWidth, "the source is the camera's picture");
                Assert.IsTrue(recorder.toScreen, "the last filter writes the camera's target, the screen");
                recorder.enabled = false;
                copy.Render();
                Assert.AreEqual(1, recorder.calls, "not while disabled");
                VortaEngine.Object.DestroyImmediate(copy.gameObject, false);
                VortaEngine.Object.DestroyImmediate(camera.gameObject, false);
                VortaEngine.Object.DestroyImmediate(texture, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }
    }
}
