using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestMicrophone
    {
        private static void AreEqual(string[] expected, string[] actual, string what)
        {
            Assert.AreEqual(string.Join("|", expected), string.Join("|", actual), what);
        }

        // The device list is read again at every call; devices of one name are numbered.
        public static void TheDevicesAreReadAgainAndNamesOfOneAreNumbered()
        {
            try
            {
                AudioProbe.ListRecordDevices(new[] { "Headset", "Webcam", "Headset" });
                AreEqual(new[] { "Headset", "Webcam", "Headset 1" }, Microphone.devices, "three devices");
                int minimum, maximum;
                Microphone.GetDeviceCaps("Headset 1", out minimum, out maximum);
                Assert.IsTrue(minimum > 0 && maximum >= minimum, "the numbered one has its caps: " + minimum + ".." + maximum);
                AudioProbe.ListRecordDevices(new[] { "Webcam" });
                AreEqual(new[] { "Webcam" }, Microphone.devices, "the headsets went");
            }
            finally
            {
                AudioProbe.ListRecordDevices(null);
            }
        }

        private static void AssertNothingHappens(string when)
        {
            List<string> logged = LogCapture.During(() =>
            {
                Assert.AreEqual(0, Microphone.devices.Length, when + ": no devices");
                Assert.IsNull(Microphone.Start("Headset", false, 1, 16000), when + ": no recording");
                Assert.IsNull(Microphone.Start("Headset", false, 0, 16000), when + ": not even the length is checked");
                Assert.IsFalse(Microphone.IsRecording("Headset"), when + ": not recording");
                Assert.AreEqual(0, Microphone.GetPosition("Headset"), when + ": position 0");
                int minimum = -1, maximum = -1;
                Microphone.GetDeviceCaps("Headset", out minimum, out maximum);
                Assert.AreEqual(0, minimum, when + ": minimum frequency 0");
                Assert.AreEqual(0, maximum, when + ": maximum frequency 0");
                Microphone.End("Headset");
            });
            Assert.AreEqual("", string.Join("\n", logged), when + ": nothing logged");
        }

        // Without the user's authorization of the microphone every microphone call does nothing;
        // a refused request changes nothing, an allowed one opens the devices.
        public static void WithoutTheUsersAuthorizationTheMicrophoneDoesNothing()
        {
            AudioProbe.ListRecordDevices(new[] { "Headset" });
            AudioProbe.GrantMicrophoneFromStart(false);
            try
            {
                Assert.IsFalse(Application.HasUserAuthorization(UserAuthorization.Microphone), "not granted");
                AssertNothingHappens("before asking");

                AsyncOperation request = Application.RequestUserAuthorization(UserAuthorization.Microphone);
                Assert.IsFalse(request.isDone, "the request waits for the answer");
                AssertNothingHappens("while asking");
                Application.ReplyToUserAuthorizationRequest(false);
                Assert.IsTrue(request.isDone, "answered");
                AssertNothingHappens("refused");

                request = Application.RequestUserAuthorization(UserAuthorization.Microphone);
                Application.ReplyToUserAuthorizationRequest(true);
                Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.Microphone), "allowed");
                AreEqual(new[] { "Headset" }, Microphone.devices, "allowed: the device is listed");
            }
            finally
            {
                AudioProbe.GrantMicrophoneFromStart(true);
                AudioProbe.ListRecordDevices(null);
            }
        }
    }
}
