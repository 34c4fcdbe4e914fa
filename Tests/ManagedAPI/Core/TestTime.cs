using System;
using VortaEngine;

namespace VortaEngineTests
{
    // Time over the test host's time manager, driven at 50 frames per second.
    public static class TestTime
    {
        private static void WithSettingsRestored(Action test)
        {
            float fixedStep = Time.fixedDeltaTime, maximum = Time.maximumDeltaTime, scale = Time.timeScale;
            int capture = Time.captureFramerate;
            try
            {
                test();
            }
            finally
            {
                Time.fixedDeltaTime = fixedStep;
                Time.maximumDeltaTime = maximum;
                Time.timeScale = scale;
                Time.captureFramerate = capture;
            }
        }

        public static void TheFixedStepIsClampedAndRaisesTheMaximumStep()
        {
            WithSettingsRestored(() =>
            {
                var cases = new[] { new { set = 0f, read = 0.0001f }, new { set = 20f, read = 10f }, new { set = 0.02f, read = 0.02f } };
                foreach (var c in cases)
                {
                    Time.fixedDeltaTime = c.set;
                    Assert.AreEqual(c.read, Time.fixedDeltaTime, "fixed step set to " + c.set);
                }
                Time.fixedDeltaTime = 0.02f;
                Time.maximumDeltaTime = 0.3333f;
                Time.fixedDeltaTime = 0.5f;
                Assert.AreEqual(0.5f, Time.maximumDeltaTime, "the maximum follows a larger fixed step");
                Time.maximumDeltaTime = 0.1f;
                Assert.AreEqual(0.5f, Time.maximumDeltaTime, "the maximum is never below the fixed step");
            });
        }

        public static void TheTimeScaleTakesZeroToOneHundredOnly()
        {
            WithSettingsRestored(() =>
            {
                Time.timeScale = 100f;
                Assert.AreEqual(100f, Time.timeScale, "100 accepted");
                Time.timeScale = 0f;
                Assert.AreEqual(0f, Time.timeScale, "0 accepted");
                foreach (float refused in new float[] { 100.5f, -0.01f, float.NaN })
                {
                    Time.timeScale = 2f;
                    NativeProbe.StartConsoleCapture();
                    Time.timeScale = refused;
                    string console = NativeProbe.StopConsoleCapture();
                    Assert.AreEqual(2f, Time.timeScale, refused + " leaves the scale");
                    Assert.Contains("Time.timeScale is out of range. Needs to be between 0 and 100.", console, refused + " logged");
                }
                Time.captureFramerate = 25;
                Assert.AreEqual(25, Time.captureFramerate, "capture rate stored");
            });
        }

        public static void FramesAdvanceTheClockAndTheFrameCount()
        {
            BehaviourProbe.ResetFrames();
            int frames = Time.frameCount;
            float time = Time.time;
            float real = Time.realtimeSinceStartup;
            BehaviourProbe.RunFrames(10);
            Assert.AreEqual(frames + 10, Time.frameCount, "ten frames begun");
            Assert.IsTrue(Math.Abs(Time.time - time - 0.2f) < 1e-4f, "ten steps of 1/50 s: " + (Time.time - time));
            Assert.IsTrue(Math.Abs(Time.deltaTime - 0.02f) < 1e-6f, "the frame step");
            Assert.IsTrue(Time.realtimeSinceStartup >= real, "real time does not go back");
            Assert.IsTrue(Time.timeSinceLevelLoad <= Time.time, "since the level load");
        }
    }
}
