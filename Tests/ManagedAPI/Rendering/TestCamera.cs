using System;
using VortaEngine;

namespace VortaEngineTests
{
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
    }
}
