using System;
using VortaEngine;

namespace VortaEngineTests
{
    // The older device classes over the host's input (touches played back on a 480 x 320
    // screen), its screen manager and its device facts.
    public static class TestIPhoneClasses
    {
        static void WithHost(Action test)
        {
            DeviceServicesProbe.Install();
            InputProbe.Install();
            try
            {
                test();
            }
            finally
            {
                InputProbe.Uninstall();
                DeviceServicesProbe.Uninstall();
            }
        }

        public static void TouchesAreTheFramesActiveOnesAndIndicesOutsideRaise()
        {
            WithHost(() => {
                InputProbe.Frame();
                Assert.AreEqual(0, iPhoneInput.touches.Length, "no touch: an empty array");
                Assert.Contains("Index out of bounds.", Assert.Throws<VortaException>(() => iPhoneInput.GetTouch(0), "none").Message, "message");
                Assert.AreEqual("", InputProbe.PlayTouches("1 0 began 10 10\n1 1 began 20 20\n2 0 ended 10 10\n"), "replay accepted");
                InputProbe.Frame();
                InputProbe.Frame();
                Assert.AreEqual(2, iPhoneInput.touchCount, "two fingers down");
                iPhoneTouch first = iPhoneInput.GetTouch(0);
                Assert.AreEqual(0, first.fingerId, "finger 0");
                Assert.AreEqual(iPhoneTouchPhase.Began, first.phase, "began");
                Assert.AreEqual(new Vector2(20.0f, 300.0f), first.position, "pixels from the bottom left");
                InputProbe.Frame();
                Assert.AreEqual(1, iPhoneInput.touchCount, "the ended touch is not active");
                Assert.AreEqual(1, iPhoneInput.touches[0].fingerId, "finger 1 is the first active one");
                Assert.Throws<VortaException>(() => iPhoneInput.GetTouch(1), "an index equal to the count");
                Assert.Throws<VortaException>(() => iPhoneInput.GetTouch(-1), "a negative index");
                Assert.Throws<VortaException>(() => iPhoneInput.GetAccelerationEvent(0), "no acceleration events");
                Assert.AreEqual(0, iPhoneInput.accelerationEvents.Length, "an empty array");
            });
        }

        public static void OrientationDimmingAndTheLocationService()
        {
            WithHost(() => {
                iPhoneSettings.verticalOrientation = false;
                Assert.AreEqual(iPhoneScreenOrientation.LandscapeLeft, iPhoneSettings.screenOrientation, "false asks for orientation 3");
                Assert.IsFalse(iPhoneSettings.verticalOrientation, "and reads false");
                iPhoneSettings.verticalOrientation = true;
                Assert.IsTrue(iPhoneSettings.verticalOrientation, "portrait");
                iPhoneSettings.screenCanDarken = false;
                Assert.IsFalse(iPhoneSettings.screenCanDarken, "kept awake");
                iPhoneSettings.screenCanDarken = true;
                Assert.IsTrue(iPhoneSettings.screenCanDarken, "may darken");

                NativeProbe.StartConsoleCapture();
                LocationInfo stale = iPhoneInput.lastLocation;
                string console = NativeProbe.StopConsoleCapture();
                Assert.Contains("Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n", console, "warning");
                Assert.AreEqual(0.0, stale.timestamp, "the stored record");
                iPhoneSettings.StartLocationServiceUpdates();
                Assert.AreEqual(iPhoneLocationServiceStatus.Initializing, iPhoneSettings.locationServiceStatus, "starting");
                iPhoneSettings.StopLocationServiceUpdates();
                Assert.AreEqual(iPhoneLocationServiceStatus.Stopped, iPhoneSettings.locationServiceStatus, "a stop while starting stops");
                iPhoneSettings.StartLocationServiceUpdates();
                InputProbe.SimulateLocation(1.5e9, 52.5f, 13.25f);
                Assert.AreEqual(52.5f, iPhoneInput.lastLocation.latitude, "a fix");
                iPhoneSettings.StopLocationServiceUpdates();
                Assert.AreEqual(iPhoneLocationServiceStatus.Stopped, iPhoneSettings.locationServiceStatus, "stopped");
            });
        }

        public static void DeviceFactsComeFromTheHost()
        {
            WithHost(() => {
                Assert.AreEqual("Linux", iPhoneSettings.systemName, "system name");
                Assert.IsTrue(iPhoneSettings.systemVersion.Length > 0, "a system version");
                Assert.IsTrue(iPhoneSettings.name.Length > 0, "a device name");
                Assert.AreEqual(iPhoneSettings.uniqueIdentifier, iPhone.vendorIdentifier, "one identifier for both");
                Assert.AreEqual(36, iPhoneSettings.uniqueIdentifier.Length, "a UUID");
                Assert.AreEqual(iPhoneGeneration.Unknown, iPhone.generation, "no known generation");
                Assert.AreEqual(iPhone.generation, iPhoneSettings.generation, "the same generation");
                Assert.IsFalse(iPhone.advertisingTrackingEnabled, "no advertising tracking");
            });
        }
    }
}
