using System;
using System.IO;
using VortaEngine;

namespace VortaEngineTests
{
    // Movies, vibration and the activity indicator through the host's simulated devices.
    public static class TestHandheld
    {
        const int kTouchEnded = 3;

        static void WithBundle(Action<string> test)
        {
            DeviceServicesProbe.Install();
            string bundle = Path.Combine(Path.GetTempPath(), "VortaHandheld." + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(Path.Combine(bundle, "Data/Raw"));
            File.WriteAllText(Path.Combine(bundle, "Data/Raw/intro.mp4"), "movie");
            File.WriteAllText(Path.Combine(bundle, "rooted.mp4"), "movie");
            DeviceServicesProbe.SetBundleFolder(bundle);
            DeviceServicesProbe.SetMovieTicks(3);
            try
            {
                test(bundle);
            }
            finally
            {
                DeviceServicesProbe.Uninstall();
                Directory.Delete(bundle, true);
            }
        }

        public static void AMoviePlaysWhileThePlayerIsPausedAndThePlayerResumesAfterIt()
        {
            WithBundle(bundle => {
                TouchScreenKeyboard keyboard = TouchScreenKeyboard.OpenText("x");
                Assert.IsTrue(Handheld.PlayFullScreenMovie("intro.mp4"), "the movie played");
                Assert.AreEqual(bundle + "/Data/Raw/intro.mp4", DeviceServicesProbe.MovieLocation(), "relative paths play from Data/Raw");
                Assert.AreEqual(2, DeviceServicesProbe.MovieControlStyle(), "full controls by default");
                Assert.AreEqual(2, DeviceServicesProbe.PauseState(), "paused while it plays");
                Assert.IsFalse(keyboard.active, "the movie closed the keyboard");
                Assert.IsFalse(Handheld.PlayFullScreenMovie("intro.mp4"), "a second movie while one plays does not play");
                DeviceServicesProbe.Ticks(2);
                Assert.AreEqual(2, DeviceServicesProbe.PauseState(), "still playing");
                DeviceServicesProbe.Ticks(1);
                Assert.AreEqual(0, DeviceServicesProbe.PauseState(), "resumed after the movie");
                Assert.AreEqual("", DeviceServicesProbe.MovieLocation(), "finished");
            });
        }

        public static void PlayReportsFalseWhenNothingPlayed()
        {
            WithBundle(bundle => {
                Assert.IsFalse(Handheld.PlayFullScreenMovie(""), "empty path");
                Assert.IsFalse(Handheld.PlayFullScreenMovie("missing.mp4"), "no such file");
                Assert.IsFalse(Handheld.PlayFullScreenMovie("http://example.invalid/a.mp4"), "no streaming on this host");
                Assert.AreEqual(0, DeviceServicesProbe.PauseState(), "never paused");
                Assert.IsTrue(Handheld.PlayFullScreenMovie("/rooted.mp4", Color.red), "a rooted path plays from the bundle's root");
                Assert.AreEqual(bundle + "/rooted.mp4", DeviceServicesProbe.MovieLocation(), "its location");
                DeviceServicesProbe.LeaveApplication();
                Assert.AreEqual(0, DeviceServicesProbe.PauseState(), "leaving the application stops it");
                Assert.IsTrue(Handheld.PlayFullScreenMovie("file://" + bundle + "/rooted.mp4", new Color(2.0f, -1.0f, 0.5f, 1.0f)),
                              "a file address is used as it is");
                int[] expected = { 255, 0, 128, 255 };
                for (int channel = 0; channel < 4; ++channel)
                    Assert.AreEqual(expected[channel], DeviceServicesProbe.MovieBackgroundByte(channel), "background channel " + channel + " clamped and rounded");
            });
        }

        public static void OnlyTheCancelOnInputModeEndsAtATouch()
        {
            WithBundle(bundle => {
                foreach (FullScreenMovieControlMode mode in new[] { FullScreenMovieControlMode.CancelOnInput, FullScreenMovieControlMode.Hidden })
                {
                    Assert.IsTrue(Handheld.PlayFullScreenMovie("intro.mp4", Color.black, mode, FullScreenMovieScalingMode.Fill), "plays " + mode);
                    Assert.AreEqual(0, DeviceServicesProbe.MovieControlStyle(), "no controls in " + mode);
                    Assert.IsTrue(DeviceServicesProbe.Touch(kTouchEnded), "the movie takes touches in " + mode);
                    bool ended = DeviceServicesProbe.PauseState() == 0;
                    Assert.AreEqual(mode == FullScreenMovieControlMode.CancelOnInput, ended, "ended by the touch in " + mode);
                    DeviceServicesProbe.Ticks(3);
                }
                Assert.IsFalse(DeviceServicesProbe.Touch(kTouchEnded), "no movie: the game gets its touches");
            });
        }

        public static void TheOlderMovieCallsPlayTheSameWay()
        {
            WithBundle(bundle => {
                iPhoneUtils.PlayMovie("intro.mp4", Color.black, 1);
                Assert.AreEqual(1, DeviceServicesProbe.MovieControlStyle(), "minimal controls are the embedded style");
                DeviceServicesProbe.Ticks(3);
                iPhoneUtils.PlayMovieURL("file://" + bundle + "/rooted.mp4", Color.black);
                Assert.AreEqual("file://" + bundle + "/rooted.mp4", DeviceServicesProbe.MovieLocation(), "an address with :// is used as it is");
            });
        }

        public static void VibrationIsRecordedAndTheIndicatorFollowsItsStyle()
        {
            DeviceServicesProbe.Install();
            try
            {
                int before = DeviceServicesProbe.Vibrations();
                Handheld.Vibrate();
                iPhoneUtils.Vibrate();
                Assert.AreEqual(before + 2, DeviceServicesProbe.Vibrations(), "two vibrations");
                Handheld.StopActivityIndicator();
                int style = Handheld.GetActivityIndicatorStyle();
                Handheld.SetActivityIndicatorStyle(-1);
                Handheld.StartActivityIndicator();
                Assert.AreEqual(-1, DeviceServicesProbe.ActivityIndicatorStyle(), "a negative style shows nothing");
                Handheld.SetActivityIndicatorStyle(2);
                Handheld.StartActivityIndicator();
                Handheld.SetActivityIndicatorStyle(1);
                Handheld.StartActivityIndicator();
                Assert.AreEqual(2, DeviceServicesProbe.ActivityIndicatorStyle(), "a second start while shown does nothing");
                Handheld.StopActivityIndicator();
                Assert.AreEqual(-1, DeviceServicesProbe.ActivityIndicatorStyle(), "stopped");
                Handheld.SetActivityIndicatorStyle(style);
            }
            finally
            {
                DeviceServicesProbe.Uninstall();
            }
        }
    }
}
