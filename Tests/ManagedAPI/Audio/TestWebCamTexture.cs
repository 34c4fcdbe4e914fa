using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    // The camera texture from scripts, over cameras of the in-process device double.
    public static class TestWebCamTexture
    {
        private static string Joined(List<string> logged)
        {
            return string.Join("\n", logged.ToArray());
        }

        public static void EachConstructorAsksForWhatItTakesAndZerosForTheRest()
        {
            CameraProbe.UseCameras(new[] { "Webcam", "Document camera" });
            try
            {
                var cases = new[]
                {
                    new { texture = new WebCamTexture("Document camera", 320, 240, 15), device = "Document camera", width = 320, height = 240, fps = 15.0f },
                    new { texture = new WebCamTexture("Document camera", 320, 240), device = "Document camera", width = 320, height = 240, fps = 0.0f },
                    new { texture = new WebCamTexture("Document camera"), device = "Document camera", width = 0, height = 0, fps = 0.0f },
                    new { texture = new WebCamTexture(1280, 720, 30), device = "Webcam", width = 1280, height = 720, fps = 30.0f },
                    new { texture = new WebCamTexture(640, 480), device = "Webcam", width = 640, height = 480, fps = 0.0f },
                    new { texture = new WebCamTexture(), device = "Webcam", width = 0, height = 0, fps = 0.0f },
                };
                foreach (var c in cases)
                {
                    Assert.AreEqual(c.device, c.texture.deviceName, "device of " + c.width + "x" + c.height);
                    Assert.AreEqual(c.width, c.texture.requestedWidth, "width");
                    Assert.AreEqual(c.height, c.texture.requestedHeight, "height");
                    Assert.AreEqual(c.fps, c.texture.requestedFPS, "rate");
                    Assert.IsFalse(c.texture.isPlaying, "made stopped");
                }

                // An unnamed texture reads as the first camera's name, yet keeps no name of its own.
                WebCamTexture unnamed = new WebCamTexture();
                CameraProbe.UseCameras(new[] { "Front desk" });
                Assert.AreEqual("Front desk", unnamed.deviceName, "the first camera, whichever it is now");
                CameraProbe.UseCameras(new string[0]);
                Assert.AreEqual("no camera available.", unnamed.deviceName, "without cameras");
                unnamed.deviceName = "Mine";
                Assert.AreEqual("Mine", unnamed.deviceName, "a set name is kept");
            }
            finally
            {
                CameraProbe.UseCameras(null);
            }
        }

        public static void TheDeviceListNamesEachCameraAndItsFacingBit()
        {
            CameraProbe.UseCameras(new[] { "Webcam", "Webcam" });
            try
            {
                WebCamDevice[] devices = WebCamTexture.devices;
                Assert.AreEqual(2, devices.Length, "two cameras");
                Assert.AreEqual("Webcam", devices[0].name, "first");
                Assert.AreEqual("Webcam 1", devices[1].name, "alike names made unique");
                Assert.IsFalse(devices[0].isFrontFacing, "no position is known");

                FieldInfo flags = typeof(WebCamDevice).GetField("m_Flags", BindingFlags.Instance | BindingFlags.NonPublic);
                foreach (var c in new[] { new { flags = 2, front = false }, new { flags = 3, front = true }, new { flags = 1, front = true } })
                {
                    object device = new WebCamDevice();
                    flags.SetValue(device, c.flags);
                    Assert.AreEqual(c.front, ((WebCamDevice)device).isFrontFacing, "flags " + c.flags);
                }
            }
            finally
            {
                CameraProbe.UseCameras(null);
            }
        }

        public static void PixelsAreReadWhileTheCaptureIsOpenAndItsFrameIsKeptWhenPaused()
        {
            CameraProbe.UseCameras(new[] { "Webcam" });
            WebCamTexture texture = new WebCamTexture(640, 480);
            try
            {
                List<string> early = LogCapture.During(() =>
                {
                    Assert.AreEqual(0, texture.GetPixels(0, 0, 0, 5).Length, "a block of width 0");
                    Assert.AreEqual(0, texture.GetPixels(3, 3, 4, 0).Length, "a block of height 0");
                });
                Assert.AreEqual("", Joined(early), "empty blocks log nothing, even before the capture opens");
                List<string> notRunning = LogCapture.During(() => texture.GetPixel(0, 0));
                Assert.Contains("Cannot get pixels when webcam is not running", Joined(notRunning), "before Play");

                texture.Play();
                Assert.IsTrue(texture.isPlaying, "playing");
                Assert.IsTrue(CameraProbe.UpdateUntilAFrameArrives(texture), "a frame arrives");
                Assert.IsTrue(texture.didUpdateThisFrame, "in this frame");
                Assert.AreEqual(640, texture.width, "the 640 x 480 preset");
                Assert.AreEqual(480, texture.height, "its height");
                Color32[] all = texture.GetPixels32();
                Assert.AreEqual(307200, all.Length, "640 x 480 colours");
                Color first = texture.GetPixel(0, 0);
                Assert.AreEqual(1.0f, first.a, "opaque");
                Assert.AreEqual(all[0].r / 255.0f, first.r, "GetPixel and GetPixels32 agree");
                Color[] block = texture.GetPixels(0, 0, 2, 3);
                Assert.AreEqual(6, block.Length, "2 x 3");

                List<string> wrongLength = LogCapture.During(() => Assert.IsNull(texture.GetPixels32(new Color32[10]), "a wrong length"));
                Assert.Contains("Input color array length needs to match width * height, but 10 != 640 * 480", Joined(wrongLength), "its message");
                Color32[] given = new Color32[307200];
                Assert.IsTrue(ReferenceEquals(given, texture.GetPixels32(given)), "a given array is filled and returned");

                texture.Pause();
                Assert.IsFalse(texture.isPlaying, "paused");
                CameraProbe.UpdateVideo();
                Assert.IsFalse(texture.didUpdateThisFrame, "no frame while paused");
                Assert.AreEqual(all[0].g / 255.0f, texture.GetPixel(0, 0).g, "the last frame is kept");

                texture.Stop();
                List<string> stopped = LogCapture.During(() =>
                {
                    Assert.AreEqual(0.0f, texture.GetPixel(0, 0).a, "a colour of zeros");
                    Assert.AreEqual(0.0f, texture.GetPixels(0, 0, 1, 1)[0].a, "an unfilled array");
                });
                Assert.Contains("Cannot get pixels when webcam is not running", Joined(stopped), "after Stop");
            }
            finally
            {
                texture.Stop();
                CameraProbe.UseCameras(null);
            }
        }

        // A negative block is refused before anything is allocated from its size.
        public static void ANegativeBlockIsRefusedWithAnEmptyArray()
        {
            WebCamTexture texture = new WebCamTexture();
            var cases = new[] { new { w = -1, h = 5 }, new { w = int.MinValue, h = 2 }, new { w = 3, h = -7 } };
            foreach (var c in cases)
            {
                Color[] pixels = null;
                List<string> logged = LogCapture.During(() => pixels = texture.GetPixels(0, 0, c.w, c.h));
                Assert.AreEqual(0, pixels.Length, c.w + " x " + c.h);
                Assert.Contains("cannot be read", Joined(logged), "logged for " + c.w + " x " + c.h);
            }
        }

        public static void AnUnknownCameraOpensNothingYetTheTexturePlays()
        {
            CameraProbe.UseCameras(new[] { "Webcam" });
            WebCamTexture texture = new WebCamTexture("Elsewhere");
            try
            {
                List<string> logged = LogCapture.During(() => texture.Play());
                Assert.Contains("Cannot find webcam device Elsewhere.", Joined(logged), "the platform's message");
                Assert.IsTrue(texture.isPlaying, "it reports playing");
                List<string> refused = LogCapture.During(() => texture.MarkNonReadable());
                Assert.Contains("Can't change readable state while already playing.", Joined(refused), "refused while playing");
                texture.Stop();
                List<string> warned = LogCapture.During(() => texture.MarkNonReadable());
                Assert.Contains("Can't change readable state because CVOpenGLESTextureCache is not supported.", Joined(warned), "no texture cache");
                Assert.IsTrue(texture.isReadable, "it stays readable");
            }
            finally
            {
                CameraProbe.UseCameras(null);
            }
        }

        public static void ADestroyedTextureRaisesTheNullReferenceException()
        {
            WebCamTexture texture = new WebCamTexture();
            VortaEngine.Object.DestroyImmediate(texture, false);
            Assert.Throws<NullReferenceException>(() => { bool playing = texture.isPlaying; }, "isPlaying");
            Assert.Throws<NullReferenceException>(() => texture.Play(), "Play");
            Assert.Throws<NullReferenceException>(() => texture.GetPixel(0, 0), "GetPixel");
        }
    }
}
