using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestDisplay
    {
        public static void TheRebuiltListHasNewDisplaysAndKeptOnesKeepTheirHandles()
        {
            Display[] before = Display.displays;
            Display kept = Display.main;
            try
            {
                Display.RecreateDisplayList(new IntPtr[] { new IntPtr(11), new IntPtr(22), new IntPtr(33) });
                Assert.AreEqual(3, Display.displays.Length, "three displays");
                Assert.IsTrue(object.ReferenceEquals(Display.main, Display.displays[0]), "main is the first");
                Assert.AreEqual(new IntPtr(22), Display.displays[1].nativeDisplay, "in the order given");
                Assert.IsFalse(object.ReferenceEquals(kept, Display.main), "a new object");
                IntPtr keptHandle = kept.nativeDisplay;
                Display.RecreateDisplayList(new IntPtr[] { new IntPtr(44) });
                Assert.AreEqual(keptHandle, kept.nativeDisplay, "an older object keeps its handle");
                Assert.AreEqual(1, Display.displays.Length, "one display now");
            }
            finally
            {
                Display.displays = before;
                Display.RecreateDisplayList(new IntPtr[] { before[0].nativeDisplay });
            }
        }

        public static void DisplaysUpdatedReachesItsHandlersUntilTheyAreRemoved()
        {
            int calls = 0;
            Display.DisplaysUpdatedDelegate handler = () => calls++;
            Display.FireDisplaysUpdated();
            Display.onDisplaysUpdated += handler;
            Display.FireDisplaysUpdated();
            Assert.AreEqual(1, calls, "called once");
            Display.onDisplaysUpdated -= handler;
            Display.FireDisplaysUpdated();
            Assert.AreEqual(1, calls, "not after removal");
        }

        public static void SizesAndBuffersAreTheDisplaySurfacesAndZeroForAnUnknownDisplay()
        {
            Display unknown = new Display(new IntPtr(12345));
            Assert.AreEqual(0, unknown.systemWidth + unknown.systemHeight + unknown.renderingWidth, "an unknown display has no size");
            Assert.AreEqual(IntPtr.Zero, unknown.colorBuffer.m_BufferPtr, "nor buffers");
            unknown.SetRenderingResolution(10, 10);
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Display display = new Display(GraphicsProbe.InstallDisplay());
                Assert.AreEqual(16, display.systemWidth, "system width");
                Assert.AreEqual(8, display.systemHeight, "system height");
                Assert.AreEqual(16, display.renderingWidth, "rendering width: the same");
                Assert.AreEqual(8, display.renderingHeight, "rendering height: the same");
                IntPtr color, depth;
                GraphicsProbe.BackBufferRecords(out color, out depth);
                Assert.IsTrue(color != IntPtr.Zero && depth != IntPtr.Zero && color != depth, "two records");
                Assert.AreEqual(color, display.colorBuffer.m_BufferPtr, "the device's record of the display's colour");
                Assert.AreEqual(depth, display.depthBuffer.m_BufferPtr, "the device's record of the display's depth");
                Assert.AreEqual(0, display.colorBuffer.m_RenderTextureInstanceID, "the first field untouched");
                Assert.AreEqual(IntPtr.Zero, unknown.depthBuffer.m_BufferPtr, "an unknown display still has none");
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }
    

        public static void ACameraGivenADisplaysBuffersDrawsIntoThatDisplay()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Display display = new Display(GraphicsProbe.InstallDisplay());
                RenderTexture texture = new RenderTexture(32, 16, 24);
                GameObject gameObject = new GameObject("Display camera");
                Camera camera = gameObject.AddComponent("Camera") as Camera;
                camera.clearFlags = CameraClearFlags.SolidColor;
                camera.backgroundColor = new Color(1, 0, 0, 1);
                float screenWidth = camera.pixelWidth;
                camera.SetTargetBuffers(texture.colorBuffer, texture.depthBuffer);
                Assert.AreEqual(32.0f, camera.pixelWidth, "drawing into the texture");

                List<string> seen = new List<string>();
                Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(message));
                camera.SetTargetBuffers(display.colorBuffer, texture.depthBuffer);
                Application.RegisterLogCallback(null);
                Assert.AreEqual(1, seen.Count, "a display's colour with a texture's depth is refused");
                Assert.AreEqual("You're trying to mix color and depth buffers from RenderTexture and from screen.", seen[0], "mix");

                // Buffers that are neither a texture's nor a display's are refused, the camera unchanged.
                camera.SetTargetBuffers(texture.colorBuffer, texture.depthBuffer);
                RenderBuffer forged = new RenderBuffer();
                forged.m_BufferPtr = new IntPtr(0x1234);
                RenderBuffer[][] refused = {
                    new RenderBuffer[] { forged, display.depthBuffer },
                    new RenderBuffer[] { display.colorBuffer, forged },
                    new RenderBuffer[] { display.depthBuffer, display.depthBuffer },
                    new RenderBuffer[] { display.colorBuffer, display.colorBuffer },
                };
                string[] messages = {
                    "Camera.SetTargetBuffers: the color buffer is neither a RenderTexture's nor a display's.",
                    "Camera.SetTargetBuffers: the depth buffer is neither a RenderTexture's nor a display's.",
                    "Camera.SetTargetBuffers: the color buffer is neither a RenderTexture's nor a display's.",
                    "Camera.SetTargetBuffers: the depth buffer is neither a RenderTexture's nor a display's.",
                };
                for (int i = 0; i < refused.Length; ++i)
                {
                    seen.Clear();
                    Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(message));
                    camera.SetTargetBuffers(refused[i][0], refused[i][1]);
                    Application.RegisterLogCallback(null);
                    Assert.AreEqual(1, seen.Count, "refused " + i);
                    Assert.AreEqual(messages[i], seen[0], "message " + i);
                    Assert.AreEqual(32.0f, camera.pixelWidth, "still the texture " + i);
                }
                seen.Clear();
                Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(message));
                camera.SetTargetBuffers(new RenderBuffer(), new RenderBuffer());
                Application.RegisterLogCallback(null);
                Assert.AreEqual(0, seen.Count, "empty buffers are the screen's");
                Assert.AreEqual(screenWidth, camera.pixelWidth, "empty buffers: the screen");

                camera.SetTargetBuffers(texture.colorBuffer, texture.depthBuffer);
                camera.SetTargetBuffers(display.colorBuffer, display.depthBuffer);
                Assert.AreEqual(screenWidth, camera.pixelWidth, "the display's buffers: the screen again");
                Assert.IsNull(camera.targetTexture, "no texture");
                camera.Render();
                Assert.AreEqual(0xFF0000FFu, GraphicsProbe.DisplayPixel(0, 0), "the display shows the camera's clear");
                VortaEngine.Object.DestroyImmediate(gameObject, false);
                VortaEngine.Object.DestroyImmediate(texture, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }

        public static void ACameraGivenAFurtherDisplaysBuffersDrawsThereAndNotOnTheMainDisplay()
        {
            Assert.AreEqual("", GraphicsProbe.OpenDevice(1000), "the headless device opens");
            try
            {
                Display main = new Display(GraphicsProbe.InstallDisplay());
                Display further = new Display(GraphicsProbe.InstallFurtherDisplay());
                Assert.AreEqual(24, further.systemWidth, "the further display's width");
                GameObject gameObject = new GameObject("Further display camera");
                Camera camera = gameObject.AddComponent("Camera") as Camera;
                camera.clearFlags = CameraClearFlags.SolidColor;
                float screenWidth = camera.pixelWidth;
                camera.SetTargetBuffers(further.colorBuffer, further.depthBuffer);
                Assert.AreEqual(24.0f, camera.pixelWidth, "the further display's size");
                Assert.AreEqual(12.0f, camera.pixelHeight, "its height");
                Assert.IsNull(camera.targetTexture, "no texture");

                List<string> seen = new List<string>();
                Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(message));
                camera.SetTargetBuffers(further.colorBuffer, main.depthBuffer);
                Application.RegisterLogCallback(null);
                Assert.AreEqual(1, seen.Count, "its colour with the main display's depth is refused");
                Assert.AreEqual("Camera.SetTargetBuffers can only accept RenderBuffers with same size.", seen[0], "sizes");
                Assert.AreEqual(24.0f, camera.pixelWidth, "still the further display");

                // Two renders in a row, the main display bound in between.
                Color[] clears = { new Color(0, 1, 0, 1), new Color(0, 0, 1, 1) };
                uint[] expected = { 0x00FF00FFu, 0x0000FFFFu };
                for (int i = 0; i < clears.Length; ++i)
                {
                    camera.backgroundColor = clears[i];
                    camera.Render();
                    Assert.AreEqual(expected[i], GraphicsProbe.FurtherDisplayPixel(0, 0), "the further display shows the clear " + i);
                    Assert.AreEqual(expected[i], GraphicsProbe.FurtherDisplayPixel(23, 11), "all of it " + i);
                    Assert.IsTrue(expected[i] != GraphicsProbe.DisplayPixel(0, 0), "the main display does not " + i);
                    RenderTexture.active = null;
                }

                // Its screen goes: the camera draws to the main display again.
                GraphicsProbe.RemoveFurtherDisplay();
                Assert.AreEqual(screenWidth, camera.pixelWidth, "the main display's size again");
                camera.Render();
                Assert.AreEqual(0x0000FFFFu, GraphicsProbe.DisplayPixel(0, 0), "the main display takes the picture");
                VortaEngine.Object.DestroyImmediate(gameObject, false);
            }
            finally
            {
                GraphicsProbe.CloseDevice();
            }
        }
    }
}
