using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestGraphics
    {
        static readonly Color32 kGraphicsRed = new Color32(255, 0, 0, 255);
        static readonly Color32 kGraphicsGreen = new Color32(0, 255, 0, 255);
        static readonly Color32 kGraphicsBlue = new Color32(0, 0, 255, 255);

        static Material Constant(string name, params Color[] passes)
        {
            string text = "Shader \"" + name + "\" { SubShader { ";
            foreach (Color c in passes)
                text += "Pass { Cull Off ZTest Always ZWrite Off SetTexture [_Dummy] { constantColor (" + c.r + "," + c.g + "," +
                        c.b + ",1) combine constant } } ";
            return new Material(text + "} }");
        }

        // Samples _MainTex through the first texture coordinate.
        static Material Copy()
        {
            return new Material("Shader \"Managed/GraphicsCopy\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} " +
                                "_BlurOffsets (\"Offsets\", Vector) = (0,0,0,0) } SubShader { Pass { Cull Off ZTest Always " +
                                "ZWrite Off SetTexture [_MainTex] { combine texture } } } }");
        }

        // A 16 x 8 texture red on the left half and blue on the right, sampled by nearest texel.
        static Texture2D Halves()
        {
            Texture2D texture = new Texture2D(16, 8, TextureFormat.ARGB32, false);
            Color[] pixels = new Color[16 * 8];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = i % 16 < 8 ? new Color(1, 0, 0, 1) : new Color(0, 0, 1, 1);
            texture.SetPixels(pixels);
            texture.filterMode = FilterMode.Point;
            texture.Apply();
            return texture;
        }

        static Color32[] Pixels(RenderTexture target, params int[] xs)
        {
            RenderTexture.active = target;
            Texture2D picture = new Texture2D(16, 8, TextureFormat.ARGB32, false);
            picture.ReadPixels(new Rect(0, 0, 16, 8), 0, 0);
            Color32[] found = new Color32[xs.Length];
            for (int i = 0; i < xs.Length; ++i)
                found[i] = picture.GetPixel(xs[i], 4);
            VortaEngine.Object.DestroyImmediate(picture, false);
            return found;
        }

        static void ClearTo(RenderTexture target, Color color)
        {
            RenderTexture.active = target;
            GL.Viewport(new Rect(0, 0, 16, 8));
            GL.Clear(true, true, color);
        }

        // Two quads in the x-y plane: the left half of 0..1 as sub-mesh 0, the right half as sub-mesh 1.
        static Mesh TwoHalves()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(0.5f, 0, 0), new Vector3(0.5f, 1, 0), new Vector3(0, 1, 0),
                                            new Vector3(0.5f, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0.5f, 1, 0) };
            mesh.subMeshCount = 2;
            mesh.SetTriangles(new int[] { 0, 1, 2, 0, 2, 3 }, 0);
            mesh.SetTriangles(new int[] { 4, 5, 6, 4, 6, 7 }, 1);
            return mesh;
        }

        // An orthographic camera looking at 0..1 (half a unit up and down from 0.5), clearing to blue.
        static Camera BlueCamera(string name, RenderTexture target)
        {
            GameObject holder = new GameObject(name);
            holder.transform.position = new Vector3(0.5f, 0.5f, -5);
            Camera camera = holder.AddComponent("Camera") as Camera;
            camera.orthographic = true;
            camera.orthographicSize = 0.5f;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 1, 1);
            camera.targetTexture = target;
            return camera;
        }

        static void WithDevice(Action body)
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                body();
            }
            finally
            {
                RenderTexture.active = null;
                GraphicsProbe.CloseDevice();
            }
        }

        public static void QueuedMeshesDrawForTheirCameraOnceAndImmediateMeshesByTheirSubMesh()
        {
            WithDevice(() =>
            {
                RenderTexture target = new RenderTexture(16, 8, 24);
                Material red = Constant("Managed/GraphicsRed", new Color(1, 0, 0, 1));
                Mesh mesh = TwoHalves();
                Camera camera = BlueCamera("Graphics camera", target);
                GameObject holder = camera.gameObject;
                camera.aspect = 1;
                camera.pixelRect = new Rect(4, 0, 8, 8);
                try
                {
                    // The camera sees 0..1 in the middle 8 x 8 pixels; sub-mesh 1 is the right half.
                    Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, red, 0, camera, 1);
                    camera.Render();
                    Color32[] drawn = Pixels(target, 5, 10);
                    Assert.AreEqual(kGraphicsBlue, drawn[0], "sub-mesh 0 is not drawn");
                    Assert.AreEqual(kGraphicsRed, drawn[1], "sub-mesh 1 is");
                    camera.Render();
                    Assert.AreEqual(kGraphicsBlue, Pixels(target, 10)[0], "gone after its camera drew it");

                    Graphics.DrawMesh(mesh, Matrix4x4.identity, red, 0, camera, 0, null, false, true);
                    camera.Render();
                    Assert.AreEqual(kGraphicsRed, Pixels(target, 5)[0], "the matrix form, without shadows");

                    // At once, with the pass applied last, into the current target under an ortho projection.
                    Material green = Constant("Managed/GraphicsGreen", new Color(0, 1, 0, 1));
                    int[] subMeshes = { -1, 0, 1 };
                    Color32[][] expected = { new Color32[] { kGraphicsGreen, kGraphicsGreen },
                                             new Color32[] { kGraphicsGreen, kGraphicsBlue },
                                             new Color32[] { kGraphicsBlue, kGraphicsGreen } };
                    for (int i = 0; i < subMeshes.Length; ++i)
                    {
                        ClearTo(target, new Color(0, 0, 1, 1));
                        GL.PushMatrix();
                        GL.LoadOrtho();
                        green.SetPass(0);
                        if (subMeshes[i] == -1)
                            Graphics.DrawMeshNow(mesh, Vector3.zero, Quaternion.identity);
                        else
                            Graphics.DrawMeshNow(mesh, Matrix4x4.identity, subMeshes[i]);
                        GL.PopMatrix();
                        Color32[] now = Pixels(target, 2, 13);
                        Assert.AreEqual(expected[i][0], now[0], "sub-mesh " + subMeshes[i] + ": left");
                        Assert.AreEqual(expected[i][1], now[1], "sub-mesh " + subMeshes[i] + ": right");
                    }
                    Mesh missing = null;
                    Assert.Throws<NullReferenceException>(() => Graphics.DrawMeshNow(missing, Matrix4x4.identity), "no mesh");

                    // The pass applied last belongs to a shader destroyed since: nothing to draw with.
                    Material doomed = Constant("Managed/GraphicsDoomed", new Color(1, 0, 0, 1));
                    ClearTo(target, new Color(0, 0, 1, 1));
                    GL.PushMatrix();
                    GL.LoadOrtho();
                    doomed.SetPass(0);
                    VortaEngine.Object.DestroyImmediate(doomed.shader, false);
                    List<string> refused = LogCapture.During(() => Graphics.DrawMeshNow(mesh, Matrix4x4.identity));
                    GL.PopMatrix();
                    Assert.AreEqual("Error:DrawMesh requires material.SetPass before!", string.Join(" | ", refused.ToArray()),
                                    "the destroyed shader's pass is not drawn with");
                    Assert.AreEqual(kGraphicsBlue, Pixels(target, 2)[0], "nothing drawn");
                    VortaEngine.Object.DestroyImmediate(doomed, false);
                    VortaEngine.Object.DestroyImmediate(green, false);
                }
                finally
                {
                    VortaEngine.Object.DestroyImmediate(holder, false);
                    VortaEngine.Object.DestroyImmediate(mesh, false);
                    VortaEngine.Object.DestroyImmediate(red, false);
                    VortaEngine.Object.DestroyImmediate(target, false);
                }
            });
        }

        // Queued without a camera: every camera of the frame draws it, and the frame's end drops it.
        public static void AMeshQueuedForEveryCameraIsDrawnByEachUntilTheFrameEnds()
        {
            WithDevice(() =>
            {
                Material red = Constant("Managed/GraphicsEveryCamera", new Color(1, 0, 0, 1));
                Mesh mesh = TwoHalves();
                List<VortaEngine.Object> made = new List<VortaEngine.Object> { red, mesh };
                try
                {
                    RenderTexture[] targets = new RenderTexture[2];
                    for (int i = 0; i < 2; ++i)
                    {
                        targets[i] = new RenderTexture(16, 8, 24);
                        made.Add(BlueCamera("Every camera " + i, targets[i]).gameObject);
                        made.Add(targets[i]);
                    }

                    // Each camera sees -0.5..1.5 by 0..1: pixel 6 lies over sub-mesh 0, the one drawn.
                    Graphics.DrawMesh(mesh, Matrix4x4.identity, red, 0);
                    GraphicsProbe.RunPlayerLoop();
                    for (int i = 0; i < 2; ++i)
                        Assert.AreEqual(kGraphicsRed, Pixels(targets[i], 6)[0], "camera " + i + " drew the queued mesh");
                    GraphicsProbe.RunPlayerLoop();
                    for (int i = 0; i < 2; ++i)
                        Assert.AreEqual(kGraphicsBlue, Pixels(targets[i], 6)[0], "camera " + i + ": gone the next frame");
                }
                finally
                {
                    RenderTexture.active = null;
                    foreach (VortaEngine.Object o in made)
                        VortaEngine.Object.DestroyImmediate(o, false);
                }
            });
        }

        public static void BlitsCopyThroughEveryPassOneOrManyTaps()
        {
            WithDevice(() =>
            {
                RenderTexture target = new RenderTexture(16, 8, 0);
                Texture2D halves = Halves();
                Material twoPasses = Constant("Managed/GraphicsTwoPasses", new Color(0, 1, 0, 1), new Color(1, 0, 0, 1));
                Material copy = Copy();
                try
                {
                    Graphics.Blit(halves, target);
                    Color32[] copied = Pixels(target, 2, 13);
                    Assert.AreEqual(kGraphicsRed, copied[0], "copied: left");
                    Assert.AreEqual(kGraphicsBlue, copied[1], "copied: right");

                    Graphics.BlitWithMaterial(halves, target, twoPasses);
                    Assert.AreEqual(kGraphicsRed, Pixels(target, 2)[0], "every pass: the last one shows");
                    Graphics.BlitWithMaterial(halves, target, twoPasses, 0);
                    Assert.AreEqual(kGraphicsGreen, Pixels(target, 2)[0], "pass 0 alone");
                    RenderTexture.active = target;
                    Graphics.BlitWithMaterial(halves, twoPasses, 1);
                    Assert.AreEqual(target, RenderTexture.active, "into the active target, which stays");
                    Assert.AreEqual(kGraphicsRed, Pixels(target, 13)[0], "pass 1 into the active target");

                    // Eight texels to the right: the left half samples the blue half.
                    Graphics.BlitMultiTap(halves, target, copy, new Vector2(8, 0));
                    Assert.AreEqual(kGraphicsBlue, Pixels(target, 2)[0], "the first tap is offset by eight texels");
                    Vector4 offsets = copy.GetVectorByName("_BlurOffsets");
                    Assert.AreEqual(8.0f, offsets.x, "the first offset reaches the passes");
                    Graphics.BlitMultiTap(halves, target, copy, new Vector2(0, 0));
                    Assert.AreEqual(kGraphicsRed, Pixels(target, 2)[0], "no offset");

                    ClearTo(target, new Color(0, 1, 0, 1));
                    List<string> refused = LogCapture.During(() =>
                    {
                        Graphics.BlitWithMaterial(halves, target, twoPasses, 5);
                        Graphics.BlitWithMaterial(halves, target, null);
                        Graphics.BlitMultiTap(halves, target, null, new Vector2(1, 0));
                        Graphics.BlitMultiTap(halves, target, copy, null);
                        Graphics.BlitMultiTap(halves, target, copy);
                    });
                    Assert.AreEqual(5, refused.Count, "five refusals: " + string.Join(" | ", refused.ToArray()));
                    Assert.AreEqual("Error:Invalid pass number for Graphics.Blit", refused[0], "pass 5");
                    Assert.AreEqual("Error:Graphics.Blit: material is null", refused[1], "no material");
                    Assert.AreEqual("Error:Graphics.BlitMultiTap: material is null", refused[2], "no material for taps");
                    Assert.AreEqual("Error:Graphics.BlitMultiTap: offsets must hold at least one offset", refused[3], "null offsets");
                    Assert.AreEqual(refused[3], refused[4], "no offsets");
                    Assert.AreEqual(kGraphicsGreen, Pixels(target, 2)[0], "nothing drawn by a refusal");
                }
                finally
                {
                    VortaEngine.Object.DestroyImmediate(copy, false);
                    VortaEngine.Object.DestroyImmediate(twoPasses, false);
                    VortaEngine.Object.DestroyImmediate(halves, false);
                    VortaEngine.Object.DestroyImmediate(target, false);
                }
            });
        }

        public static void RenderTargetsByBuffersRefuseMixesAndForeignSurfaces()
        {
            WithDevice(() =>
            {
                RenderTexture first = new RenderTexture(16, 8, 24);
                RenderTexture second = new RenderTexture(16, 8, 24);
                try
                {
                    Graphics.SetRenderTarget(null);
                    RenderBuffer screen = Graphics.ActiveColorBuffer;
                    Assert.AreEqual(0, screen.m_RenderTextureInstanceID, "the screen: no texture");
                    Assert.AreEqual(IntPtr.Zero, screen.m_BufferPtr, "and no surface");

                    Graphics.SetRenderTarget(first.colorBuffer, first.depthBuffer);
                    Assert.AreEqual(first, RenderTexture.active, "the buffers' texture is active");
                    Assert.AreEqual(first.instanceIdentifier, Graphics.ActiveColorBuffer.m_RenderTextureInstanceID, "its colour buffer");
                    Assert.AreEqual(first.colorBuffer.m_BufferPtr, Graphics.ActiveColorBuffer.m_BufferPtr, "the same surface");
                    Assert.AreEqual(first.depthBuffer.m_BufferPtr, Graphics.ActiveDepthBuffer.m_BufferPtr, "and depth surface");

                    // A surface of one texture under the other's instance ID.
                    RenderBuffer foreign = second.colorBuffer;
                    foreign.m_BufferPtr = first.colorBuffer.m_BufferPtr;
                    RenderBuffer stray = new RenderBuffer();
                    stray.m_BufferPtr = first.colorBuffer.m_BufferPtr;
                    List<string> refused = LogCapture.During(() =>
                    {
                        Graphics.SetRenderTarget(first.colorBuffer, new RenderBuffer());
                        Graphics.SetRenderTarget(new RenderBuffer(), first.depthBuffer);
                        Graphics.SetRenderTarget(foreign, second.depthBuffer);
                        Graphics.SetRenderTarget(stray, new RenderBuffer());
                        Graphics.SetRenderTarget(new RenderBuffer[0], first.depthBuffer);
                        Graphics.SetRenderTarget(new RenderBuffer[5], first.depthBuffer);
                    });
                    Assert.AreEqual(6, refused.Count, "six refusals: " + string.Join(" | ", refused.ToArray()));
                    Assert.AreEqual("Error:SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set depth buffer from the screen.", refused[0], "screen depth");
                    Assert.AreEqual("Error:SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set color buffer from the screen.", refused[1], "screen colour");
                    Assert.AreEqual("Error:SetRenderTarget: the color buffer does not belong to the RenderTexture it names.", refused[2], "another texture's surface");
                    Assert.AreEqual(refused[2], refused[3], "a surface claimed for the screen");
                    Assert.AreEqual("Error:Invalid color buffer count for SetRenderTarget", refused[4], "no colour buffer");
                    Assert.AreEqual(refused[4], refused[5], "five colour buffers");
                    Assert.AreEqual(first, RenderTexture.active, "refusals leave the target");

                    Graphics.SetRenderTarget(new RenderBuffer[] { second.colorBuffer }, second.depthBuffer);
                    Assert.AreEqual(second, RenderTexture.active, "one colour buffer in an array");
                    Graphics.SetRenderTarget(new RenderBuffer(), new RenderBuffer());
                    Assert.IsNull(RenderTexture.active, "two screen buffers: the back buffer");
                    Graphics.SetRenderTarget(second, 0);
                    Assert.AreEqual(second, RenderTexture.active, "by texture");
                }
                finally
                {
                    RenderTexture.active = null;
                    VortaEngine.Object.DestroyImmediate(first, false);
                    VortaEngine.Object.DestroyImmediate(second, false);
                }
            });
        }

        public static void TexturesDrawIntoScreenRectanglesAndNullIsRefused()
        {
            WithDevice(() =>
            {
                RenderTexture target = new RenderTexture(16, 8, 0);
                Texture2D halves = Halves();
                Material copy = Copy();
                try
                {
                    ClearTo(target, new Color(0, 1, 0, 1));
                    GL.PushMatrix();
                    GL.LoadPixelMatrix(0, 16, 8, 0);
                    // The texture's red half stretched over the left half of the target.
                    Graphics.DrawTexture(new Rect(0, 0, 8, 8), halves, new Rect(0, 0, 0.5f, 1), 0, 0, 0, 0, copy);
                    List<string> refused = LogCapture.During(() => Graphics.DrawTexture(new Rect(8, 0, 8, 8), null, copy));
                    GL.PopMatrix();
                    Color32[] drawn = Pixels(target, 2, 13);
                    Assert.IsTrue(drawn[0].r > 200 && drawn[0].g < 50 && drawn[0].b < 50, "the red half drawn: " + drawn[0]);
                    Assert.AreEqual(kGraphicsGreen, drawn[1], "nothing for a null texture");
                    // (The first GUI texture drawn in a run also reports a missing GUI texture shader.)
                    Assert.AreEqual("Error:DrawGUITexture: texture is null", refused[refused.Count - 1],
                                    "the message: " + string.Join(" | ", refused.ToArray()));
                }
                finally
                {
                    VortaEngine.Object.DestroyImmediate(copy, false);
                    VortaEngine.Object.DestroyImmediate(halves, false);
                    VortaEngine.Object.DestroyImmediate(target, false);
                }
            });
        }

        // Without a material the texture is drawn with the GUI texture material, tinted by the
        // colour: the default half-grey at half opacity, or the one given.
        public static void TexturesDrawnWithoutAMaterialUseTheGUIMaterialAndTheirColour()
        {
            WithDevice(() =>
            {
                RenderTexture target = new RenderTexture(16, 8, 0);
                Texture2D halves = Halves();
                try
                {
                    ClearTo(target, new Color(0, 1, 0, 1));
                    GL.PushMatrix();
                    GL.LoadPixelMatrix(0, 16, 8, 0);
                    Graphics.DrawTexture(new Rect(0, 0, 16, 8), halves);
                    GL.PopMatrix();
                    // Colour bytes 128: red at half strength and half opacity over the green.
                    Color32[] halfGrey = Pixels(target, 2, 13);
                    ClearTo(target, new Color(0, 1, 0, 1));
                    GL.PushMatrix();
                    GL.LoadPixelMatrix(0, 16, 8, 0);
                    // Bytes 255, 127, 0, 255: red stays red, blue loses its only channel.
                    Graphics.DrawTexture(new Rect(0, 0, 16, 8), halves, new Rect(0, 0, 1, 1), 0, 0, 0, 0, new Color(1, 0.5f, 0, 2));
                    GL.PopMatrix();
                    Color32[] tinted = Pixels(target, 2, 13);

                    Func<Color32, int, int, int, bool> near = (c, r, g, b) =>
                        Math.Abs(c.r - r) <= 2 && Math.Abs(c.g - g) <= 2 && Math.Abs(c.b - b) <= 2;
                    // 128/255 of red at alpha 128/255 over green: r = 0.502 * 0.502, g = 1 - 0.502.
                    Assert.IsTrue(near(halfGrey[0], 64, 127, 0), "default colour over the red half: " + halfGrey[0]);
                    Assert.IsTrue(near(halfGrey[1], 0, 127, 64), "and over the blue half: " + halfGrey[1]);
                    Assert.AreEqual(kGraphicsRed, tinted[0], "the given colour keeps red");
                    Assert.AreEqual(new Color32(0, 0, 0, 255), tinted[1], "and takes the blue away");
                }
                finally
                {
                    VortaEngine.Object.DestroyImmediate(halves, false);
                    VortaEngine.Object.DestroyImmediate(target, false);
                }
            });
        }
    }
}
