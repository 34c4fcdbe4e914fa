using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestInput
    {
        static void WithInput(Action test)
        {
            InputProbe.Install();
            try
            {
                test();
            }
            finally
            {
                InputProbe.Uninstall();
            }
        }

        public static void KeyCodesOutsideTheTableRaiseAndNoKeyReadsFalse()
        {
            WithInput(() =>
            {
                Assert.IsFalse(Input.GetKeyByCode(KeyCode.None), "no key");
                foreach (int code in new[] { -1, 570 })
                {
                    VortaException e = Assert.Throws<VortaException>(() => Input.GetKeyByCode((KeyCode)code), "code " + code);
                    Assert.AreEqual("Invalid KeyCode enum.", e.Message, "message for " + code);
                    Assert.Throws<VortaException>(() => Input.GetKeyDownByCode((KeyCode)code), "down " + code);
                    Assert.Throws<VortaException>(() => Input.GetKeyUpByCode((KeyCode)code), "up " + code);
                }
                VortaException unknown = Assert.Throws<VortaException>(() => Input.GetKeyByName(""), "empty name");
                Assert.AreEqual("Input Key named:  is unknown", unknown.Message, "unknown name");
            });
        }

        public static void AKeyPressedThisFrameIsHeldAndDownThenHeldThenUp()
        {
            WithInput(() =>
            {
                InputProbe.SetKey((int)KeyCode.A, true);
                Assert.IsTrue(Input.GetKeyByCode(KeyCode.A) && Input.GetKeyDownByCode(KeyCode.A), "pressed this frame");
                Assert.IsTrue(Input.GetKeyByName("a") && Input.GetKeyDownByName("a"), "by name");
                Assert.IsTrue(Input.anyKey && Input.anyKeyDown, "any key");
                InputProbe.Frame();
                Assert.IsTrue(Input.GetKeyByCode(KeyCode.A), "held");
                Assert.IsFalse(Input.GetKeyDownByCode(KeyCode.A), "down only in its frame");
                Assert.IsFalse(Input.anyKeyDown, "no key went down");
                InputProbe.SetKey((int)KeyCode.A, false);
                Assert.IsTrue(Input.GetKeyUpByCode(KeyCode.A) && Input.GetKeyUpByName("a"), "released");
                Assert.IsFalse(Input.GetKeyByCode(KeyCode.A), "not held");
            });
        }

        public static void MouseButtonsOutsideTheKeyTableReadFalse()
        {
            WithInput(() =>
            {
                InputProbe.SetKey((int)KeyCode.Mouse0, true);
                Assert.IsTrue(Input.GetMouseButton(0) && Input.GetMouseButtonDown(0), "button 0 in its frame");
                foreach (int button in new[] { -1, -324, 247, int.MaxValue, int.MinValue })
                {
                    Assert.IsFalse(Input.GetMouseButton(button), "button " + button);
                    Assert.IsFalse(Input.GetMouseButtonDown(button), "down " + button);
                    Assert.IsFalse(Input.GetMouseButtonUp(button), "up " + button);
                }
                Assert.IsTrue(Input.mousePresent, "a mouse is present");
            });
        }

        public static void NamesNoAxisHasReadZeroAndFalse()
        {
            WithInput(() =>
            {
                Assert.AreEqual(0f, Input.GetAxis("No Such Axis"), "axis");
                Assert.AreEqual(0f, Input.GetAxisRaw("No Such Axis"), "raw axis");
                Assert.IsFalse(Input.GetButton("No Such Axis") || Input.GetButtonDown("No Such Axis") || Input.GetButtonUp("No Such Axis"), "button");
            });
        }

        public static void AccelerationEventsOfTheFrameAreReadWithTheirIndexChecked()
        {
            WithInput(() =>
            {
                VortaException none = Assert.Throws<VortaException>(() => Input.GetAccelerationEvent(0), "no samples");
                Assert.AreEqual("Index out of bounds.", none.Message, "message");
                Assert.AreEqual(0, Input.allAccelerationEvents.Length, "no samples at all");

                InputProbe.StartMotion(60f);
                InputProbe.SetInterfaceOrientation(3);
                InputProbe.PushAcceleration(1f, 0f, -1f, 10.0);
                InputProbe.PushAcceleration(0.5f, 0f, -1f, 10.25);
                AccelerationEvent[] events = Input.allAccelerationEvents;
                Assert.AreEqual(2, events.Length, "two samples");
                Assert.AreEqual(new Vector3(0f, 1f, -1f), events[0].acceleration, "turned to landscape left");
                Assert.AreEqual(0f, events[0].deltaTime, "the first sample ever");
                Assert.AreEqual(0.25f, events[1].deltaTime, "the second");
                Assert.AreEqual(new Vector3(0f, 0.5f, -1f), Input.acceleration, "the latest");
                Assert.Throws<VortaException>(() => Input.GetAccelerationEvent(2), "past the end");
                Assert.Throws<VortaException>(() => Input.GetAccelerationEvent(-1), "before the start");

                InputProbe.Frame();
                InputProbe.PushAcceleration(0f, 0f, -1f, 10.5);
                Assert.AreEqual(1, Input.accelerationEventCount, "a new frame starts a new list");
            });
        }

        public static void TheSensorsAnswerFromTheirSimulatedSources()
        {
            WithInput(() =>
            {
                Assert.IsTrue(Input.compensateSensors, "compensating at start");
                Assert.IsFalse(Input.isGyroAvailable, "no gyroscope");
                Assert.IsTrue(object.ReferenceEquals(Input.mainGyro, Input.mainGyro), "one main gyroscope");
                Assert.AreEqual(Quaternion.identity, Input.mainGyro.attitude, "attitude at rest");
                Assert.IsFalse(Input.mainGyro.enabled, "not running");

                LocationService location = Input.locationService;
                Assert.AreEqual(LocationServiceStatus.Stopped, location.status, "stopped");
                NativeProbe.StartConsoleCapture();
                LocationInfo stale = location.lastData;
                string console = NativeProbe.StopConsoleCapture();
                Assert.Contains("Location service updates are not enabled. Check Handheld.locationServiceStatus before querying last location.\n", console, "warning");
                Assert.AreEqual(0.0, stale.timestamp, "empty record");

                location.Start();
                Assert.AreEqual(LocationServiceStatus.Initializing, location.status, "starting");
                InputProbe.SimulateLocation(1.5e9, 52.5f, 13.25f);
                Assert.AreEqual(LocationServiceStatus.Running, location.status, "running");
                Assert.AreEqual(52.5f, location.lastData.latitude, "latitude");
                Assert.AreEqual(1.5e9, location.lastData.timestamp, "timestamp");
                location.Stop();
                Assert.AreEqual(LocationServiceStatus.Stopped, location.status, "stopped again");

                Input.compass.enabled = true;
                Assert.IsFalse(Input.compass.enabled, "no heading on this device");
                Input.compensateSensors = false;
                Assert.IsFalse(Input.compensateSensors, "switched off");
            });
        }
    }
}
