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

    // Filters that note what their source holds: the colours in the middle of the left and the
    // right half of a 16 x 8 picture, and the source's format.
    public class SourceReader : MonoBehaviour
    {
        public Color32 left, right;
        public RenderTextureFormat format;
        public int calls;
        protected void Read(RenderTexture source)
        {
            calls++;
            format = source.format;
            RenderTexture before = RenderTexture.active;
            RenderTexture.active = source;
            Texture2D picture = new Texture2D(16, 8, TextureFormat.ARGB32, false);
            picture.ReadPixels(new Rect(0, 0, 16, 8), 0, 0);
            RenderTexture.active = before;
            left = picture.GetPixel(4, 4);
            right = picture.GetPixel(11, 4);
            VortaEngine.Object.DestroyImmediate(picture, false);
        }
    }

    public class EndReader : SourceReader
    {
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Read(source); }
    }

    public class OpaqueReader : SourceReader
    {
        [ImageEffectOpaque]
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Read(source); }
    }

    public class LowRangeReader : SourceReader
    {
        [ImageEffectTransformsToLDR]
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Read(source); }
    }

    // A careless filter: it destroys the textures it is handed.
    public class TextureDestroyer : MonoBehaviour
    {
        public bool source, destination;
        public int calls;
        void OnRenderImage(RenderTexture from, RenderTexture to)
        {
            calls++;
            if (source)
                VortaEngine.Object.DestroyImmediate(from, false);
            if (destination && to != null)
                VortaEngine.Object.DestroyImmediate(to, false);
        }
    }

    // Filters that destroy the camera they belong to, at the end of its render or after its opaque objects.
    public class CameraDestroyer : MonoBehaviour
    {
        void OnRenderImage(RenderTexture from, RenderTexture to) { VortaEngine.Object.DestroyImmediate(gameObject, false); }
    }

    public class OpaqueCameraDestroyer : MonoBehaviour
    {
        [ImageEffectOpaque]
        void OnRenderImage(RenderTexture from, RenderTexture to) { VortaEngine.Object.DestroyImmediate(gameObject, false); }
    }

    // A renderer's script that destroys the camera culling it, from one of the culling's calls.
    public class CurrentCameraDestroyer : MonoBehaviour
    {
        public bool whenBecomingVisible;
        void OnWillRenderObject() { if (!whenBecomingVisible) DestroyCurrentCamera(); }
        void OnBecameVisible() { if (whenBecomingVisible) DestroyCurrentCamera(); }
        static void DestroyCurrentCamera()
        {
            if (Camera.current != null)
                VortaEngine.Object.DestroyImmediate(Camera.current.gameObject, false);
        }
    }

    // Scripts that destroy, from inside their camera's render, something the rest of the render
    // was to draw with: from the camera's OnPreCull, a renderer's OnWillRenderObject (both while
    // the camera culls), the camera's OnPreRender (after the culling) and a filter after the
    // opaque objects. The filter leaves its destination cleared to blue by a camera of its own, so
    // that what the transparent objects draw after it is all the picture shows.
    public class RenderTimeDestroyer : MonoBehaviour
    {
        public VortaEngine.Object victim;
        public string when;
        void OnPreCull() { DestroyAt("OnPreCull"); }
        void OnWillRenderObject() { DestroyAt("OnWillRenderObject"); }
        void OnPreRender() { DestroyAt("OnPreRender"); }
        void DestroyAt(string now)
        {
            if (when == now && victim != null)
                VortaEngine.Object.DestroyImmediate(victim, false);
        }
    }

    public class OpaqueFilterDestroyer : MonoBehaviour
    {
        public VortaEngine.Object victim;
        public Camera clearer;
        [ImageEffectOpaque]
        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            VortaEngine.Object.DestroyImmediate(victim, false);
            clearer.targetTexture = destination;
            clearer.Render();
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

            Assert.AreEqual(DepthTextureMode.None, camera.depthTextureMode, "no depth texture by default");
            Assert.AreEqual(TransparencySortMode.Default, camera.transparencySortMode, "default sort");
            camera.depthTextureMode = DepthTextureMode.Depth | DepthTextureMode.DepthNormals;
            camera.transparencySortMode = TransparencySortMode.Perspective;
            camera.clearStencilAfterLightingPass = true;
            Camera copy = NewCamera("Copy of the scripted camera", Vector3.zero);
            copy.CopyFrom(camera);
            Assert.AreEqual(DepthTextureMode.Depth | DepthTextureMode.DepthNormals, copy.depthTextureMode, "mode copied");
            Assert.AreEqual(TransparencySortMode.Perspective, copy.transparencySortMode, "sort mode copied");
            Assert.IsTrue(copy.clearStencilAfterLightingPass, "clear-stencil flag copied");
            VortaEngine.Object.DestroyImmediate(copy.gameObject, false);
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
                Assert.AreEqual(Vector2.zero, texture.texelOffset, "this device samples texel centres");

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
    

        // One render and the colours it leaves in the middle of the left and the right quad.
        private struct ReplacementStep
        {
            public string what;
            public Action render;
            public Color32 left, right;
            public ReplacementStep(string what, Action render, Color32 left, Color32 right)
            {
                this.what = what;
                this.render = render;
                this.left = left;
                this.right = right;
            }
        }

        // A shader of one subshader per (tag value, colour) pair, each drawing its constant colour.
        private static string ConstantShader(string name, params object[] subShaders)
        {
            string text = "Shader \"" + name + "\" { ";
            for (int i = 0; i < subShaders.Length; i += 2)
            {
                Color c = (Color)subShaders[i + 1];
                string tags = subShaders[i] != null ? "Tags { \"RenderType\" = \"" + subShaders[i] + "\" } " : "";
                text += "SubShader { " + tags + "Pass { Cull Off SetTexture [_Dummy] { constantColor (" + c.r + "," +
                        c.g + "," + c.b + ",1) combine constant } } } ";
            }
            return text + "}";
        }

        private static Renderer NewQuad(string name, float x, Material material)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = new Vector3(x, 0, 0);
            gameObject.transform.localScale = new Vector3(2, 2, 1);
            Renderer renderer = gameObject.AddComponent("MeshRenderer") as Renderer;
            GraphicsProbe.AddQuad(gameObject);
            renderer.material = material;
            return renderer;
        }

        // An orthographic camera ten units back that sees the two quads at x = -2 and 2 in its
        // 16 x 8 target, over a blue background.
        private static Camera NewQuadCamera(string name, RenderTexture target)
        {
            Camera camera = NewCamera(name, new Vector3(0, 0, -10));
            camera.orthographic = true;
            camera.orthographicSize = 2;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 1, 1);
            camera.targetTexture = target;
            return camera;
        }

        // The middle pixels of the left and the right quad of the camera's 16 x 8 target.
        // A camera made after a render that ended early still draws its clear colour.
        private static void AssertAnotherCameraDrawsInto(RenderTexture target, string what)
        {
            Camera next = NewCamera("Next camera", Vector3.zero);
            next.targetTexture = target;
            next.clearFlags = CameraClearFlags.SolidColor;
            next.backgroundColor = new Color(0, 1, 0, 1);
            next.Render();
            Assert.AreEqual(new Color32(0, 255, 0, 255), ReadQuads(target)[0], what + ": another camera draws afterwards");
            VortaEngine.Object.DestroyImmediate(next.gameObject, false);
        }

        private static Color32[] ReadQuads(RenderTexture target)
        {
            RenderTexture.active = target;
            Texture2D picture = new Texture2D(16, 8, TextureFormat.ARGB32, false);
            picture.ReadPixels(new Rect(0, 0, 16, 8), 0, 0);
            RenderTexture.active = null;
            Color32[] quads = { picture.GetPixel(4, 4), picture.GetPixel(11, 4) };
            VortaEngine.Object.DestroyImmediate(picture, false);
            return quads;
        }

        public static void ReplacementShadersDrawMatchingObjectsOnceOrUntilReset()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Color white = new Color(1, 1, 1, 1), red = new Color(1, 0, 0, 1), green = new Color(0, 1, 0, 1);
                Color32 background = new Color32(0, 0, 255, 255);
                Renderer opaque = NewQuad("Opaque quad", -2, new Material(ConstantShader("Managed/Opaque", "Opaque", white)));
                Renderer other = NewQuad("Other quad", 2, new Material(ConstantShader("Managed/Other", "Other", white)));
                // Subshader 0 answers "Transparent", subshader 1 "Opaque".
                Material replacementHolder = new Material(ConstantShader("Managed/Replacement", "Transparent", red, "Opaque", green));
                Shader replacement = replacementHolder.shader;

                RenderTexture target = new RenderTexture(16, 8, 24);
                Camera camera = NewQuadCamera("Replacing camera", target);

                Color32 own = white, first = red, matched = green;
                ReplacementStep[] steps =
                {
                    new ReplacementStep("own shaders", () => camera.Render(), own, own),
                    new ReplacementStep("tag RenderType: only the matching value draws, with its subshader",
                                        () => camera.RenderWithShader(replacement, "RenderType"), matched, background),
                    new ReplacementStep("the next plain render draws with the own shaders again", () => camera.Render(), own, own),
                    new ReplacementStep("an empty tag: every object with subshader 0",
                                        () => camera.RenderWithShader(replacement, ""), first, first),
                    new ReplacementStep("a null tag is the empty tag", () => camera.RenderWithShader(replacement, null), first, first),
                    new ReplacementStep("a null shader renders with the own shaders",
                                        () => camera.RenderWithShader(null, "RenderType"), own, own),
                    new ReplacementStep("a stored replacement", () =>
                    {
                        camera.SetReplacementShader(replacement, "RenderType");
                        camera.Render();
                    }, matched, background),
                    new ReplacementStep("stays for later renders", () => camera.Render(), matched, background),
                    new ReplacementStep("a render with its own shader and tag overrides it once",
                                        () => camera.RenderWithShader(replacement, ""), first, first),
                    new ReplacementStep("and the stored one comes back", () => camera.Render(), matched, background),
                    new ReplacementStep("reset: own shaders", () =>
                    {
                        camera.ResetReplacementShader();
                        camera.Render();
                    }, own, own),
                    new ReplacementStep("a null shader stored is none", () =>
                    {
                        camera.SetReplacementShader(null, "RenderType");
                        camera.Render();
                    }, own, own),
                };
                foreach (ReplacementStep step in steps)
                {
                    step.render();
                    Color32[] quads = ReadQuads(target);
                    Assert.AreEqual(step.left, quads[0], step.what + ": left quad");
                    Assert.AreEqual(step.right, quads[1], step.what + ": right quad");
                }

                VortaEngine.Object.DestroyImmediate(camera.gameObject, false);
                VortaEngine.Object.DestroyImmediate(opaque.gameObject, false);
                VortaEngine.Object.DestroyImmediate(other.gameObject, false);
                VortaEngine.Object.DestroyImmediate(target, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        public static void ImageEffectAttributesPlaceAScriptsFilterInTheCameraRender()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Color white = new Color(1, 1, 1, 1);
                Renderer opaque = NewQuad("Opaque quad", -2, new Material(ConstantShader("Managed/FilterOpaque", null, white)));
                Renderer late = NewQuad("Transparent quad", 2, new Material(
                    "Shader \"Managed/FilterLate\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Cull Off " +
                    "SetTexture [_Dummy] { constantColor (0,1,0,1) combine constant } } } }"));
                RenderTexture target = new RenderTexture(16, 8, 24);
                Camera camera = NewQuadCamera("Filtered camera", target);
                Color32 whiteSeen = white, green = new Color32(0, 255, 0, 255), blue = new Color32(0, 0, 255, 255);

                // Marked opaque: runs before the transparent quad is drawn; unmarked: after it.
                OpaqueReader early = camera.gameObject.AddComponentGeneric<OpaqueReader>();
                camera.Render();
                Assert.AreEqual(1, early.calls, "the opaque filter runs once");
                Assert.AreEqual(whiteSeen, early.left, "it sees the opaque quad");
                Assert.AreEqual(blue, early.right, "but not the transparent one");
                VortaEngine.Object.DestroyImmediate(early, false);
                EndReader end = camera.gameObject.AddComponentGeneric<EndReader>();
                camera.Render();
                Assert.AreEqual(1, end.calls, "the end filter runs once");
                Assert.AreEqual(whiteSeen, end.left, "the end filter sees the opaque quad");
                Assert.AreEqual(green, end.right, "and the transparent one");
                VortaEngine.Object.DestroyImmediate(end, false);

                // In high range, the filter after one marked as transforming to low range reads low range.
                camera.hdr = true;
                LowRangeReader lowering = camera.gameObject.AddComponentGeneric<LowRangeReader>();
                EndReader after = camera.gameObject.AddComponentGeneric<EndReader>();
                camera.Render();
                Assert.AreEqual(RenderTextureFormat.ARGBHalf, lowering.format, "the camera's picture is high range");
                Assert.AreEqual(RenderTextureFormat.ARGB32, after.format, "the next filter reads low range");
                VortaEngine.Object.DestroyImmediate(lowering, false);
                camera.Render();
                Assert.AreEqual(RenderTextureFormat.ARGBHalf, after.format, "without the marked filter it stays high range");

                VortaEngine.Object.DestroyImmediate(camera.gameObject, false);
                VortaEngine.Object.DestroyImmediate(opaque.gameObject, false);
                VortaEngine.Object.DestroyImmediate(late.gameObject, false);
                VortaEngine.Object.DestroyImmediate(target, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        public static void AFilterThatDestroysItsTexturesLeavesTheCameraRendering()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Camera camera = NewCamera("Careless filter camera", Vector3.zero);
                camera.clearFlags = CameraClearFlags.SolidColor;
                TextureDestroyer filter = camera.gameObject.AddComponentGeneric<TextureDestroyer>();
                // (destroys the source, destroys the destination)
                bool[,] cases = { { true, false }, { false, true }, { true, true } };
                for (int i = 0; i < cases.GetLength(0); ++i)
                {
                    string what = "source " + cases[i, 0] + ", destination " + cases[i, 1];
                    RenderTexture target = new RenderTexture(16, 8, 24);
                    camera.targetTexture = target;
                    filter.enabled = true;
                    filter.source = cases[i, 0];
                    filter.destination = cases[i, 1];
                    filter.calls = 0;
                    camera.Render();
                    camera.Render();
                    Assert.AreEqual(2, filter.calls, what + ": the filter runs on every render");

                    // Without the filter the camera still draws into a target of its own.
                    filter.enabled = false;
                    RenderTexture next = new RenderTexture(16, 8, 24);
                    camera.targetTexture = next;
                    camera.backgroundColor = new Color(0, 1, 0, 1);
                    camera.Render();
                    Assert.AreEqual(new Color32(0, 255, 0, 255), ReadQuads(next)[0], what + ": the next picture");
                    VortaEngine.Object.DestroyImmediate(next, false);
                    VortaEngine.Object.DestroyImmediate(target, false);
                }
                VortaEngine.Object.DestroyImmediate(camera.gameObject, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        public static void AFilterThatDestroysItsCameraEndsThatCamerasRender()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                RenderTexture target = new RenderTexture(16, 8, 24);
                foreach (bool opaque in new bool[] { true, false })
                {
                    string what = opaque ? "after the opaque objects" : "at the end";
                    Camera camera = NewCamera("Doomed camera", Vector3.zero);
                    camera.targetTexture = target;
                    if (opaque)
                        camera.gameObject.AddComponentGeneric<OpaqueCameraDestroyer>();
                    else
                        camera.gameObject.AddComponentGeneric<CameraDestroyer>();
                    camera.Render();
                    Assert.IsTrue(camera == null, what + ": the camera is gone");

                    AssertAnotherCameraDrawsInto(target, what);
                }
                VortaEngine.Object.DestroyImmediate(target, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        public static void WhatAScriptDestroysInsideTheRenderIsNeitherDrawnNorRead()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Color32 green = new Color32(0, 255, 0, 255), blue = new Color32(0, 0, 255, 255);
                // What the script destroys (mostly the transparent quad's), and the quad's colour in the
                // picture for each of the calls that destroys it; null is not looked at (an object
                // whose material is gone when its lists are made draws with the default; a camera
                // whose target is gone has no picture).
                string[] victims = {
                    "an unrelated texture", "game object", "renderer", "material", "shader", "mesh", "texture", "light",
                    "the camera's target",
                };
                string[] calls = { "OnPreCull", "OnWillRenderObject", "OnPreRender", "the opaque filter" };
                object[,] expected = {
                    { green, green, green, green }, { blue, blue, blue, blue }, { blue, blue, blue, blue },
                    { null, null, null, blue }, { null, null, null, blue }, { blue, blue, blue, blue },
                    { green, green, green, green }, { green, green, green, green }, { null, null, null, null },
                };
                for (int when = 0; when < calls.Length; ++when)
                    for (int i = 0; i < victims.Length; ++i)
                    {
                        bool fromFilter = when == calls.Length - 1;
                        string what = victims[i] + ", from " + calls[when];
                        RenderTexture target = new RenderTexture(16, 8, 24);
                        Renderer opaque = NewQuad("Opaque quad", -2, new Material(ConstantShader("Managed/Kept", null, new Color(1, 1, 1, 1))));
                        Material material = new Material(
                            "Shader \"Managed/Late\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Cull Off " +
                            "SetTexture [_MainTex] { constantColor (0,1,0,1) combine constant } } } }");
                        material.mainTexture = new Texture2D(2, 2);
                        Renderer late = NewQuad("Transparent quad", 2, material);
                        Light light = new GameObject("Lamp").AddComponent("Light") as Light;
                        light.type = LightType.Point;
                        light.range = 20;
                        light.transform.position = new Vector3(2, 0, -1);
                        VortaEngine.Object[] victimObjects = {
                            new Texture2D(2, 2), late.gameObject, late, material, material.shader,
                            ((MeshFilter)late.GetComponent(typeof(MeshFilter))).sharedMesh, material.mainTexture, light,
                            target,
                        };

                        Camera camera = NewQuadCamera("Camera", target);
                        Camera clearer = null;
                        if (fromFilter)
                        {
                            clearer = NewCamera("Clearing camera", Vector3.zero);
                            clearer.cullingMask = 0;
                            clearer.clearFlags = CameraClearFlags.SolidColor;
                            clearer.backgroundColor = new Color(0, 0, 1, 1);
                            clearer.enabled = false;
                            OpaqueFilterDestroyer filter = camera.gameObject.AddComponentGeneric<OpaqueFilterDestroyer>();
                            filter.victim = victimObjects[i];
                            filter.clearer = clearer;
                        }
                        else
                        {
                            // OnWillRenderObject reaches the renderers' game objects, the others the camera's.
                            GameObject holder = calls[when] == "OnWillRenderObject" ? opaque.gameObject : camera.gameObject;
                            RenderTimeDestroyer destroyer = holder.AddComponentGeneric<RenderTimeDestroyer>();
                            destroyer.victim = victimObjects[i];
                            destroyer.when = calls[when];
                        }

                        List<string> errors = new List<string>();
                        Application.RegisterLogCallback((message, stackTrace, type) => {
                            if (type != LogType.Log && type != LogType.Warning)
                                errors.Add(message);
                        });
                        camera.Render();
                        Color32 seen = target != null ? ReadQuads(target)[1] : new Color32();
                        // The next frame draws what is left.
                        camera.Render();
                        Application.RegisterLogCallback(null);
                        Assert.IsTrue(victimObjects[i] == null, what + ": destroyed");
                        Assert.IsTrue(camera != null, what + ": the camera stays");
                        // Destroying the texture being drawn into says so; nothing else logs.
                        string said = i == victims.Length - 1 && calls[when] == "OnPreRender"
                                          ? "Releasing render texture that is set to be RenderTexture.active!; " +
                                                "RenderTexture warning: Destroying active render texture. Switching to main context."
                                          : "";
                        Assert.AreEqual(said, string.Join("; ", errors.ToArray()), what + ": what is logged");
                        object colour = expected[i, when];
                        if (colour != null)
                            Assert.AreEqual((Color32)colour, seen, what + ": the transparent quad's place");

                        foreach (VortaEngine.Object left in new VortaEngine.Object[] {
                                     camera != null ? camera.gameObject : null, clearer != null ? clearer.gameObject : null,
                                     opaque.gameObject, late != null ? late.gameObject : null, material,
                                     material != null ? material.mainTexture : null, light != null ? light.gameObject : null,
                                     target })
                            if (left != null)
                                VortaEngine.Object.DestroyImmediate(left, false);
                    }
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        public static void ACameraDestroyedWhileItCullsRendersNoFurther()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Material white = new Material(ConstantShader("Managed/Culled", null, new Color(1, 1, 1, 1)));
                RenderTexture target = new RenderTexture(16, 8, 24);
                Cubemap cubemap = new Cubemap(16, TextureFormat.RGB24, false);
                Action<Camera>[] renders =
                {
                    c => c.Render(),
                    c => c.RenderWithShader(white.shader, ""),
                    c => c.RenderToCubemap(cubemap),
                };
                string[] names = { "Render", "RenderWithShader", "RenderToCubemap" };
                foreach (bool becomingVisible in new bool[] { false, true })
                    for (int i = 0; i < renders.Length; ++i)
                    {
                        string what = names[i] + (becomingVisible ? ", from OnBecameVisible" : ", from OnWillRenderObject");
                        Renderer seen = NewQuad("Seen quad", 0, white);
                        seen.transform.position = new Vector3(0, 0, 5);
                        seen.gameObject.AddComponentGeneric<CurrentCameraDestroyer>().whenBecomingVisible = becomingVisible;
                        Camera camera = NewCamera("Culling camera", Vector3.zero);
                        camera.targetTexture = target;
                        renders[i](camera);
                        Assert.IsTrue(camera == null, what + ": the camera is gone");
                        VortaEngine.Object.DestroyImmediate(seen.gameObject, false);

                        AssertAnotherCameraDrawsInto(target, what);
                    }
                VortaEngine.Object.DestroyImmediate(cubemap, false);
                VortaEngine.Object.DestroyImmediate(target, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        public static void RenderToCubemapFillsACubemapsFacesWithWhatTheCameraSees()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                // A red wall ahead along +Z, nothing behind.
                Renderer wall = NewQuad("Wall", 0, new Material(ConstantShader("Managed/Wall", null, new Color(1, 0, 0, 1))));
                wall.transform.position = new Vector3(0, 0, 5);
                wall.transform.localScale = new Vector3(30, 30, 1);
                Camera camera = NewCamera("Cube camera", Vector3.zero);
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = new Color(0, 0, 1, 1);
                Cubemap cubemap = new Cubemap(16, TextureFormat.RGB24, false);

                Assert.IsTrue(camera.RenderToCubemap(cubemap), "all six faces");
                Assert.AreEqual(new Color(1, 0, 0, 1), cubemap.GetPixel(CubemapFace.PositiveZ, 8, 8), "the wall ahead");
                Assert.AreEqual(new Color(0, 0, 1, 1), cubemap.GetPixel(CubemapFace.NegativeZ, 8, 8), "the background behind");

                List<string> seen = new List<string>();
                Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(message));
                bool rendered = camera.RenderToCubemap((Cubemap)null, 63);
                Application.RegisterLogCallback(null);
                Assert.IsFalse(rendered, "no cubemap");
                Assert.AreEqual(1, seen.Count, "one error");
                Assert.AreEqual("Cubemap must not be null", seen[0], "null cubemap");

                VortaEngine.Object.DestroyImmediate(camera.gameObject, false);
                VortaEngine.Object.DestroyImmediate(wall.gameObject, false);
                VortaEngine.Object.DestroyImmediate(cubemap, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }
    }
}
